/*
 * Tests calls that components schedule by operation name: single and repeating calls, cancelling,
 * destruction of the caller and names that were not defined. Each test schedules some calls, steps
 * the world by frames of fixed length and then compares counters. Time moves only through those
 * frames, so the expected counts follow from arithmetic.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "support/TestWorld.h"

namespace enginetest {
namespace {

// Counts how often each of its two operations ran.
class Caller : public engine::Component {
 public:
  // Operations are found by name when a call falls due, so they must be defined by then.
  Caller() {
    DefineOperation("ping", [this] { ++pings; });
    DefineOperation("pong", [this] { ++pongs; });
  }
  int pings = 0;
  int pongs = 0;
};

// Frames of 1/8 s keep every due time exact in binary.
constexpr float kFrame = 0.125f;

using TimedCalls = EngineTest;

TEST_F(TimedCalls, InvokeFiresOnceAfterItsDelay) {
  auto* caller = Make("a")->AddComponent<Caller>();
  caller->Invoke("ping", 0.5f);
  EXPECT_TRUE(caller->IsInvoking("ping"));
  EXPECT_FALSE(caller->IsInvoking("pong"));

  // 0.5 s is four frames: nothing may fire in the first three, and the fourth reaches the due time
  // exactly.
  RunFrames(3, kFrame);
  EXPECT_EQ(caller->pings, 0);
  world().Tick(kFrame);
  EXPECT_EQ(caller->pings, 1);
  EXPECT_FALSE(caller->IsInvoking("ping"));

  RunFrames(20, kFrame);
  EXPECT_EQ(caller->pings, 1);
}

TEST_F(TimedCalls, InvokeRepeatingFiresAtItsRate) {
  auto* caller = Make("a")->AddComponent<Caller>();
  caller->InvokeRepeating("ping", 0.5f, 0.25f);
  RunFrames(16, kFrame);  // 2 s: at 0.5, 0.75, ... 2.0
  // (2.0 - 0.5) / 0.25 + 1 = 7, as both ends count.
  EXPECT_EQ(caller->pings, 7);
  EXPECT_TRUE(caller->IsInvoking("ping"));
}

TEST_F(TimedCalls, RepeatsMissedWithinALongFrameAreCaughtUp) {
  auto* caller = Make("a")->AddComponent<Caller>();
  caller->InvokeRepeating("ping", 0.0f, kFrame);
  RunFrames(4, 0.25f);  // 1 s: at 0, 0.125, ... 1.0
  // The first frame covers 0, 0.125 and 0.25, and the other three add two each: 3 + 3 * 2 = 9.
  EXPECT_EQ(caller->pings, 9);
}

// Each call fires once per frame, so ping stops at 2, pong at 4 after two more frames, and the
// other component reaches 6 in all.
TEST_F(TimedCalls, CancelByNameLeavesOtherNamesAndCancelAllLeavesOtherComponents) {
  auto* caller = Make("a")->AddComponent<Caller>();
  auto* other = Make("b")->AddComponent<Caller>();
  caller->InvokeRepeating("ping", kFrame, kFrame);
  caller->InvokeRepeating("pong", kFrame, kFrame);
  other->InvokeRepeating("ping", kFrame, kFrame);
  RunFrames(2, kFrame);

  caller->CancelInvoke("ping");
  EXPECT_FALSE(caller->IsInvoking("ping"));
  EXPECT_TRUE(caller->IsInvoking("pong"));
  RunFrames(2, kFrame);
  EXPECT_EQ(caller->pings, 2);
  EXPECT_EQ(caller->pongs, 4);

  caller->CancelInvoke();
  EXPECT_FALSE(caller->IsInvoking("pong"));
  RunFrames(2, kFrame);
  EXPECT_EQ(caller->pongs, 4);
  EXPECT_EQ(other->pings, 6);
  EXPECT_TRUE(other->IsInvoking("ping"));
}

TEST_F(TimedCalls, AnOperationCanCancelItsOwnRepeat) {
  auto* caller = Make("a")->AddComponent<Caller>();
  caller->DefineOperation("countdown", [caller] {
    // Cancels from inside the running call, so the schedule changes while it is being worked
    // through. The third run comes in the second frame, leaving eight frames in which a surviving
    // repeat would show.
    if (++caller->pings == 3) caller->CancelInvoke("countdown");
  });
  caller->InvokeRepeating("countdown", 0.0f, kFrame);
  RunFrames(10, kFrame);
  EXPECT_EQ(caller->pings, 3);
  EXPECT_FALSE(caller->IsInvoking("countdown"));
}

TEST_F(TimedCalls, CallsOfDestroyedComponentsNeverFire) {
  auto* alone = Make("alone")->AddComponent<Caller>();
  auto* ownerGone = Make("ownerGone")->AddComponent<Caller>();
  auto* survivor = Make("survivor")->AddComponent<Counter>();
  int fired = 0;
  for (auto* caller : {alone, ownerGone}) {
    // Replaces the constructor's "ping", so both callers count into one variable that outlives
    // them.
    caller->DefineOperation("ping", [&fired] { ++fired; });
    caller->Invoke("ping", 0.0f);  // due in the very frame it is destroyed
    caller->InvokeRepeating("ping", kFrame, kFrame);
  }
  world().Destroy(alone);
  RunFrames(1, kFrame);
  EXPECT_EQ(fired, 2);  // only ownerGone's: its object was not asked to go yet

  world().Destroy(&ownerGone->gameObject());
  RunFrames(1, kFrame);
  // Starts the count afresh once the object is gone, so the next 20 frames show only stray calls.
  fired = 0;
  RunFrames(20, kFrame);
  EXPECT_EQ(fired, 0);
  // 1 + 1 + 20 frames: the world kept updating its other objects throughout.
  EXPECT_EQ(survivor->updates, 22);
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  // Moves on by one character after each match, so overlapping matches count too.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(TimedCalls, UnknownOperationIsLoggedOnceAndDropped) {
  TempDir dir;
  const auto logFile = dir.path() / "log.txt";
  engine::Log::OpenFile(logFile);
  auto* caller = Make("a")->AddComponent<Caller>();
  // Over 8 frames this repeat would fall due nine times, yet its name may appear in the log once.
  caller->InvokeRepeating("explode", 0.0f, kFrame);
  caller->Invoke("ping", 0.25f);
  RunFrames(8, kFrame);
  // Closed before reading, so the text is complete on disk.
  engine::Log::CloseFile();

  EXPECT_FALSE(caller->IsInvoking("explode"));
  EXPECT_EQ(caller->pings, 1);  // the rest of the schedule is unharmed
  EXPECT_EQ(Occurrences(ReadAll(logFile), "explode"), 1);
}

}  // namespace
}  // namespace enginetest
