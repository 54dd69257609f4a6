/*
 * Checks which animation clip the hero plays for each action, how fast it runs, whether it loops
 * and which kind it is tagged with. Most tests walk a table: set typeAniRun and the power-up flags
 * in Modules, play a marker clip, call one HeroController method, then look at the animation
 * component. ExpectStarted proves that a new clip began, while ExpectMarker proves that the marker
 * plays on. Two values are kept apart throughout: typeAniRun is how the hero runs, and
 * mesAniRunNow is the kind of the clip last started through CallAniNew. The Modules flags are
 * shared state, so tables that switch them also put them back between rows.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HeroFixture.h"

namespace {

using K = TypeAniRun;
using ClipList = std::vector<std::string> HeroController::*;

// Run clips ask for numSpeedAni plus moreSpeedAni and are cut to maxSpeedAni: 3.0 + 0.0 is above
// 1.75, so 1.75 remains.
constexpr float kRun = 1.75f;   // the run cap with the default hub values
constexpr float kOnce = 3.0f;   // numSpeedAni itself
constexpr float kSide = 2.25f;  // 0.75 x numSpeedAni
constexpr float kJump = 5.25f;  // 1.75 x numSpeedAni
// Both jump speeds lie above the run cap of 1.75, so a jump clip that was wrongly capped like a
// run clip would fail its speed check.
constexpr float kPowerJump = 6.0f;
// Stands for a field that names a clip the model lacks. The tests pair it with an empty name, and
// both must be treated as no clip.
constexpr const char* kNoClip = "hero_noSuchClip";

// A hero on flat ground with every default clip, in play.
class HeroAnimationTest : public HeroTest {
 protected:
  // Also called by hand in the middle of a test, after TearDown, to give the next table row a
  // fresh hero. Anything added here must therefore work more than once per test.
  void SetUp() override {
    HeroTest::SetUp();
    FlatGround();
    MakeHero();
  }

  // Needs aniHero to be set, since the handle is dereferenced unchecked. A test that resets the
  // handle has to keep its own pointer to the component first.
  engine::Animation& Ani() const { return *hero_->aniHero.get(); }
  // Returns a copy, so a name saved before an action can be compared with the clip playing after
  // it.
  std::string ClipNow() const { return std::string(Ani().currentClip()); }

  // A clip no choice ever picks: when it is still playing afterwards, nothing was played.
  void PlayMarker() { hero_->CallAniNew(hero_->aniOhNoMenu, K::none, true, 1.0f, 0.0f, -1.0f); }
  // Looks at the kind as well as the clip, which catches a method that changes the tag although it
  // played nothing.
  void ExpectMarker() {
    EXPECT_EQ(ClipNow(), hero_->aniOhNoMenu);
    EXPECT_EQ(hero_->mesAniRunNow, K::none);
  }

  // Frames with the hero's own update held back, so a finished clip is not replaced by the
  // return to running.
  void Hold(int frames) {
    // The old status is put back at the end, because later steps of the same test may need the
    // hero's own update to run again.
    const StatusGame status = Modules::statusGame;
    Modules::statusGame = StatusGame::stop;
    Frames(frames);
    Modules::statusGame = status;
  }
  // Only a looping clip is still playing once one play-through has gone by.
  bool Loops() {
    // Takes a clip to be 0.6 s long at speed 1, so at speed 3 one play-through lasts 0.2 s. The
    // result is rounded up to whole frames, and two more frames make sure the end has passed. The
    // speed must be above 0, because it is a divisor.
    Hold(static_cast<int>(std::ceil(0.6f / Ani().speed() / kStep)) + 2);
    return Ani().IsPlaying();
  }

  // The clip just started from its beginning: one of `clips`, tagged `kind`.
  void ExpectStarted(const std::vector<std::string>& clips, K kind, float speed, bool loop) {
    // Accepts a list because jumps and rolls pick one clip out of several. Clips with a single
    // choice pass a list of one, and a failure prints the clip that was found.
    EXPECT_NE(std::find(clips.begin(), clips.end(), ClipNow()), clips.end()) << ClipNow();
    EXPECT_EQ(hero_->mesAniRunNow, kind);
    EXPECT_FLOAT_EQ(Ani().speed(), speed);
    // Holds as long as no frame has run since the clip was started, so call this straight after
    // the action. It also tells a restart from a clip that merely kept playing.
    EXPECT_EQ(Ani().time(), 0.0f);
    EXPECT_TRUE(Ani().IsPlaying());
    // Has to come last: Loops() runs frames, which moves the clip time on and lets a one-shot clip
    // finish.
    EXPECT_EQ(Loops(), loop);
  }

  // The flags belong to Modules and not to the hero, so without this a flag set for one table row
  // would still be on in the next.
  void ResetPowerUps() {
    Modules::useSkis = Modules::useMagnet = Modules::usePower = false;
    Modules::useRocket = Modules::useCable = Modules::useJumper = false;
  }
};

// Run clips get the sum of both speeds under the cap, and the other clips listed here get plain
// numSpeedAni. Raising moreSpeedAni or maxSpeedAni must leave those one-shots unchanged.
TEST_F(HeroAnimationTest, RunClipsStayUnderTheRunCapAndOneShotsIgnoreIt) {
  // The expected run speed is the smaller of numSpeedAni + moreSpeedAni and maxSpeedAni. With 3.0,
  // 2.0 and 10.0 that is 5.0; with 1.0, 0.5 and 1.75 the sum 1.5 stays under the cap.
  struct Hub {
    const char* name;
    float numSpeedAni;
    float moreSpeedAni;
    float maxSpeedAni;
    float run;
    float once;
  };
  const Hub hubs[] = {
      {"defaults", 3.0f, 0.0f, 1.75f, 1.75f, 3.0f},
      {"faster runs, same cap", 3.0f, 2.0f, 1.75f, 1.75f, 3.0f},
      {"faster runs, raised cap", 3.0f, 2.0f, 10.0f, 5.0f, 3.0f},
      {"raised cap alone", 3.0f, 0.0f, 10.0f, 3.0f, 3.0f},
      {"slow hero under the cap", 1.0f, 0.5f, 1.75f, 1.5f, 1.0f},
  };
  struct OneShot {
    const char* name;
    void (*play)(HeroController&);
  };
  const OneShot oneShots[] = {
      {"roll", [](HeroController& h) { h.ChooseDownClip(); }},
      {"fall", [](HeroController& h) { h.SetAniFalling(); }},
      {"trampoline", [](HeroController& h) { h.SetAniAddJumper(); }},
      {"bonus", [](HeroController& h) { h.SetAniAddBonus(); }},
      {"board call-up", [](HeroController& h) { h.SetAniUseSkis(); }},
      {"balloon", [](HeroController& h) { h.SetAniAddBalloon(); }},
      {"wall ride", [](HeroController& h) { h.PlayWallRideClip(true); }},
      {"look back", [](HeroController& h) { h.PlayLookBackClip(); }},
  };
  for (const Hub& hub : hubs) {
    SCOPED_TRACE(hub.name);
    hero_->numSpeedAni = hub.numSpeedAni;
    Modules::moreSpeedAni = hub.moreSpeedAni;
    Modules::maxSpeedAni = hub.maxSpeedAni;
    for (K run : {K::runNormal, K::runSkisMagnet, K::runCable}) {
      hero_->typeAniRun = run;
      hero_->PlayRunClip();
      EXPECT_FLOAT_EQ(Ani().speed(), hub.run);
    }
    for (const OneShot& shot : oneShots) {
      SCOPED_TRACE(shot.name);
      // Set again for each shot, because some of these calls change the run kind. The trampoline
      // leaves runJumper behind, and in that kind a roll plays no clip at all.
      hero_->typeAniRun = K::runNormal;
      PlayMarker();
      shot.play(*hero_);
      // The marker itself plays at 1.0 x numSpeedAni, the very speed expected below. Without this
      // check a call that played nothing would pass.
      EXPECT_NE(ClipNow(), hero_->aniOhNoMenu);
      EXPECT_FLOAT_EQ(Ani().speed(), hub.once);
    }
  }
  // A cap of -1 is no cap at all.
  hero_->numSpeedAni = 3.0f;
  // The speed is factor x numSpeedAni + extra: 4.0 x 3.0 + 1.0 = 13.0. The 0.5 that the last hub
  // row left in Modules::moreSpeedAni does not count here, as the extra comes from the argument.
  hero_->CallAniNew(hero_->aniOhNoMenu, K::none, false, 4.0f, 1.0f, -1.0f);
  EXPECT_FLOAT_EQ(Ani().speed(), 13.0f);
  // The same 13.0 as above, now cut down to the cap of 2.0.
  hero_->CallAniNew(hero_->aniOhNoMenu, K::none, false, 4.0f, 1.0f, 2.0f);
  EXPECT_FLOAT_EQ(Ani().speed(), 2.0f);
}

// PlayRunClip looks up the clip by typeAniRun and tags it with that same kind. Each run kind must
// start its own clip from the beginning, looping at the capped speed.
TEST_F(HeroAnimationTest, RunClipFollowsTheRunKind) {
  struct Case {
    K run;
    const char* clip;
  };
  const Case cases[] = {
      {K::runNormal, "hero_aniRunNormal"}, {K::runMagnet, "hero_aniRunMagnet"},
      {K::runSkis, "hero_aniRunSkis"},     {K::runSkisMagnet, "hero_aniRunSkisMagnet"},
      {K::runRocket, "hero_aniRunRocket"}, {K::runRocketMagnet, "hero_aniRunRocketMagnet"},
      {K::runCable, "hero_aniRunCable"},   {K::runCableMagnet, "hero_aniRunCableMagnet"},
      {K::runJumper, "hero_aniRunJumper"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    PlayMarker();
    hero_->typeAniRun = c.run;
    hero_->PlayRunClip();
    ExpectStarted({c.clip}, c.run, kRun, true);
  }
  // The bonus clip is no run kind of its own.
  PlayMarker();
  hero_->typeAniRun = K::runBonus;
  hero_->PlayRunClip();
  ExpectMarker();
  // A new run is back on foot whatever the last one ended with.
  hero_->typeAniRun = K::runSkisMagnet;
  // The marker is still playing here, so the run clip found afterwards can only have been started
  // by ReStart, which also has to drop the board and magnet kind.
  hero_->ReStart();
  ExpectStarted({"hero_aniRunNormal"}, K::runNormal, kRun, true);
}

// Each run kind with side clips has its own pair, and each side has its own tag. They play once at
// 0.75 x numSpeedAni, which is above the run cap and so shows that the cap is not applied.
TEST_F(HeroAnimationTest, LaneChangeClipFollowsTheRunKind) {
  struct Case {
    K run;
    const char* left;  // nullptr: no side clip
    K leftKind;
    const char* right;
    K rightKind;
  };
  const Case cases[] = {
      {K::runNormal, "hero_aniLeftNormal", K::moveNormalLeft, "hero_aniRightNormal",
       K::moveNormalRight},
      {K::runMagnet, "hero_aniLeftMagnet", K::moveMagnetLeft, "hero_aniRightMagnet",
       K::moveMagnetRight},
      {K::runSkis, "hero_aniLeftSkis", K::moveSkisLeft, "hero_aniRightSkis", K::moveSkisRight},
      {K::runSkisMagnet, "hero_aniLeftSkisMagnet", K::moveSkisMagnetLeft, "hero_aniRightSkisMagnet",
       K::moveSkisMagnetRight},
      {K::runRocket, "hero_aniLeftRocket", K::moveRocketLeft, "hero_aniRightRocket",
       K::moveRocketRight},
      {K::runRocketMagnet, "hero_aniLeftRocketMagnet", K::moveRocketMagnetLeft,
       "hero_aniRightRocketMagnet", K::moveRocketMagnetRight},
      {K::runCable, "hero_aniLeftCable", K::moveCableLeft, "hero_aniRightCable", K::moveCableRight},
      {K::runCableMagnet, "hero_aniLeftCableMagnet", K::moveCableMagnetLeft,
       "hero_aniRightCableMagnet", K::moveCableMagnetRight},
      {K::runJumper, nullptr, K::none, nullptr, K::none},
  };
  for (const Case& c : cases) {
    for (bool left : {true, false}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(c.run) << (left ? " left" : " right"));
      PlayMarker();
      hero_->typeAniRun = c.run;
      hero_->ChooseMoveClip(left);
      const char* clip = left ? c.left : c.right;
      if (clip) {
        ExpectStarted({clip}, left ? c.leftKind : c.rightKind, kSide, false);
      } else {
        ExpectMarker();
      }
    }
  }
}

// A swipe in the air must start the lane change in every row, whether or not a clip goes with it.
// Jetpack and hoverbike swap to a side clip, while the trampoline and a normal jump keep the clip
// and the kind they had.
TEST_F(HeroAnimationTest, LaneChangeInTheAirPlaysASideClipOnlyInAFlightWithSideClips) {
  struct Case {
    const char* name;
    bool* flight;  // nullptr: a normal jump
    void (HeroController::*ride)();
    const char* clip;  // nullptr: the clip before the swipe goes on
    K kind;
  };
  const Case cases[] = {
      {"jetpack", &Modules::useRocket, &HeroController::SetAniAddRocket, "hero_aniRightRocket",
       K::moveRocketRight},
      {"hoverbike", &Modules::useCable, &HeroController::SetAniAddCable, "hero_aniRightCable",
       K::moveCableRight},
      {"trampoline", &Modules::useJumper, &HeroController::SetAniAddJumper, nullptr, K::runJumper},
      {"normal jump", nullptr, nullptr, nullptr, K::jumpNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.flight) {
      *c.flight = true;
      // The flight's own run clip and kind are set before the jump, since the side clip expected
      // later depends on that kind.
      std::invoke(c.ride, *hero_);
      hero_->JumpHero();
    } else {
      hero_->MoveUp(true);
    }
    Frames(3);
    // Stops the test if the hero has already landed, because the swipe would then be an ordinary
    // one on the ground and prove nothing about flight.
    ASSERT_FALSE(hero_->doneJumpHero);
    const std::string before = ClipNow();
    hero_->MoveRight(true);
    EXPECT_TRUE(hero_->mesStartMove);
    EXPECT_EQ(ClipNow(), c.clip ? c.clip : before);
    EXPECT_EQ(hero_->mesAniRunNow, c.kind);
    // Replaces the hero and its world, so the next row does not begin in mid-air. The calls stay
    // balanced: the framework's own TearDown after the test matches the last SetUp made here.
    TearDown();
    SetUp();
  }
}

// The clip list depends on the run kind and on usePower. Sneakers normally give a faster, looping
// clip, whereas the flight kinds have no jump clip with or without them.
TEST_F(HeroAnimationTest, JumpClipFollowsTheRunKindAndSneakers) {
  struct Case {
    K run;
    bool sneakers;
    ClipList list;  // nullptr: no jump clip
    K kind;
    float speed;
    bool loop;
  };
  const Case cases[] = {
      {K::runNormal, false, &HeroController::aniJumpNormal, K::jumpNormal, kJump, false},
      {K::runNormal, true, &HeroController::aniJumpPower, K::jumpPower, kPowerJump, true},
      {K::runMagnet, false, &HeroController::aniJumpMagnet, K::jumpMagnet, kJump, false},
      {K::runMagnet, true, &HeroController::aniJumpMagnetPower, K::jumpMagnetPower, kPowerJump,
       true},
      {K::runSkis, false, &HeroController::aniJumpSkis, K::jumpSkis, kJump, false},
      // On a board the sneaker list plays once, like a plain jump.
      {K::runSkis, true, &HeroController::aniJumpSkisPower, K::jumpSkisPower, kJump, false},
      {K::runSkisMagnet, false, &HeroController::aniJumpSkisMagnet, K::jumpSkisMagnet, kJump,
       false},
      {K::runSkisMagnet, true, &HeroController::aniJumpSkisMagnetPower, K::jumpSkisMagnetPower,
       kJump, false},
      {K::runRocket, false, nullptr, K::none, 0, false},
      {K::runRocketMagnet, true, nullptr, K::none, 0, false},
      {K::runCable, true, nullptr, K::none, 0, false},
      {K::runCableMagnet, false, nullptr, K::none, 0, false},
      {K::runJumper, true, nullptr, K::none, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.run) << " sneakers " << c.sneakers);
    Modules::usePower = c.sneakers;
    PlayMarker();
    hero_->typeAniRun = c.run;
    hero_->ChooseJumpClip();
    if (c.list) {
      // The list is reached through a member pointer, so the test accepts whatever clips the hero
      // holds in that field instead of repeating their names.
      ExpectStarted(hero_->*c.list, c.kind, c.speed, c.loop);
    } else {
      ExpectMarker();
    }
  }
}

// First checks the list and kind for each run, then the random pick, and last the way from a
// finished roll back to the run clip.
TEST_F(HeroAnimationTest, RollClipFollowsTheRunKindAndHandsBackToItsRun) {
  struct Case {
    K run;
    ClipList list;  // nullptr: no roll clip
    K kind;
  };
  const Case cases[] = {
      {K::runNormal, &HeroController::aniDownNormal, K::downNormal},
      {K::runMagnet, &HeroController::aniDownMagnet, K::downMagnet},
      {K::runSkis, &HeroController::aniDownSkis, K::downSkis},
      {K::runSkisMagnet, &HeroController::aniDownSkisMagnet, K::downSkisMagnet},
      {K::runRocket, nullptr, K::none},
      {K::runCable, nullptr, K::none},
      {K::runJumper, nullptr, K::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.run));
    PlayMarker();
    hero_->typeAniRun = c.run;
    hero_->ChooseDownClip();
    if (c.list) {
      ExpectStarted(hero_->*c.list, c.kind, kOnce, false);
    } else {
      ExpectMarker();
    }
  }
  // Each roll picks from the list afresh.
  hero_->typeAniRun = K::runNormal;
  std::set<std::string> picked;
  for (int i = 0; i < 20; ++i) {
    hero_->ChooseDownClip();
    picked.insert(ClipNow());
  }
  // Putting the list into a set drops order and repeats, so this asks that every distinct clip
  // came up at least once and that none came from elsewhere. A much longer list would need more
  // than 20 draws.
  EXPECT_EQ(picked,
            std::set<std::string>(hero_->aniDownNormal.begin(), hero_->aniDownNormal.end()));

  // When the roll clip ends the run clip of the same kind loops again, the board back on show.
  engine::GameObject* board = engine::Engine::Get().CreateObject("Skis", &hero_->gameObject());
  board->SetActive(false);  // hidden during a flight
  hero_->skisHide = board;
  hero_->typeAniRun = K::runSkisMagnet;
  hero_->MoveDown(true);
  ASSERT_EQ(hero_->mesAniRunNow, K::downSkisMagnet);
  // Uses Frames and not Hold: the hero's own update must be running, since it is what replaces the
  // finished roll with the run clip.
  Frames(12);  // 0.2 s at the one-shot speed
  EXPECT_FALSE(hero_->isDown);
  EXPECT_EQ(ClipNow(), "hero_aniRunSkisMagnet");
  EXPECT_EQ(hero_->mesAniRunNow, K::runSkisMagnet);
  EXPECT_TRUE(board->activeSelf());
  EXPECT_TRUE(Loops());
}

// The status has to become fall in every case, because it must not depend on whether a clip
// exists. The run kind stays as it was, so the fall alone does not end a power-up's run.
TEST_F(HeroAnimationTest, FallAlwaysMarksTheHeroFallingEvenWithoutAClip) {
  struct Case {
    const char* name;
    K run;
    std::string HeroController::*field;  // set to `value` first, when given
    const char* value;
    const char* clip;  // nullptr: nothing plays
    K kind;
  };
  const Case cases[] = {
      {"on foot", K::runNormal, nullptr, nullptr, "hero_aniFallNormal", K::fallNormal},
      {"magnet", K::runMagnet, nullptr, nullptr, "hero_aniFallMagnet", K::fallMagnet},
      {"board", K::runSkis, nullptr, nullptr, "hero_aniFallSkis", K::fallSkis},
      {"board and magnet", K::runSkisMagnet, nullptr, nullptr, "hero_aniFallSkisMagnet",
       K::fallSkisMagnet},
      {"jetpack", K::runRocket, nullptr, nullptr, nullptr, K::none},
      {"hoverbike", K::runCable, nullptr, nullptr, nullptr, K::none},
      {"trampoline", K::runJumper, nullptr, nullptr, nullptr, K::none},
      {"empty clip field", K::runNormal, &HeroController::aniFallNormal, "", nullptr, K::none},
      {"clip not on the model", K::runSkis, &HeroController::aniFallSkis, kNoClip, nullptr,
       K::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The change stays on the hero for all later rows, so a row that spoils a field must come
    // after the rows that expect its clip. The row for aniFallNormal, for example, has to follow
    // the one on foot.
    if (c.field) hero_->*c.field = c.value;
    // Reset for each row, otherwise the fall status left by the previous row would satisfy the
    // check below.
    hero_->statusHero = StatusHero::run;
    hero_->typeAniRun = c.run;
    PlayMarker();
    hero_->SetAniFalling();
    EXPECT_EQ(hero_->statusHero, StatusHero::fall);
    EXPECT_EQ(hero_->typeAniRun, c.run);
    if (c.clip) {
      ExpectStarted({c.clip}, c.kind, kOnce, false);
    } else {
      ExpectMarker();
    }
  }
}

// Covers each change of power-up as a step from one run kind to the next. Where nothing is to
// change, as with a second magnet, no clip may start either, or the running clip would jump back
// to its beginning.
TEST_F(HeroAnimationTest, PowerUpsSwitchTheRunKindAndItsClip) {
  using Change = void (HeroController::*)();
  struct Case {
    const char* name;
    Change change;
    K before;
    // The flags as they stand when the method is called, with the change already made: where a
    // magnet ends it is false, and where one is picked up it is true.
    bool skis;
    bool magnet;
    K after;
    const char* clip;  // nullptr: nothing plays
    K kind;
    float speed;
    bool loop;
  };
  constexpr auto addMagnet = &HeroController::SetAniAddMagnet;
  constexpr auto removeMagnet = &HeroController::SetAniRemoveMagnet;
  constexpr auto removeSkis = &HeroController::SetAniRemoveSkis;
  // Takes the fall clip from the flight that ends and the next run from the flags. A trampoline
  // ending with the board flag on plays hero_aniFallJumper but leaves the kind at runSkis.
  constexpr auto flightEnd = &HeroController::SetAniRemoveJumperRocketCable;
  // Sets the run kind from the board and magnet flags and plays nothing, whatever kind was there
  // before.
  constexpr auto afterFall = &HeroController::SetAniAfterFall;
  const Case cases[] = {
      {"magnet on foot", addMagnet, K::runNormal, false, true, K::runMagnet, "hero_aniRunMagnet",
       K::runMagnet, kRun, true},
      {"magnet on a board", addMagnet, K::runSkis, true, true, K::runSkisMagnet,
       "hero_aniRunSkisMagnet", K::runSkisMagnet, kRun, true},
      {"magnet on a jetpack", addMagnet, K::runRocket, false, true, K::runRocketMagnet,
       "hero_aniRunRocketMagnet", K::runRocketMagnet, kRun, true},
      {"magnet on a hoverbike", addMagnet, K::runCable, false, true, K::runCableMagnet,
       "hero_aniRunCableMagnet", K::runCableMagnet, kRun, true},
      {"second magnet", addMagnet, K::runSkisMagnet, true, true, K::runSkisMagnet, nullptr, K::none,
       0, false},
      {"magnet on a trampoline", addMagnet, K::runJumper, false, true, K::runJumper, nullptr,
       K::none, 0, false},
      {"magnet ends on foot", removeMagnet, K::runMagnet, false, false, K::runNormal,
       "hero_aniRunNormal", K::runNormal, kRun, true},
      {"magnet ends on a board", removeMagnet, K::runSkisMagnet, true, false, K::runSkis,
       "hero_aniRunSkis", K::runSkis, kRun, true},
      {"magnet ends on a jetpack", removeMagnet, K::runRocketMagnet, false, false, K::runRocket,
       "hero_aniRunRocket", K::runRocket, kRun, true},
      {"magnet ends on a hoverbike", removeMagnet, K::runCableMagnet, false, false, K::runCable,
       "hero_aniRunCable", K::runCable, kRun, true},
      {"magnet ends, none held", removeMagnet, K::runNormal, false, false, K::runNormal, nullptr,
       K::none, 0, false},
      {"magnet ends on a trampoline", removeMagnet, K::runJumper, false, false, K::runJumper,
       nullptr, K::none, 0, false},
      {"board ends", removeSkis, K::runSkis, false, false, K::runNormal, "hero_aniRunNormal",
       K::runNormal, kRun, true},
      {"board ends with a magnet", removeSkis, K::runSkisMagnet, false, true, K::runMagnet,
       "hero_aniRunMagnet", K::runMagnet, kRun, true},
      {"board ends, none held", removeSkis, K::runRocket, false, false, K::runRocket, nullptr,
       K::none, 0, false},
      {"board call-up", &HeroController::SetAniUseSkis, K::runNormal, true, false, K::runSkis,
       "hero_aniCallSkis", K::callSkis, kOnce, false},
      {"board call-up with a magnet", &HeroController::SetAniUseSkis, K::runMagnet, true, true,
       K::runSkisMagnet, "hero_aniCallSkis", K::callSkis, kOnce, false},
      {"jetpack", &HeroController::SetAniAddRocket, K::runSkis, true, false, K::runRocket,
       "hero_aniRunRocket", K::runRocket, kRun, true},
      {"jetpack with a magnet", &HeroController::SetAniAddRocket, K::runNormal, false, true,
       K::runRocketMagnet, "hero_aniRunRocketMagnet", K::runRocketMagnet, kRun, true},
      {"hoverbike", &HeroController::SetAniAddCable, K::runNormal, false, false, K::runCable,
       "hero_aniRunCable", K::runCable, kRun, true},
      {"hoverbike with a magnet", &HeroController::SetAniAddCable, K::runSkisMagnet, true, true,
       K::runCableMagnet, "hero_aniRunCableMagnet", K::runCableMagnet, kRun, true},
      {"trampoline", &HeroController::SetAniAddJumper, K::runMagnet, false, true, K::runJumper,
       "hero_aniRunJumper", K::runJumper, kOnce, false},
      {"bonus road", &HeroController::SetAniAddBonus, K::runSkisMagnet, true, true, K::runNormal,
       "hero_aniRunBonus", K::runBonus, kOnce, false},
      {"balloon with board and magnet", &HeroController::SetAniAddBalloon, K::runRocket, true, true,
       K::runSkisMagnet, "hero_aniMoveUp", K::balloonUp, kOnce, false},
      {"balloon on foot", &HeroController::SetAniAddBalloon, K::runCable, false, false,
       K::runNormal, "hero_aniMoveUp", K::balloonUp, kOnce, false},
      {"jetpack ends", flightEnd, K::runRocket, false, false, K::runNormal, "hero_aniFallRocket",
       K::fallRocket, kOnce, false},
      {"jetpack with a magnet ends", flightEnd, K::runRocketMagnet, false, true, K::runMagnet,
       "hero_aniFallRocket", K::fallRocket, kOnce, false},
      {"trampoline ends on a board", flightEnd, K::runJumper, true, false, K::runSkis,
       "hero_aniFallJumper", K::fallJumper, kOnce, false},
      {"hoverbike ends on a board with a magnet", flightEnd, K::runCable, true, true,
       K::runSkisMagnet, "hero_aniFallCable", K::fallCable, kOnce, false},
      {"hoverbike with a magnet ends", flightEnd, K::runCableMagnet, false, true, K::runMagnet,
       "hero_aniFallCable", K::fallCable, kOnce, false},
      {"flight end on foot", flightEnd, K::runNormal, false, false, K::runNormal, nullptr, K::none,
       0, false},
      {"after a fall on a board", afterFall, K::runRocket, true, false, K::runSkis, nullptr,
       K::none, 0, false},
      {"after a fall with a magnet", afterFall, K::runJumper, false, true, K::runMagnet, nullptr,
       K::none, 0, false},
      {"after a fall with both", afterFall, K::runCable, true, true, K::runSkisMagnet, nullptr,
       K::none, 0, false},
      {"after a fall with neither", afterFall, K::runCableMagnet, false, false, K::runNormal,
       nullptr, K::none, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPowerUps();
    Modules::useSkis = c.skis;
    Modules::useMagnet = c.magnet;
    // Flight flags stay off even in the jetpack, hoverbike and trampoline rows, so the flight is
    // known to these methods from this kind alone.
    hero_->typeAniRun = c.before;
    PlayMarker();
    std::invoke(c.change, *hero_);
    EXPECT_EQ(hero_->typeAniRun, c.after);
    if (c.clip) {
      ExpectStarted({c.clip}, c.kind, c.speed, c.loop);
    } else {
      ExpectMarker();
    }
  }
}

// Losing the magnet in mid-flight must change the kind and start the hoverbike run again, even
// when the clip's name stays the same. Skipping the call because that clip is already playing
// would break this.
TEST_F(HeroAnimationTest, MagnetEndingInAHoverbikeFlightRestartsTheHoverbikeRun) {
  // A scene may give both variants the same clip: it must still start over.
  hero_->aniRunCableMagnet = hero_->aniRunCable;
  // Both flags are set before SetAniAddCable, which reads the magnet flag to choose between
  // runCable and runCableMagnet.
  Modules::useCable = true;
  Modules::useMagnet = true;
  hero_->SetAniAddCable();
  ASSERT_EQ(hero_->typeAniRun, K::runCableMagnet);
  hero_->JumpHero();
  Frames(10);
  ASSERT_FALSE(hero_->doneJumpHero);
  // Makes the later check for time 0 mean something: the clip has to be under way before a restart
  // can be seen.
  ASSERT_GT(Ani().time(), 0.0f);
  Modules::useMagnet = false;
  hero_->SetAniRemoveMagnet();
  EXPECT_EQ(hero_->typeAniRun, K::runCable);
  ExpectStarted({"hero_aniRunCable"}, K::runCable, kRun, true);
}

// The call-up is a one-shot clip, after which the hero's update must move on to the board run,
// show the board and keep the running status. The second half covers a hero without a usable
// call-up clip.
TEST_F(HeroAnimationTest, BoardCallUpHandsOverToTheBoardRun) {
  engine::GameObject* board = engine::Engine::Get().CreateObject("Skis", &hero_->gameObject());
  board->SetActive(false);  // hidden during a flight
  hero_->skisHide = board;
  Modules::useSkis = true;
  hero_->SetAniUseSkis();
  ASSERT_EQ(hero_->mesAniRunNow, K::callSkis);
  Frames(12);  // 0.2 s at the one-shot speed
  EXPECT_EQ(ClipNow(), "hero_aniRunSkis");
  EXPECT_EQ(hero_->mesAniRunNow, K::runSkis);
  EXPECT_EQ(hero_->statusHero, StatusHero::run);
  EXPECT_TRUE(board->activeSelf());
  // The run clip has its own capped speed again; the 3.0 of the call-up must not carry over.
  EXPECT_FLOAT_EQ(Ani().speed(), kRun);
  EXPECT_TRUE(Loops());

  // Without a call-up clip the board run itself plays, once.
  struct Case {
    K before;
    K after;
    const char* clip;
  };
  for (const Case& c : {Case{K::runNormal, K::runSkis, "hero_aniRunSkis"},
                        Case{K::runMagnet, K::runSkisMagnet, "hero_aniRunSkisMagnet"}}) {
    SCOPED_TRACE(c.clip);
    for (const char* callUp : {"", kNoClip}) {
      hero_->aniCallSkis = callUp;
      // Just this kind differs between the two cases, as the test leaves the magnet flag alone.
      // The choice between the plain and the magnet board run therefore follows from the kind
      // before the call.
      hero_->typeAniRun = c.before;
      PlayMarker();
      hero_->SetAniUseSkis();
      EXPECT_EQ(hero_->typeAniRun, c.after);
      ExpectStarted({c.clip}, c.after, kOnce, false);
    }
  }
}

TEST_F(HeroAnimationTest, WallRideLookBackAndIdleClips) {
  struct Case {
    bool left;
    bool magnet;
    const char* clip;
    K kind;
  };
  const Case cases[] = {
      {true, false, "hero_aniLeftSkisWall", K::wallLeftSkis},
      {false, false, "hero_aniRightSkisWall", K::wallRightSkis},
      {true, true, "hero_aniLeftSkisWallMagnet", K::wallLeftSkisMagnet},
      {false, true, "hero_aniRightSkisWallMagnet", K::wallRightSkisMagnet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // The wall clip follows the magnet flag and the side. The run kind is not set here, so it need
    // not be a board kind for these clips to play.
    Modules::useMagnet = c.magnet;
    hero_->PlayWallRideClip(c.left);
    ExpectStarted({c.clip}, c.kind, kOnce, false);
  }

  // Either way round, with its own kind.
  std::set<std::string> sides;
  // If both sides are equally likely, 20 draws miss one of them with a chance of 2 x 0.5^20, about
  // two in a million.
  for (int i = 0; i < 20; ++i) {
    hero_->PlayLookBackClip();
    sides.insert(ClipNow());
    EXPECT_EQ(hero_->mesAniRunNow,
              ClipNow() == "hero_aniSideLeft" ? K::seeSideLeft : K::seeSideRight);
  }
  EXPECT_EQ(sides, (std::set<std::string>{"hero_aniSideLeft", "hero_aniSideRight"}));

  // The idle clip is held to speed 1 and loops.
  hero_->PlayIdleClip();
  ExpectStarted({"hero_aniIdleMenu"}, K::idleMenu, 1.0f, true);
}

// These checks combine the kind of the current clip with the power-up flags. Jump kinds block a
// new jump and the return to running, fall kinds block just the return, a flight flag blocks jump,
// roll and board, and the board flag blocks a second board.
TEST_F(HeroAnimationTest, GatingChecksFollowTheClipKindAndTheFlights) {
  struct Case {
    const char* name;
    K now;
    bool* flag;
    bool runBasic;
    bool returnRun;
    bool jump;
    bool down;
    bool skis;
  };
  // Compare runJumper without a flag, where all checks allow the action, with the trampoline row:
  // the kind is the same, and the flag alone turns jump, roll and board to false.
  const Case cases[] = {
      {"none", K::none, nullptr, false, true, true, true, true},
      {"idleMenu", K::idleMenu, nullptr, false, true, true, true, true},
      {"runNormal", K::runNormal, nullptr, true, true, true, true, true},
      {"runJumper", K::runJumper, nullptr, true, true, true, true, true},
      {"runBonus", K::runBonus, nullptr, false, true, true, true, true},
      {"jumpNormal", K::jumpNormal, nullptr, false, false, false, true, true},
      {"jumpSkisMagnetPower", K::jumpSkisMagnetPower, nullptr, false, false, false, true, true},
      {"fallNormal", K::fallNormal, nullptr, false, false, true, true, true},
      {"fallJumper", K::fallJumper, nullptr, false, false, true, true, true},
      {"moveNormalLeft", K::moveNormalLeft, nullptr, false, true, true, true, true},
      {"downNormal", K::downNormal, nullptr, false, true, true, true, true},
      {"callSkis", K::callSkis, nullptr, false, true, true, true, true},
      {"dieCatch", K::dieCatch, nullptr, false, true, true, true, true},
      {"sneakers", K::runNormal, &Modules::usePower, true, true, true, true, true},
      {"magnet", K::runMagnet, &Modules::useMagnet, true, true, true, true, true},
      {"hoverboard", K::runSkis, &Modules::useSkis, true, true, true, true, false},
      {"jetpack", K::runRocket, &Modules::useRocket, true, true, false, false, false},
      {"hoverbike", K::runCable, &Modules::useCable, true, true, false, false, false},
      {"trampoline", K::runJumper, &Modules::useJumper, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPowerUps();
    if (c.flag) *c.flag = true;
    // Written directly, without playing a clip, so the answers can depend on the tag and not on
    // what the animation is doing.
    hero_->mesAniRunNow = c.now;
    EXPECT_EQ(hero_->CheckAniRunBasic(), c.runBasic);
    EXPECT_EQ(hero_->CheckAniAllowReturnRun(), c.returnRun);
    EXPECT_EQ(hero_->CheckAniAllowJump(), c.jump);
    EXPECT_EQ(hero_->CheckAniAllowDown(), c.down);
    EXPECT_EQ(hero_->CheckAniAllowSkis(), c.skis);
  }
}

// CallAniMenu takes the speed as given, without numSpeedAni, and returns the clip length divided
// by it: 0.6 / 2.0 = 0.3 s and 0.6 / 0.5 = 1.2 s. A kind set beforehand must survive, as menu
// clips do not touch the tag.
TEST_F(HeroAnimationTest, MenuClipReturnsItsPlayingTimeAndLeavesTheClipKind) {
  hero_->mesAniRunNow = K::jumpNormal;
  struct Case {
    const char* clip;
    float speed;
    bool loop;
    float seconds;
  };
  const Case cases[] = {{"hero_aniIdleMenu", 1.0f, true, 0.6f},
                        {"hero_aniOhNoMenu", 2.0f, false, 0.3f},
                        {"hero_aniActionMenu", 0.5f, true, 1.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    EXPECT_FLOAT_EQ(hero_->CallAniMenu(c.clip, c.speed, c.loop), c.seconds);
    EXPECT_EQ(ClipNow(), c.clip);
    EXPECT_FLOAT_EQ(Ani().speed(), c.speed);
    EXPECT_EQ(hero_->mesAniRunNow, K::jumpNormal);
    EXPECT_EQ(Loops(), c.loop);
  }

  // The menu pages ask again and again: a clip already playing keeps its place.
  hero_->CallAniMenu(hero_->aniIdleMenu, 1.0f, true);
  Hold(5);
  const float time = Ani().time();
  ASSERT_GT(time, 0.0f);
  // The new speed takes effect at once and the returned time follows it, 0.6 / 1.5 = 0.4 s for a
  // whole play-through, although the clip is already partly played.
  EXPECT_FLOAT_EQ(hero_->CallAniMenu(hero_->aniIdleMenu, 1.5f, true), 0.4f);
  EXPECT_EQ(Ani().time(), time);
  EXPECT_FLOAT_EQ(Ani().speed(), 1.5f);
  // Asked to play once, it stops at its end instead of starting over.
  hero_->CallAniMenu(hero_->aniIdleMenu, 1.5f, false);
  EXPECT_EQ(Ani().time(), time);
  EXPECT_FALSE(Loops());

  // A missing clip returns 0 seconds and leaves the last clip's name and speed in place, even
  // though that clip has already stopped.
  for (const char* missing : {"", kNoClip}) {
    EXPECT_EQ(hero_->CallAniMenu(missing, 1.0f, true), 0.0f);
    EXPECT_EQ(ClipNow(), "hero_aniIdleMenu");
    EXPECT_FLOAT_EQ(Ani().speed(), 1.5f);
  }
}

// Asking for a clip that cannot be played must leave clip, kind, speed, time and playing state
// alone. The last part does the same with no animation component at all.
TEST_F(HeroAnimationTest, MissingClipOrModelChangesNothing) {
  PlayMarker();
  // Moves the marker off its beginning, so that a restart would show up as a changed time.
  Hold(3);
  const float time = Ani().time();
  for (const char* missing : {"", kNoClip}) {
    SCOPED_TRACE(missing);
    hero_->CallAniNew(missing, K::jumpNormal, false, 2.0f, 0.0f, -1.0f);
    ExpectMarker();
    // The marker's own speed, factor 1.0 x numSpeedAni 3.0. Had the failed call set its speed, it
    // would be 2.0 x 3.0 = 6.0.
    EXPECT_FLOAT_EQ(Ani().speed(), 1.0f * 3.0f);
    EXPECT_EQ(Ani().time(), time);
    EXPECT_TRUE(Ani().IsPlaying());
  }
  // A choice whose field names no clip still switches the run kind, and the clip plays on.
  hero_->aniRunMagnet = kNoClip;
  hero_->SetAniAddMagnet();
  EXPECT_EQ(hero_->typeAniRun, K::runMagnet);
  ExpectMarker();

  // A display copy whose model lost its clips component.
  engine::Animation* animation = hero_->aniHero.get();
  hero_->aniHero.reset();
  hero_->CallAniNew(hero_->aniRunNormal, K::runNormal, true, 1.0f, 0.0f, -1.0f);
  EXPECT_EQ(hero_->mesAniRunNow, K::none);
  EXPECT_EQ(hero_->CallAniMenu(hero_->aniIdleMenu, 1.0f, true), 0.0f);
  EXPECT_EQ(animation->currentClip(), hero_->aniOhNoMenu);
}

}  // namespace
