/*
 * Drives the engine's clip player and state machine on a simulated clock and checks poses, fired
 * operations, current states and log text. Clips and controllers are built from JSON text; clips
 * go into the engine's shared store, where tests look them up by name, while controllers are
 * handed over as shared pointers. Clip events reach listener components that append to the
 * fixture's log, and ticks of the test world move time on. Later tests load clip folders,
 * controllers and templates with bad entries mixed in, and the last one counts allocations during
 * steady playback.
 */
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

namespace enginetest {
namespace {

using engine::Animation;
using engine::AnimationClip;
using engine::AnimationUpdateMode;
using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using nlohmann::json;

// A tenth has no exact binary form, so times summed from such frames carry a small rounding error
// and are mostly compared with a tolerance.
constexpr float kFrame = 0.1f;

// Answers the named operations it is given by noting "name" in the test's log.
class Listener : public engine::Component {
 public:
  // The lambdas keep a reference to heard, so that vector has to outlive the component. The names
  // and prefix are needed during construction alone, because the finished note is stored inside
  // the lambda.
  Listener(std::vector<std::string>& heard, const std::vector<std::string>& names,
           std::string prefix = "") {
    for (const auto& name : names) {
      DefineOperation(name, [&heard, note = prefix + name] { heard.push_back(note); });
    }
  }
};

// Log lines of one test, read back from a file.
class LogFile {
 public:
  // file_ is built from dir_, so dir_ has to stay declared first. The destructor body runs before
  // the members are destroyed, so the log is closed before its folder goes.
  LogFile() { engine::Log::OpenFile(file_); }
  ~LogFile() { engine::Log::CloseFile(); }
  // Reads the whole file again on each call, so a test can ask repeatedly as the log grows. It
  // counts occurrences, not lines: a word written twice on one line counts as two.
  int Count(const std::string& word) const {
    std::ifstream in(file_);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    int n = 0;
    for (size_t at = all.find(word); at != std::string::npos; at = all.find(word, at + 1)) ++n;
    return n;
  }

 private:
  TempDir dir_;
  std::filesystem::path file_ = dir_.path() / "log.txt";
};

// The clip is stored under the name inside its own JSON, and the store and the caller share the
// one immutable object. Malformed text makes json::parse throw, which fails the test.
std::shared_ptr<const AnimationClip> AddClip(const char* text) {
  auto clip = std::make_shared<const AnimationClip>(AnimationClip::FromJson(json::parse(text)));
  engine::Engine::Get().clips.Add(clip->name, clip);
  return clip;
}

// A clip of length 1 moving x from 0 to 10, with optional events.
std::shared_ptr<const AnimationClip> Slide(const std::string& name, const std::string& wrap,
                                           const std::string& events = "[]") {
  // With length 1 and x going from 0 to 10, x is ten times the time within the clip, and
  // normalized time equals seconds. The arguments are pasted in unescaped, so events must be a
  // complete JSON array.
  return AddClip(("{\"name\": \"" + name + "\", \"length\": 1, \"wrap\": \"" + wrap +
                  "\", \"tracks\": [{\"property\": \"localPosition\", "
                  "\"keys\": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}], \"events\": " +
                  events + "}")
                     .c_str());
}

using AnimationTest = EngineTest;

TEST_F(AnimationTest, TracksPoseChildPathsBetweenKeysAndHoldTheirEnds) {
  // The Arm keys are listed latest first on purpose: the expected values hold only if they are put
  // in time order. No wrap is given, and the clip is expected to stop at its end.
  auto clip = AddClip(R"({"name": "pose", "length": 1, "tracks": [
    {"path": "Body/Arm", "property": "localPosition", "keys": [[0.6, [0, 3, 0]], [0.2, [0, 1, 0]]]},
    {"path": "Body", "property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
    {"path": "Body", "property": "localScale", "keys": [[0, [1, 1, 1]], [1, [3, 3, 3]]]},
    {"path": "Body/Shadow", "property": "active", "keys": [[0, false], [0.5, true]]}]})");
  GameObject* root = Make("Root");
  GameObject* body = Make("Body", root);
  GameObject* arm = Make("Arm", body);
  GameObject* shadow = Make("Shadow", body);
  root->transform().localPosition = {7, 7, 7};
  auto* animation = root->AddComponent<Animation>();
  animation->AddClip(clip);
  ASSERT_TRUE(animation->Play("pose"));

