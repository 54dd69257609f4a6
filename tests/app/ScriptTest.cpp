/*
 * Checks that script text becomes timed commands and that these reach the engine as input.
 * ParseScript returns the commands sorted by time, or nothing along with an error text.
 * ScriptPlayer takes over that list, and its Feed runs before the engine's Tick in each frame, so
 * the input is in place when the frame is played. The playing test works on the global engine and
 * resets it before and after.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/Script.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace {

TEST(ScriptTest, ReadsTimedCommandsAndNamesTheBadLine) {
  std::string error;
  // The text mixes in a comment, an indent, a CRLF ending and a blank line; none of them may add a
  // command or end up in an argument.
  const auto commands = ParseScript(
      "# a first run\n"
      "2.5 swipe left\n"
      "1 tap\n"
      "  3 press OnPlay\n"
      "4 key space\r\n"
      "\n"
      "5 back\n",
      error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 5u);
  EXPECT_EQ((*commands)[0].kind, ScriptCommand::Kind::Tap);  // in time order
  EXPECT_EQ((*commands)[1].argument, "left");
  EXPECT_EQ((*commands)[2].argument, "OnPlay");
  EXPECT_EQ((*commands)[3].argument, "space");

  // Pairs a bad script with a fragment its error must contain. The time cases cover both sides of
  // the range and values that are no finite number.
  const std::pair<const char*, const char*> bad[] = {
      {"soon tap", "line 1"},
      {"1 jump", "unknown command"},
      {"1 swipe sideways", "swipe"},
      {"1 key f13", "unknown key"},
      {"1 press", "press needs"},
      {"1 tap\n-2 tap", "line 2"},
      {"1 tap now", "nothing more"},
      {"inf tap", "line 1: the time must be from 0 to 604800 seconds, got inf"},
      {"1 tap\n-inf tap", "line 2: the time must be"},
      {"nan tap", "got nan"},
      {"604800.5 tap", "got 604800.5"},
      {"1e400 tap", "expected a time"},
  };
  for (const auto& [text, why] : bad) {
    EXPECT_FALSE(ParseScript(text, error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << text << ": " << error;
  }
}

TEST(ScriptTest, StatesItsLimitsOnSizeAndLineLength) {
  std::string error;
  // With its "# " the second line is exactly at the limit, and 604800 is the last time allowed.
  EXPECT_TRUE(ParseScript("604800 tap\n# " + std::string(kMaxScriptLineLength - 2, 'x'), error))
      << error;
  EXPECT_FALSE(ParseScript("1 tap\n# " + std::string(kMaxScriptLineLength, 'x'), error));
  EXPECT_EQ(error, "script line 2: longer than 1024 characters");
  // Newlines alone keep the lines empty, so the total size is the one limit broken.
  EXPECT_FALSE(ParseScript(std::string(kMaxScriptBytes + 1, '\n'), error));
  EXPECT_EQ(error, "the script is longer than 16777216 bytes");
}

// A long scripted session reads in one pass: the cost follows the number of lines.
TEST(ScriptTest, AHundredThousandLinesParse) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    // The zero is padded by hand: i = 1205 must read 12.05, not 12.5.
    const int hundredths = i % 100;
    text += std::to_string(i / 100) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths) +
            (i % 2 ? " tap\n" : " swipe left\n");
  }
  text += "0.505 key space\n";  // one out of order, which the sort puts in place
  std::string error;
  const auto commands = ParseScript(text, error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 100001u);
  // 0.505 falls between entry 50 at 0.50 and the old entry 51 at 0.51, so it takes index 51.
  EXPECT_EQ((*commands)[51].kind, ScriptCommand::Kind::Key);
  EXPECT_TRUE(std::is_sorted(commands->begin(), commands->end(),
                             [](const auto& a, const auto& b) { return a.at < b.at; }));
}

// Counts how often its operation runs, by a tap on the button or by name.
class Counter : public engine::Component {
 public:
  int presses = 0;
  void Awake() override {
    DefineOperation("OnPlay", [this] { ++presses; });
  }
};

TEST(ScriptTest, PlaysTapsKeysSwipesAndButtonPresses) {
  engine::Engine::Reset();
  auto& engine = engine::Engine::Get();
  engine.input.SetWindowSize({540, 960});
  engine::GameObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* play = engine.CreateObject("Play", canvas);  // fills the canvas
  auto* counter = play->AddComponent<Counter>();
  play->AddComponent<engine::Button>()->operation = "OnPlay";
  std::string error;
  auto commands = ParseScript("0.1 tap\n0.5 press OnPlay\n0.6 key up\n0.7 swipe right\n", error);
  ASSERT_TRUE(commands);
  ScriptPlayer player(std::move(*commands));

  bool keyUp = false;
  std::vector<engine::Touch> swipe;
  // 120 frames are two seconds, well past the last command at 0.7; a player that never finishes
  // fails below instead of hanging.
  for (int frame = 0; frame < 120 && !player.finished(); ++frame) {
    player.Feed();
    keyUp = keyUp || engine.input.GetKeyDown(engine::Key::Up);
    // Leaves out the tap at 0.1, so the touches gathered belong to the swipe at 0.7.
    if (engine.time.unscaledTime > 0.65) {
      for (const auto& touch : engine.input.touches()) swipe.push_back(touch);
    }
    engine.Tick(1.0f / 60.0f);
  }
  EXPECT_TRUE(player.finished());
  // The tap on the button and the press by its operation; the swipe across it is no press.
  EXPECT_EQ(counter->presses, 2);
  EXPECT_TRUE(keyUp);
  ASSERT_EQ(swipe.size(), 4u);
  EXPECT_EQ(swipe.front().phase, engine::Touch::Phase::Began);
  EXPECT_EQ(swipe.back().phase, engine::Touch::Phase::Ended);
  EXPECT_GT(swipe.back().position.x - swipe.front().position.x, 100.0f);
  EXPECT_EQ(swipe.back().position.y, swipe.front().position.y);
  engine::Engine::Reset();
}

}  // namespace