  struct Row {
    int frame;
    float armY;
    float yawDegrees;
    float scale;
    bool shadowShown;
  };
  // At frame 4 the time is 0.4: the arm is halfway between its keys at 0.2 and 0.6, so y is 2; yaw
  // is 0.4 * 90 = 36 and scale is 1 + 0.4 * 2 = 1.8. Before 0.2 and after 0.6 the arm keeps its
  // end values. The active track does not blend; it flips on reaching its key at 0.5.
  const Row rows[] = {{0, 1.0f, 0.0f, 1.0f, false},  {1, 1.0f, 9.0f, 1.2f, false},
                      {4, 2.0f, 36.0f, 1.8f, false}, {5, 2.5f, 45.0f, 2.0f, true},
                      {8, 3.0f, 72.0f, 2.6f, true},  {10, 3.0f, 90.0f, 3.0f, true}};
  int frame = 0;
  for (const Row& row : rows) {
    // The frame counter carries over between rows, so rows must be in ascending order. Row 0 runs
    // no tick, which means Play itself has to apply the first pose.
    for (; frame < row.frame; ++frame) world().Tick(kFrame);
    SCOPED_TRACE("frame " + std::to_string(row.frame));
    EXPECT_NEAR(arm->transform().localPosition.y, row.armY, 1e-4f);
    // Turning the forward axis by a yaw angle gives (sin, 0, cos), so comparing x and z checks the
    // rotation without depending on the sign of the quaternion.
    const glm::vec3 forward = body->transform().localRotation * glm::vec3(0, 0, 1);
    const float yaw = glm::radians(row.yawDegrees);
    EXPECT_NEAR(forward.x, std::sin(yaw), 1e-4f);
    EXPECT_NEAR(forward.z, std::cos(yaw), 1e-4f);
    EXPECT_NEAR(body->transform().localScale.x, row.scale, 1e-4f);
    EXPECT_EQ(shadow->activeSelf(), row.shadowShown);
  }
  EXPECT_FALSE(animation->IsPlaying());
  // Objects no track names are left alone.
  EXPECT_EQ(root->transform().localPosition, glm::vec3(7, 7, 7));
  // Body has rotation and scale tracks but no position track, so its position must keep its
  // starting value.
  EXPECT_EQ(body->transform().localPosition, glm::vec3(0));
}

TEST_F(AnimationTest, OnceStopsHoldingTheLastPoseAndLoopWraps) {
  struct Case {
    const char* wrap;
    bool playingAfter;
    float x;
    float normalized;
  };
  // Fifteen frames make 1.5 s of a 1 s clip. "once" stops at the end with x at 10 and normalized
  // time 1. "loop" shows the pose for 0.5, so x is 5, while normalized time goes on counting past
  // the wrap to 1.5.
  for (const Case& c : {Case{"once", false, 10.0f, 1.0f}, Case{"loop", true, 5.0f, 1.5f}}) {
    SCOPED_TRACE(c.wrap);
    // The clip is added after the reset because it lives in the engine's store, and the two cases
    // use the same name with different wraps.
    engine::Engine::Reset();
    Slide("slide", c.wrap);
    GameObject* box = Make("Box");
    auto* animation = box->AddComponent<Animation>();
    animation->AddClip(world().clips.Find("slide"));
    animation->Play("slide");
    RunFrames(15, kFrame);
    EXPECT_EQ(animation->IsPlaying(), c.playingAfter);
    EXPECT_EQ(animation->IsPlaying("slide"), c.playingAfter);
    // The clip name is still reported after a "once" clip has stopped, so it cannot be used to
    // tell whether something is playing.
    EXPECT_EQ(animation->currentClip(), "slide");
    EXPECT_NEAR(box->transform().localPosition.x, c.x, 1e-3f);
    EXPECT_NEAR(animation->normalizedTime(), c.normalized, 1e-4f);
    EXPECT_FLOAT_EQ(animation->clipLength("slide"), 1.0f);
  }
}

TEST_F(AnimationTest, EventsFireOncePerCrossingWhateverTheFrameLength) {
  // The rows cover at least 2.1 s. A loop passes Start at 0, Mid at 0.5 and End at 1, then Start
  // again at the wrap; the second round ends at 2 with End and Start, which makes seven notes. At
  // a wrap, End comes before the new Start.
  const std::vector<std::string> loop = {"Start", "Mid", "End", "Start", "Mid", "End", "Start"};
  const std::vector<std::string> once = {"Start", "Mid", "End"};
  struct Case {
    const char* wrap;
    float delta;
    int frames;
    const std::vector<std::string>& expected;
  };
  const Case cases[] = {{"loop", kFrame, 21, loop}, {"loop", 0.7f, 3, loop},
                        {"loop", 2.1f, 1, loop},    {"once", kFrame, 30, once},
                        {"once", 0.7f, 3, once},    {"once", 2.1f, 1, once}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wrap) + " frames of " + std::to_string(c.delta));
    engine::Engine::Reset();
    // The limit is set above the longest frame used here, 2.1 s, so that a single frame can span
    // two whole rounds of the clip.
    world().time.maximumDeltaTime = 5.0f;
    // The events are listed out of time order, yet they are expected to fire by time.
    Slide("beat", c.wrap,
          R"([{"time": 1, "call": "End"}, {"time": 0, "call": "Start"},
              {"time": 0.5, "call": "Mid"}])");
    log_.clear();
    GameObject* box = Make("Box");
    box->AddComponent<Listener>(log_, std::vector<std::string>{"Start", "Mid", "End"});
    // Only the first component with the operation answers.
    box->AddComponent<Listener>(log_, std::vector<std::string>{"Mid"}, "second.");
    auto* animation = box->AddComponent<Animation>();
    animation->AddClip(world().clips.Find("beat"));
    animation->Play("beat");
    RunFrames(c.frames, c.delta);
    EXPECT_EQ(log_, c.expected);
  }
}

TEST_F(AnimationTest, AnEventThatStartsAnotherClipDropsTheRestOfTheOldOne) {
  Slide("a", "once", R"([{"time": 0.1, "call": "Switch"}, {"time": 0.2, "call": "Late"}])");
  Slide("b", "loop");
  GameObject* box = Make("Box");
  box->AddComponent<Listener>(log_, std::vector<std::string>{"Late"});
  auto* animation = box->AddComponent<Animation>();
  animation->AddClip(world().clips.Find("a"));
  animation->AddClip(world().clips.Find("b"));
  // The operation needs the animation pointer, so this listener is added after the player. It
  // calls Play from inside the event dispatch of the same player, which therefore has to cope with
  // its clip changing midway.
  box->AddComponent<Listener>(log_, std::vector<std::string>{})
      ->DefineOperation("Switch", [animation] { animation->Play("b"); });
  animation->Play("a");
  world().Tick(0.3f);  // crosses both events
  EXPECT_TRUE(animation->IsPlaying("b"));
  EXPECT_TRUE(log_.empty());
  // The new clip starts at 0 and gets none of the 0.2 s left over after the switch at 0.1; it
  // first advances on the next tick.
  EXPECT_FLOAT_EQ(animation->time(), 0.0f);
  world().Tick(kFrame);
  EXPECT_NEAR(animation->time(), kFrame, 1e-5f);
}

TEST_F(AnimationTest, MissingTargetsAreSkippedAndLoggedOnce) {
  LogFile logged;
  AddClip(R"({"name": "wave", "length": 0.5, "wrap": "loop", "tracks": [
    {"path": "Hand", "property": "localPosition", "keys": [[0, [1, 0, 0]], [0.5, [2, 0, 0]]]},
    {"path": "Ghost/Arm", "property": "localPosition", "keys": [[0, [9, 9, 9]]]}],
    "events": [{"time": 0.25, "call": "Nobody"}]})");
  GameObject* root = Make("Root");
  GameObject* hand = Make("Hand", root);
  auto* animation = root->AddComponent<Animation>();
  animation->AddClip(world().clips.Find("wave"));
  animation->Play("wave");
  RunFrames(12, kFrame);
  // Play on a clip that is already running starts it again from 0. Three frames later the time is
  // 0.3, so x is 1 + 0.3 / 0.5 = 1.6; without the restart the time would be 1.5, a whole number of
  // loops.
  animation->Play("wave");
  RunFrames(3, kFrame);
  EXPECT_NEAR(hand->transform().localPosition.x, 1.6f, 1e-4f);
  EXPECT_EQ(logged.Count("Ghost/Arm"), 1);
  // The event at 0.25 is crossed three times, at 0.25 and 0.75 in the first run and once after the
  // restart, yet it leaves a single line. The second Play does not repeat the report about the
  // missing path either.
  EXPECT_EQ(logged.Count("Nobody"), 1);

  // A destroyed target is skipped while playing, and found again by name on the next Play.
  world().Destroy(hand);
  // The player runs on while its target goes away at the end of the first of these frames, so it
  // must not hold on to the dead object.
  RunFrames(2, kFrame);
  GameObject* newHand = Make("Hand", root);
  animation->Play("wave");
  // A quarter second is half of the 0.5 s clip, so x is halfway from 1 to 2.
  world().Tick(0.25f);
  EXPECT_NEAR(newHand->transform().localPosition.x, 1.5f, 1e-4f);
}

TEST_F(AnimationTest, PausedGameTimeFreezesScaledPlayersOnly) {
  Slide("spin", "loop");
  auto controller = std::make_shared<const AnimatorController>(AnimatorController::FromJson(
      json::parse(R"({"states": [{"name": "Spin", "clip": "spin"}]})")));
  struct Player {
    AnimationUpdateMode mode;
    Animation* animation;
    Animator* animator;
  };
  std::vector<Player> players;
  for (auto mode : {AnimationUpdateMode::Scaled, AnimationUpdateMode::Unscaled}) {
    // The clip player and the state machine sit on separate objects, so two components never pose
    // the same transform.
    auto* animation = Make("clip player")->AddComponent<Animation>();
    animation->updateMode = mode;
    animation->AddClip(world().clips.Find("spin"));
    animation->Play("spin");
    auto* animator = Make("state machine")->AddComponent<Animator>();
    animator->updateMode = mode;
    animator->SetController(controller);
    players.push_back({mode, animation, animator});
  }
  world().time.timeScale = 0.0f;
  RunFrames(5, kFrame);
  world().time.timeScale = 1.0f;
  RunFrames(2, kFrame);
  for (const Player& p : players) {
    // Five frames pass with the scale at 0 and two with it at 1. Scaled players see the last two,
    // 0.2 s; unscaled ones see all seven, 0.7 s.
    const float expected = p.mode == AnimationUpdateMode::Scaled ? 0.2f : 0.7f;
    EXPECT_NEAR(p.animation->time(), expected, 1e-4f);
    EXPECT_NEAR(p.animation->transform().localPosition.x, 10.0f * expected, 1e-3f);
    EXPECT_NEAR(p.animator->normalizedTime(), expected, 1e-4f);
  }
}

// --- Animator ---

constexpr const char* kHero = R"({
  "name": "hero",
  "defaultState": "Idle",
  "parameters": {"grounded": true, "lives": 3},
  "states": [
    {"name": "Idle", "clip": "idle"},
    {"name": "Run", "clip": "idle", "speed": 2},
    {"name": "Jump", "clip": "jump"},
    {"name": "Dead", "clip": "fall"}
  ],
  "transitions": [
    {"from": "Any", "to": "Dead", "condition": {"parameter": "lives", "equals": 0}},
    {"from": "Idle", "to": "Jump", "trigger": "Jump"},
    {"from": "Jump", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "speed", "greater": 0.5},
                                                 {"parameter": "grounded", "is": true}]},
    {"from": "Run", "to": "Idle", "condition": {"parameter": "speed", "less": 0.5}}
  ]
})";

class AnimatorTest : public EngineTest {
 protected:
  // The inherited setup runs first because the clips are added to the engine it prepares. The
  // states name clips by text, so "idle", "fall" and "jump" have to be in the store before a hero
  // plays them.
  void SetUp() override {
    EngineTest::SetUp();
    Slide("idle", "loop");
    Slide("fall", "once");
    AddClip(R"({"name": "jump", "length": 0.6, "events": [{"time": 0.5, "call": "OnLand"}]})");
    hero_ = std::make_shared<const AnimatorController>(
        AnimatorController::FromJson(json::parse(kHero)));
  }
  // Each call adds another hero to the current world, and earlier ones go on ticking beside it.
  // They share one controller, so parameter values, triggers and the current state must be kept
  // per Animator and not in the controller.
  Animator* MakeHero() {
    GameObject* hero = Make("Hero");
    hero->AddComponent<Listener>(log_, std::vector<std::string>{"OnLand"});
    auto* animator = hero->AddComponent<Animator>();
    animator->SetController(hero_);
    return animator;
  }
  std::shared_ptr<const AnimatorController> hero_;
};

TEST_F(AnimatorTest, JumpTriggerIsConsumedAndTheClipEndReturnsToIdle) {
  Animator* hero = MakeHero();
  EXPECT_TRUE(hero->IsInState("Idle"));
  hero->SetTrigger("Jump");
  EXPECT_TRUE(hero->IsTriggerSet("Jump"));
  world().Tick(kFrame);
  EXPECT_EQ(hero->currentStateName(), "Jump");
  EXPECT_FALSE(hero->IsTriggerSet("Jump"));
  // The frame that takes the transition enters the new state at time 0 and does not also advance
  // it.
  EXPECT_FLOAT_EQ(hero->normalizedTime(), 0.0f);

  // Four frames bring Jump to 0.4 s, short of its OnLand event at 0.5. The next ten pass the event
  // and the clip end at 0.6, where exitTime 1 leads back to Idle.
  RunFrames(4, kFrame);
  EXPECT_TRUE(hero->IsInState("Jump"));
  EXPECT_TRUE(log_.empty());
  RunFrames(10, kFrame);
  EXPECT_TRUE(hero->IsInState("Idle"));
  EXPECT_EQ(log_, std::vector<std::string>{"OnLand"});
}

TEST_F(AnimatorTest, AnUnusedTriggerStaysSetUntilUsedOrReset) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "kept");
    Animator* hero = MakeHero();
    hero->SetFloat("speed", 1.0f);
    world().Tick(kFrame);
    ASSERT_TRUE(hero->IsInState("Run"));
    hero->SetTrigger("Jump");  // nothing leaves Run on it
    RunFrames(5, kFrame);
    EXPECT_TRUE(hero->IsInState("Run"));
    EXPECT_TRUE(hero->IsTriggerSet("Jump"));
    if (reset) hero->ResetTrigger("Jump");
    hero->SetFloat("speed", 0.0f);
    RunFrames(3, kFrame);  // one transition per frame: Run, Idle, then Jump if still set
    // If the trigger was kept, the first frame goes from Run to Idle, the second uses the trigger
    // to enter Jump, and the third plays 0.1 s of the 0.6 s jump. After a reset, Idle has no
    // reason to leave.
    EXPECT_EQ(hero->currentStateName(), reset ? "Idle" : "Jump");
    EXPECT_FALSE(hero->IsTriggerSet("Jump"));
  }
}

TEST_F(AnimatorTest, ParameterConditionsChooseTheState) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    const char* state;
  };
  // The comparison is strict, so a speed of exactly 0.5 stays in Idle. Conditions in one
  // transition must all hold: 0.6 with grounded false does not reach Run.
  const Case cases[] = {
      {"fast on the ground", [](Animator& a) { a.SetFloat("speed", 0.6f); }, "Run"},
      {"exactly the limit", [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Idle"},
      {"fast in the air",
       [](Animator& a) {
         a.SetFloat("speed", 0.6f);
         a.SetBool("grounded", false);
       },
       "Idle"},
      {"one life left", [](Animator& a) { a.SetInteger("lives", 1); }, "Idle"},
      {"no lives, from any state", [](Animator& a) { a.SetInteger("lives", 0); }, "Dead"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* hero = MakeHero();
    c.set(*hero);
    RunFrames(2, kFrame);
    EXPECT_EQ(hero->currentStateName(), c.state);
  }

  // An Any transition whose condition keeps holding does not restart its state every frame.
  Animator* hero = MakeHero();
  hero->SetFloat("speed", 1.0f);
  world().Tick(kFrame);
  hero->SetInteger("lives", 0);
  RunFrames(6, kFrame);
  EXPECT_TRUE(hero->IsInState("Dead"));
  // The first of the six frames enters Dead at time 0 and the other five advance it by 0.1 each,
  // giving 0.5 of the 1 s clip. Restarting on every frame would leave it at 0.
  EXPECT_NEAR(hero->normalizedTime(), 0.5f, 1e-4f);
  EXPECT_EQ(hero->GetInteger("lives"), 0);
  EXPECT_TRUE(hero->GetBool("grounded"));  // its starting value

  // Play switches at once, without a tick and without asking the transitions. An unknown name
  // returns false and leaves the current state alone.
  EXPECT_TRUE(hero->Play("Run"));
  EXPECT_TRUE(hero->IsInState("Run"));
  EXPECT_FALSE(hero->Play("Fly"));
  EXPECT_TRUE(hero->IsInState("Run"));
}

TEST_F(AnimatorTest, ShowingTheObjectStartsOverInTheDefaultState) {
  Animator* hero = MakeHero();
  hero->Play("Run");
  world().Tick(kFrame);
  hero->gameObject().SetActive(false);
  hero->gameObject().SetActive(true);
  EXPECT_TRUE(hero->IsInState("Idle"));

  // A state chosen while hidden is kept.
  hero->gameObject().SetActive(false);
  // No tick runs before the check, so the chosen state has to survive the activation itself, which
  // otherwise starts in Idle.
  hero->Play("Jump");
  hero->gameObject().SetActive(true);
  EXPECT_TRUE(hero->IsInState("Jump"));
}

// --- Content files ---

void Write(const std::filesystem::path& file, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before a
  // loader reads it. It does not create folders; the caller has to do that first.
  std::ofstream(file) << text;
}

TEST_F(AnimationTest, ClipFolderKeepsWhatParsesAndLogsTheRest) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "ui");
  Write(dir.path() / "jump.json",
        R"({"name": "jump", "length": 0.6, "wrap": "once", "tracks": [{"path": "Body",
            "property": "localPosition", "keys": [[0, [0, 0, 0]], [0.3, [0, 1, 0]]]}],
            "events": [{"time": 0.5, "call": "OnLand"}]})");
  Write(dir.path() / "ui" / "countdown.json", R"({"clips": [
    {"name": "three", "wrap": "loop", "events": [{"time": 0.8, "call": "Beep"}],
     "tracks": [
      {"property": "localScale", "keys": [[0, [1, 1, 1]], [0.5, [2, 2, 2]]]},
      {"property": "size", "keys": [[0, [1, 1, 1]]]},
      {"property": "localPosition", "keys": [[0, [1, 1]]]},
      {"property": "active", "keys": [[0, "yes"]]},
      {"property": "localPosition", "keys": []}]},
    {"name": "late", "length": 1, "events": [{"time": 2, "call": "Never"}, {"call": "NoTime"}]}
  ]})");
  Write(dir.path() / "broken.json", R"({"name": "broken", "tracks": [)");
  Write(dir.path() / "nameless.json", R"({"length": 1})");
  Write(dir.path() / "notes.txt", "not a clip");

  LogFile logged;
  // The fault record is reached through static calls, not through the world, so it is cleared
  // before the load and again after the checks to keep tests from affecting one another.
  engine::ContentFaults::Clear();
  // The three are jump, three and late: subfolders are searched, and one file may hold several
  // clips under "clips". The nameless clip is logged but not counted as a fault, and a missing
  // folder simply yields 0.
  EXPECT_EQ(engine::LoadClipFolder(dir.path()), 3);
  EXPECT_EQ(engine::LoadClipFolder(dir.path() / "nowhere"), 0);
  EXPECT_EQ(world().clips.size(), 3u);
  // A file that does not parse is damaged content: the game will not start on it.
  EXPECT_EQ(engine::ContentFaults::Count(), 1);
  EXPECT_NE(engine::ContentFaults::First().find("broken.json: does not parse"), std::string::npos);
  engine::ContentFaults::Clear();
  EXPECT_EQ(logged.Count("nameless.json"), 1);
  EXPECT_EQ(logged.Count("clip three: track"), 4);

  auto jump = world().clips.Find("jump");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->wrap, AnimationClip::Wrap::Once);
  EXPECT_FLOAT_EQ(jump->length, 0.6f);
  ASSERT_EQ(jump->tracks.size(), 1u);
  EXPECT_EQ(jump->tracks[0].path, "Body");
  ASSERT_EQ(jump->events.size(), 1u);
  EXPECT_EQ(jump->events[0].call, "OnLand");

  auto three = world().clips.Find("three");
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->wrap, AnimationClip::Wrap::Loop);
  EXPECT_EQ(three->tracks.size(), 1u);
  EXPECT_FLOAT_EQ(three->length, 0.8f);  // no length given: the last key or event

  auto late = world().clips.Find("late");
  ASSERT_NE(late, nullptr);
  // One event lies at 2 s, past the clip's length of 1, and the other has no time, so neither is
  // kept.
  EXPECT_TRUE(late->events.empty());
  EXPECT_EQ(logged.Count("Never"), 1);
}

TEST_F(AnimationTest, ControllerDataSkipsWhatItCannotUse) {
  LogFile logged;
  const auto controller = AnimatorController::FromJson(json::parse(R"({
    "name": "door", "defaultState": "Ajar", "parameters": {"open": "yes"},
    "states": [{"name": "Shut"}, {"name": "Open", "clip": "swing", "loop": false},
               {"name": "Shut"}, {"clip": "nameless"}, {"name": "Bad", "speed": "fast"}],
    "transitions": [
      {"from": "Shut", "to": "Open", "trigger": "Push"},
      {"from": "Open", "to": "Shut"},
      {"from": "Shut", "to": "Garden", "trigger": "Push"},
      {"to": "Shut", "trigger": "Push"},
      {"from": "Open", "to": "Shut", "condition": {"parameter": "open", "is": 1}},
      {"from": "Open", "to": "Shut", "condition": {"parameter": "open", "is": true, "less": 2}},
      {"from": "Any", "to": "Shut", "exitTime": -1}
    ]})"));
  ASSERT_EQ(controller.states.size(), 2u);
  EXPECT_EQ(controller.states[1].loop, std::optional<bool>(false));
  // "Ajar" is not among the states, so the first state, index 0, becomes the default and the log
  // says so.
  EXPECT_EQ(controller.defaultState, 0);
  ASSERT_EQ(controller.transitions.size(), 2u);
  EXPECT_EQ(controller.transitions[0].trigger, "Push");
  // Nothing to wait for: it leaves when the clip ends.
  EXPECT_EQ(controller.transitions[1].exitTime, std::optional<float>(1.0f));
  // The numbers in these messages are positions in the JSON list, counted from 0 and including the
  // repeated Shut, not indices into the states that were kept.
  EXPECT_EQ(logged.Count("state 3 skipped"), 1);
  EXPECT_EQ(logged.Count("state 4 skipped"), 1);
  EXPECT_EQ(logged.Count("Shut is listed twice"), 1);
  EXPECT_EQ(logged.Count("defaultState"), 1);
  // Five of the seven entries go: an unknown target, no "from", a number for "is", two comparisons
  // in one condition, and a negative exitTime. The trailing space in the search word keeps
  // "transitions" from being counted.
  EXPECT_EQ(logged.Count("transition "), 5);
  EXPECT_EQ(logged.Count("parameter open"), 1);

  // Not an object at all: empty, and an Animator given it does nothing.
  const auto empty = AnimatorController::FromJson(json::array());
  EXPECT_TRUE(empty.states.empty());
  auto* animator = Make("door")->AddComponent<Animator>();
  animator->SetController(std::make_shared<const AnimatorController>(empty));
  RunFrames(2, kFrame);
  EXPECT_EQ(animator->currentStateName(), "");
}

TEST_F(AnimationTest, TemplatesBuildBothComponentsFromTheirFields) {
  // The component types are registered before the template is instantiated, since the template
  // refers to them by the names "Animation" and "Animator".
  engine::RegisterAnimationComponents();
  Slide("wave", "loop");
  Slide("blink", "once");
  LogFile logged;
  auto sign = std::make_shared<const engine::Template>(engine::Template::FromJson(json::parse(R"({
    "name": "Sign",
    "components": [{"type": "Animation",
                    "fields": {"clips": ["wave", "nope"], "updateMode": "unscaled"}}],
    "children": [{"name": "Lamp", "components": [
      {"type": "Animation", "fields": {"clips": ["blink"], "playAutomatically": false}},
      {"type": "Animator", "fields": {
        "updateMode": "sideways",
        "controller": {"states": [{"name": "Off"}, {"name": "On", "clip": "blink"}],
                       "transitions": [{"from": "Off", "to": "On", "trigger": "Switch"}]}}}]}]
  })")));
  GameObject* built = engine::Instantiate(sign);
  ASSERT_NE(built, nullptr);
  auto* animation = built->GetComponent<Animation>();
  auto* animator = built->GetComponentInChildren<Animator>();
  ASSERT_NE(animation, nullptr);
  ASSERT_NE(animator, nullptr);
  // An unknown clip name is logged and skipped while "wave" is still added, and the unreadable
  // update mode leaves the Animator on Scaled.
  EXPECT_EQ(logged.Count("nope"), 1);
  EXPECT_EQ(logged.Count("sideways"), 1);

  EXPECT_TRUE(animation->IsPlaying("wave"));  // played automatically
  auto* still = animator->gameObject().GetComponent<Animation>();
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->HasClip("blink"));
  EXPECT_FALSE(still->IsPlaying());
  EXPECT_EQ(animation->updateMode, AnimationUpdateMode::Unscaled);
  EXPECT_EQ(animator->updateMode, AnimationUpdateMode::Scaled);
  EXPECT_TRUE(animator->IsInState("Off"));
  animator->SetTrigger("Switch");
  world().Tick(kFrame);
  EXPECT_TRUE(animator->IsInState("On"));
}

TEST_F(AnimatorTest, SteadyPlaybackDoesNotAllocate) {
  Slide("pulse", "loop", R"([{"time": 0.25, "call": "Beat"}, {"time": 0.75, "call": "Beat"}])");
  // Beats go into a plain counter because appending to the log vector could allocate and spoil the
  // measurement.
  int beats = 0;
  GameObject* root = Make("Root");
  Make("Child", root);
  root->AddComponent<Listener>(log_, std::vector<std::string>{})->DefineOperation("Beat", [&beats] {
    ++beats;
  });
  auto* animation = root->AddComponent<Animation>();
  animation->AddClip(world().clips.Find("pulse"));
  animation->Play("pulse");
  Animator* hero = MakeHero();
  hero->SetFloat("speed", 1.0f);
  // These frames let first-time work, such as entering Run, happen before the counting starts.
  RunFrames(3, kFrame);
  ASSERT_TRUE(hero->IsInState("Run"));

  // Nothing but the engine calls under test may run between the two readings, so the expectations
  // wait until after the loop.
  const long before = AllocationCount();
  for (int i = 0; i < 50; ++i) {
    // The speed changes on each frame but stays at 1 or more, so the hero remains in Run and
    // setting a known parameter is measured too.
    hero->SetFloat("speed", 1.0f + static_cast<float>(i));
    world().Tick(kFrame);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  // Fifty frames are 5 s with two beats a second, so this shows that events really fired while
  // allocations were counted.
  EXPECT_GT(beats, 5);
}

}  // namespace
}  // namespace enginetest
