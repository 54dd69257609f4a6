/*
 * Drives a HeroController through swipes, jumps, rolls, falls and restarts on boxes built by the
 * fixture, then compares its position and state flags with worked values. Gestures change the
 * flags at once, while movement shows only after Frames has ticked the engine in 0.02 s steps. The
 * ground is built before MakeHero, because MakeHero already runs five frames. Mode and power-ups
 * are shared through Modules, so they are set there before the gesture that depends on them. Tests
 * that loop over cases call TearDown and SetUp themselves, since gtest does that only once per
 * test.
 */
#include <algorithm>
#include <string>

#include "HeroFixture.h"
#include "game/track/BarrierInformation.h"
#include "game/track/TerrainController.h"

namespace {

TEST_F(HeroTest, LaneChangeReachesTheLaneAndStops) {
  struct Case {
    bool left;
    float x;
    int lane;
  };
  for (const Case& c : {Case{true, -5.0f, -1}, Case{false, 5.0f, 1}}) {
    SCOPED_TRACE(c.left ? "left" : "right");
    FlatGround();
    MakeHero();
    c.left ? hero_->MoveLeft(true) : hero_->MoveRight(true);
    EXPECT_TRUE(hero_->mesStartMove);
    EXPECT_FALSE(hero_->doneMoveLeftRight);
    Frames(10);  // 5 units at 20 per second: about 13 frames
    // Ten frames at 20 per second cover at most 4 of the 5 units, so the hero must be strictly
    // between the lanes. This tells a slide from a jump straight to the target.
    EXPECT_GT(std::abs(Pos().x), 0.5f);
    EXPECT_LT(std::abs(Pos().x), 5.0f);
    // Forty frames in total, about three times what the slide needs, so a hero that overshot or
    // kept drifting would be seen off the lane.
    Frames(30);
    EXPECT_FLOAT_EQ(Pos().x, c.x);
    EXPECT_NEAR(Pos().y, 0.0f, 0.01f);
    EXPECT_EQ(hero_->numberLaneOld, c.lane);
    EXPECT_TRUE(hero_->doneMoveLeftRight);
    EXPECT_EQ(hero_->GetOldPoint().x, c.x);
    TearDown();
    SetUp();
  }
}

// The status is changed after MakeHero because SetUp leaves it at play. A zero addMoreMove shows
// that the swipes are not even stored for later, although each one asks for buffering.
TEST_F(HeroTest, GesturesAreIgnoredOutsidePlay) {
  FlatGround();
  MakeHero();
  Modules::statusGame = StatusGame::pause;
  hero_->MoveLeft(true);
  hero_->MoveUp(true);
  hero_->MoveDown(true);
  EXPECT_FALSE(hero_->mesStartMove);
  EXPECT_FALSE(hero_->mesStartJump);
  EXPECT_FALSE(hero_->isDown);
  EXPECT_EQ(hero_->addMoreMove, 0);
}

TEST_F(HeroTest, SwipeBeyondTheOuterLaneIsRefusedOnlyWithGuideOrItems) {
  struct Case {
    const char* name;
    // Null for the guide case, which is switched by the gameGuide string instead of a bool.
    bool* flag;
    bool guide;
  };
  const Case cases[] = {{"guide", nullptr, true},
                        {"bonus", &Modules::useBonus, false},
                        {"trampoline", &Modules::useJumper, false},
                        {"jetpack", &Modules::useRocket, false},
                        {"hoverbike", &Modules::useCable, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero();
    // The outer lane is reached before the restriction is switched on, so the refusal below can
    // only concern the step beyond lane 1.
    hero_->MoveRight(true);
    Frames(30);
    ASSERT_EQ(hero_->numberLaneOld, 1);
    if (c.flag) *c.flag = true;
    if (c.guide) Modules::gameGuide = "YES";
    hero_->MoveRight(true);
    // An accepted swipe would have moved the hero by up to 2 units in these five frames.
    Frames(5);
    EXPECT_FALSE(hero_->mesStartMove);
    EXPECT_FLOAT_EQ(Pos().x, 5.0f);
    // The inner side is still open.
    hero_->MoveLeft(true);
    EXPECT_TRUE(hero_->mesStartMove);
    TearDown();
    SetUp();
  }
  // Without any of them the swipe heads for the side of the track.
  FlatGround();
  MakeHero();
  hero_->MoveLeft(true);
  Frames(30);
  hero_->MoveLeft(true);
  EXPECT_TRUE(hero_->mesStartMove);
  // Lane -2 lies outside the three lanes. Only the chosen target is checked, as no frame runs
  // after the swipe.
  EXPECT_EQ(hero_->numberLaneNew, -2);
}

TEST_F(HeroTest, GestureDuringLaneChangeIsBufferedOnlyWhenAllowed) {
  struct Case {
    bool checkMoreMove;
    float endX;
  };
  // Both cases slide right to x = 5. A buffered left swipe then brings the hero back to 0, while a
  // dropped one leaves it at 5.
  for (const Case& c : {Case{true, 0.0f}, Case{false, 5.0f}}) {
    SCOPED_TRACE(c.checkMoreMove);
    FlatGround();
    MakeHero();
    hero_->MoveRight(true);
    // Three frames cover about 1.2 of the 5 units, so the second swipe arrives in mid slide.
    Frames(3);
    hero_->MoveLeft(c.checkMoreMove);
    EXPECT_EQ(hero_->addMoreMove, c.checkMoreMove ? 1 : 0);
    // The second swipe must not redirect the slide in progress. The target stays lane 1 until it
    // is reached.
    EXPECT_EQ(hero_->numberLaneNew, 1);
    Frames(60);
    EXPECT_FLOAT_EQ(Pos().x, c.endX);
    EXPECT_EQ(hero_->addMoreMove, 0);
    TearDown();
    SetUp();
  }
}

// Two left swipes in a row from the middle lane: the second is buffered as 1 but not replayed on
// reaching lane -1, so the hero rests there with the buffer still set. MoveUp(false) does not ask
// for buffering itself, and its accepted jump clears the old entry.
TEST_F(HeroTest, BufferedSwipeTowardsTheOccupiedSideStaysUntilAnotherGestureIsAccepted) {
  FlatGround();
  MakeHero();
  hero_->MoveLeft(true);
  Frames(3);
  hero_->MoveLeft(true);
  Frames(60);
  EXPECT_FLOAT_EQ(Pos().x, -5.0f);
  EXPECT_FALSE(hero_->mesStartMove);
  EXPECT_EQ(hero_->addMoreMove, 1);
  hero_->MoveUp(false);
  EXPECT_TRUE(hero_->mesStartJump);
  EXPECT_EQ(hero_->addMoreMove, 0);
}

TEST_F(HeroTest, JumpSwipedInTheAirIsReplayedOnLanding) {
  FlatGround();
  MakeHero();
  hero_->MoveUp(true);
  hero_->MoveRight(true);  // a lane change may run during a jump
  EXPECT_TRUE(hero_->mesStartMove);
  hero_->MoveUp(true);
  // The buffer holds one code per gesture: 1 was the left swipe, 3 is the jump and 4 is the roll.
  EXPECT_EQ(hero_->addMoreMove, 3);
  // The lane change ends in the air: the replayed jump is refused again and stays buffered.
  Frames(20);
  EXPECT_FLOAT_EQ(Pos().x, 5.0f);
  EXPECT_EQ(hero_->addMoreMove, 3);
  while (!hero_->checkFalling) Frames(1);
  while (hero_->checkFalling) Frames(1);
  EXPECT_LT(Pos().y, 0.5f);  // landed this frame, and already one frame into the new rise
  // The replay sets the same flag and status as a fresh swipe and empties the buffer, so the jump
  // is not repeated on the next landing.
  EXPECT_TRUE(hero_->mesStartJump);
  EXPECT_EQ(hero_->statusHero, StatusHero::jump);
  EXPECT_EQ(hero_->addMoreMove, 0);
}

// The rise counts from the take-off height, not from y = 0. Starting at y = 2, the peaks are 2 + 5
// = 7 and, with sneakers, 2 + 7 = 9.
TEST_F(HeroTest, JumpsPeakAtTheirHeightAboveTakeOffAndLand) {
  struct Case {
    const char* name;
    bool sneakers;
    float rise;
  };
  for (const Case& c : {Case{"normal", false, 5.0f}, Case{"sneakers", true, 7.0f}}) {
    SCOPED_TRACE(c.name);
    FlatGround();
    Box("Step", "Terrain", {0, 1, 0}, {30, 2, 30});  // take off from y = 2
    MakeHero(nlohmann::json::object(), {0, 2, 0});
    ASSERT_NEAR(Pos().y, 2.0f, 0.01f);
    Modules::usePower = c.sneakers;
    hero_->MoveUp(true);
    EXPECT_EQ(hero_->statusHero, StatusHero::jump);
    // The target height is fixed by the gesture itself, before any frame runs.
    EXPECT_FLOAT_EQ(hero_->maxHeightJump, 2.0f + c.rise);
    EXPECT_NEAR(JumpPeak(), 2.0f + c.rise, 0.01f);
    // JumpPeak returns once the hero has landed, so this reads the resting height on the step.
    EXPECT_NEAR(Pos().y, 2.0f, 0.01f);
    EXPECT_EQ(hero_->statusHero, StatusHero::run);
    EXPECT_TRUE(hero_->doneJumpHero);
    EXPECT_FALSE(hero_->mesStartJump);
    TearDown();
    SetUp();
  }
}

TEST_F(HeroTest, SceneTuningSetsLaneWidthAndHeights) {
  FlatGround();
  MakeHero({{"moveLeftRight", 4.0f}, {"jumpNormalHeight", 3.0f}, {"jumpPowerHeight", 4.5f}});
  hero_->MoveLeft(true);
  Frames(30);
  EXPECT_FLOAT_EQ(Pos().x, -4.0f);
  hero_->MoveUp(true);
  EXPECT_FLOAT_EQ(hero_->maxHeightJump, 3.0f);
  // A roll cuts the first jump short. The 30 frames after it leave time for the slam and the 0.2 s
  // roll clip to end, so that the next jump is accepted from the ground.
  hero_->MoveDown(true);
  Frames(30);
  Modules::usePower = true;
  hero_->MoveUp(true);
  EXPECT_FLOAT_EQ(hero_->maxHeightJump, 4.5f);
}

TEST_F(HeroTest, JumpIntoTheBonusRoadRisesToItsHeightAndWaits) {
  FlatGround();
  MakeHero({{"jumpBonusHeight", 3.0f}, {"speedJumpBonus", 20.0f}});
  // The panel starts hidden, so finding it active afterwards shows that JumpHero switched it on.
  engine::GameObject* panel = engine::Engine::Get().CreateObject("BGEffectBonus");
  panel->SetActive(false);
  Modules::panelBGEffectBonus = panel;
  Modules::startBonusRoad = true;
  Modules::statusGame = StatusGame::bonusEffect;
  // Called directly instead of through a swipe, with the flag and status already set. The call
  // uses up startBonusRoad and makes the body kinematic.
  hero_->JumpHero();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(Modules::startBonusRoad);
  EXPECT_TRUE(hero_->gameObject().GetComponent<engine::Rigidbody>()->isKinematic);
  Frames(100);
  // Held at the top until the bonus road takes over.
  EXPECT_FLOAT_EQ(Pos().y, 3.0f);
  EXPECT_TRUE(hero_->mesStartJump);
}

TEST_F(HeroTest, JumpRiseSlowsAndHoversBeforeTheFall) {
  struct Case {
    bool sneakers;
    // Seconds spent at the top: 0.2 s is 10 frames and 0.5 s is 25.
    float hover;
  };
  for (const Case& c : {Case{false, 0.2f}, Case{true, 0.5f}}) {
    SCOPED_TRACE(c.sneakers);
    FlatGround();
    MakeHero();
    Modules::usePower = c.sneakers;
    hero_->MoveUp(true);
    Frames(1);
    // Speed 20, divided by 1.01 after the first frame.
    EXPECT_NEAR(Pos().y, 20.0f / 1.01f * kStep, 1e-3f);
    int atTop = 0;
    // The limit of 100 frames at the top keeps the loop from running forever if the hover does not
    // end.
    while (hero_->mesStartJump && atTop < 100) {
      Frames(1);
      if (Pos().y >= hero_->maxHeightJump - 1e-4f) ++atTop;
    }
    // The top frame and the rounding of the counters add a frame or two.
    EXPECT_NEAR(atTop * kStep, c.hover, 4.0f * kStep);
    EXPECT_TRUE(hero_->checkFalling);
    // The fall starts with the downward kick.
    EXPECT_LT(hero_->gameObject().GetComponent<engine::Rigidbody>()->velocity().y,
              -7.0f * Modules::speedGame * 2.0f + 0.5f);
    TearDown();
    SetUp();
  }
}

// The roof makes the hero fall back to the normal rise of 5 even though the sneakers are on, which
// would otherwise give 7. It has to stand before the swipe, when the height is chosen.
TEST_F(HeroTest, SneakerJumpUnderALowRoofIsANormalJump) {
  FlatGround();
  Box("Roof", "Default", {0, 11, 0}, {30, 1, 30});  // underside 10 above the probe
  MakeHero();
  Modules::usePower = true;
  hero_->MoveUp(true);
  EXPECT_FLOAT_EQ(hero_->maxHeightJump, 5.0f);
}

TEST_F(HeroTest, RollInMidAirCancelsTheJumpAndSlamsDown) {
  FlatGround();
  MakeHero();
  hero_->MoveUp(true);
  // After 12 frames the hero is about 4.5 up, still below the peak of 5, so the roll interrupts
  // the rise itself.
  Frames(12);
  const float height = Pos().y;
  ASSERT_GT(height, 3.0f);
  hero_->MoveDown(true);
  EXPECT_TRUE(hero_->isDown);
  EXPECT_TRUE(hero_->doneJumpHero);
  EXPECT_FALSE(hero_->mesStartJump);
  // The downward speed is set inside MoveDown, so it can be read before the next frame.
  EXPECT_NEAR(hero_->gameObject().GetComponent<engine::Rigidbody>()->velocity().y,
              -20.0f * Modules::speedGame * 2.0f, 1e-3f);
  Frames(10);  // 0.2 s: gravity alone from rest would drop it by 0.2 only
  EXPECT_NEAR(Pos().y, 0.0f, 0.01f);
}

TEST_F(HeroTest, RollHalvesTheColliderUntilTheClipEnds) {
  FlatGround();
  MakeHero();
  hero_->MoveDown(true);  // the roll clip lasts 0.6 / 3 = 0.2 s
  EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::downNormal);
  EXPECT_FLOAT_EQ(hero_->ColliderScaleY(), 2.0f);
  EXPECT_FLOAT_EQ(Body()->size.y, 2.0f);
  // Size and centre are halved together so that the feet stay put: the bottom is at 2 - 4 / 2 = 0
  // when standing and at 1 - 2 / 2 = 0 when rolling.
  EXPECT_FLOAT_EQ(Body()->center.y, 1.0f);
  // Eight frames are 0.16 s, just short of the 0.2 s clip. The four after them bring it to 0.24 s,
  // just past its end.
  Frames(8);
  EXPECT_TRUE(hero_->isDown);
  EXPECT_NEAR(Pos().y, 0.0f, 0.01f);
  Frames(4);
  EXPECT_FALSE(hero_->isDown);
  EXPECT_FLOAT_EQ(Body()->size.y, 4.0f);
  EXPECT_FLOAT_EQ(Body()->center.y, 2.0f);
  EXPECT_EQ(hero_->statusHero, StatusHero::run);
  EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::runNormal);

  // A roll swiped during a roll waits for the return to running, then rolls again.
  hero_->MoveDown(true);
  hero_->MoveDown(true);
  EXPECT_EQ(hero_->addMoreMove, 4);
  // The first roll ends after about 10 of these frames, so the replayed one is only just under way
  // and the collider is halved again.
  Frames(12);
  EXPECT_TRUE(hero_->isDown);
  EXPECT_EQ(hero_->addMoreMove, 0);
  EXPECT_FLOAT_EQ(Body()->size.y, 2.0f);
}

// No frame runs between the swipes and the checks: MoveRight itself must restore the full collider
// and start the slide.
TEST_F(HeroTest, SidewaysSwipeEndsTheRoll) {
  FlatGround();
  MakeHero();
  hero_->MoveDown(true);
  hero_->MoveRight(true);
  EXPECT_FALSE(hero_->isDown);
  EXPECT_FLOAT_EQ(Body()->size.y, 4.0f);
  EXPECT_TRUE(hero_->mesStartMove);
}

TEST_F(HeroTest, FallingOffALedgeLandsOnTheLowerGround) {
  Box("High", "Terrain", {-2.5f, -0.5f, 0}, {10, 1, 30});  // under lanes -1 and 0
  Box("Low", "Terrain", {5, -8.5f, 0}, {5, 1, 30});        // 8 lower under lane 1
  MakeHero();
  hero_->MoveRight(true);
  // The slide ends after about 13 of these 20 frames. The hero is then past the edge at x = 2.5
  // and still in the air.
  Frames(20);
  EXPECT_FLOAT_EQ(Pos().x, 5.0f);
  EXPECT_TRUE(hero_->checkFalling);
  EXPECT_EQ(hero_->statusHero, StatusHero::fall);
  Frames(100);
  EXPECT_NEAR(Pos().y, -8.0f, 0.01f);
  EXPECT_FALSE(hero_->checkFalling);
  EXPECT_EQ(hero_->statusHero, StatusHero::run);
  // A drop to -8 stays well above the height of -50 at which a run ends.
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(HeroTest, SteppingWhereThereIsNothingBelowIsAFall) {
  Box("Road", "Terrain", {-2.5f, -0.5f, 0}, {10, 1, 30});  // under lanes -1 and 0 only
  MakeHero();
  hero_->MoveRight(true);
  Frames(20);
  EXPECT_FLOAT_EQ(Pos().x, 5.0f);
  EXPECT_TRUE(hero_->checkFalling);
  EXPECT_EQ(hero_->statusHero, StatusHero::fall);
  // With no floor to catch it, the hero must keep sinking instead of being held at the old road
  // height.
  Frames(20);
  EXPECT_LT(Pos().y, -1.0f);
}

TEST_F(HeroTest, RampStepsCarryTheHeroUpWhileHigherLedgesStopIt) {
  struct Case {
    float stepHeight;
    float expectedY;  // where the hero stands after the stairs pass under it
  };
  // The step offset is set to 1.0 below. Steps of 0.94 are under it and carry the hero to 3 * 0.94
  // = 2.82, while steps of 1.4 are over it and leave the hero on the ground.
  for (const Case& c : {Case{0.94f, 2.82f}, Case{1.4f, 0.0f}}) {
    SCOPED_TRACE(c.stepHeight);
    FlatGround();
    MakeHero();
    hero_->gameObject().GetComponent<engine::Rigidbody>()->stepOffset = 1.0f;
    // Three steps and a long top coming at the start speed of the track.
    std::vector<engine::GameObject*> stairs;
    for (int i = 0; i < 3; ++i) {
      const float top = c.stepHeight * static_cast<float>(i + 1);
      // Each box is centred at half its height, so all of them rest on y = 0 and their tops climb
      // by one step height at a time.
      stairs.push_back(Box("Step", "Terrain", {0, top / 2, 6.0f + 2.0f * i}, {4, top, 2}));
    }
    const float roof = c.stepHeight * 3.0f;
    stairs.push_back(Box("Roof", "Terrain", {0, roof / 2, 6.0f + 6.0f + 10.0f}, {4, roof, 20}));
    float z = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
      // The track moves 0.468 per frame, or 18.7 in 40 frames. The roof, at z 12 to 32 to begin
      // with, is then under the hero at z = 0.
      for (engine::GameObject* step : stairs) step->transform().localPosition.z -= 23.4f * kStep;
      Frames(1);
      z = std::min(z, Pos().z);
    }
    EXPECT_NEAR(Pos().y, c.expectedY, 0.05f);
    if (c.expectedY > 0.0f) {
      EXPECT_GT(z, -0.5f);  // lifted, not shoved back
    }
    TearDown();
    SetUp();
  }
}

TEST_F(HeroTest, GroundProbeLooksUnderTheMiddleLanePastObstacles) {
  FlatGround();
  engine::GameObject* crate = Box("Crate", "Terrain", {0, 1.5f, 0}, {4, 3, 4});
  MakeHero({}, {5, 0, 0});
  // Lifted to y = 6 so that the probe starts above the crate's top at 3. The hero stays at x = 5,
  // beside the crate, so a result of 3 can only come from the middle lane.
  hero_->transform().setPosition({5, 6, 0});
  EXPECT_FLOAT_EQ(hero_->GetGroundNear(), 3.0f);  // plain terrain counts
  crate->AddComponent<BarrierInformation>();
  EXPECT_FLOAT_EQ(hero_->GetGroundNear(), 0.0f);  // a barrier is looked past
  // A barrier marked neverDestroy counts as ground again.
  crate->GetComponent<BarrierInformation>()->neverDestroy = true;
  EXPECT_FLOAT_EQ(hero_->GetGroundNear(), 3.0f);
}

TEST_F(HeroTest, TrackReadsTheGroundThroughTheHero) {
  Box("Middle", "Terrain", {0, -1.5f, 0}, {5, 1, 30});  // sunken middle lane
  Box("Right", "Terrain", {5, -0.5f, 0}, {5, 1, 30});
  engine::GameObject* camera = engine::Engine::Get().CreateObject("Main Camera");
  camera->SetActive(false);  // only its probe hook is used here
  auto* track = camera->AddComponent<TerrainController>();
  // Set before MakeHero, so that the hero finds the track while it starts up and can fill in
  // groundNear.
  Modules::trackPositionSource = track;
  MakeHero({}, {5, 0, 0});
  ASSERT_TRUE(track->groundNear);
  // The sunken middle lane has its top at -1.5 + 0.5 = -1, while the hero itself stands at 0 in
  // lane 1.
  EXPECT_FLOAT_EQ(track->groundNear(), -1.0f);
  // The hook must be emptied along with the hero, or the track would call into a destroyed object.
  // hero_ is a raw pointer and must not be used from here on.
  engine::Destroy(&hero_->gameObject());
  Frames(1);
  EXPECT_FALSE(track->groundNear);
}

TEST_F(HeroTest, LeavingTheTrackEndsTheRunOnlyDuringPlay) {
  struct Case {
    glm::vec3 at;
    StatusGame status;
    StatusGame after;
  };
  // The limits are 10 to either side and 50 down, probed 0.01 beyond and, for the right side, 0.01
  // inside. The same places outside play leave the status alone.
  const Case cases[] = {{{10.01f, 0, 0}, StatusGame::play, StatusGame::over},
                        {{-10.01f, 0, 0}, StatusGame::play, StatusGame::over},
                        {{0, -50.01f, 0}, StatusGame::play, StatusGame::over},
                        {{9.99f, 0, 0}, StatusGame::play, StatusGame::play},
                        {{10.01f, 0, 0}, StatusGame::bonusEffect, StatusGame::bonusEffect},
                        {{0, -50.01f, 0}, StatusGame::flyScene, StatusGame::flyScene}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " " << int(c.status));
    FlatGround();
    MakeHero();
    int overs = 0;
    // Counting the calls, instead of setting a flag, also catches a callback that fires twice in
    // the frame.
    hero_->onGameOver = [&] { ++overs; };
    Modules::statusGame = c.status;
    hero_->transform().setPosition(c.at);
    Frames(1);
    EXPECT_EQ(Modules::statusGame, c.after);
    EXPECT_EQ(overs, c.after == StatusGame::over ? 1 : 0);
    TearDown();
    SetUp();
  }
}

TEST_F(HeroTest, DisplayCopyHasNoBodyAndIgnoresFrames) {
  FlatGround();
  MakeHero();
  hero_->SetupShowMenu(1);
  Frames(1);
  EXPECT_EQ(hero_->gameObject().GetComponent<engine::Rigidbody>(), nullptr);
  // x = 12 is past the side limit of 10 and would end the run for a playing hero.
  hero_->transform().setPosition({12, 0, 0});
  Frames(1);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

// ReStart is called in the middle of a slide and a roll with a gesture buffered, so each reset
// checked below has something to undo.
TEST_F(HeroTest, ReStartPutsTheHeroBackInTheMiddleLane) {
  FlatGround();
  MakeHero();
  hero_->MoveLeft(true);
  Frames(3);
  hero_->MoveDown(true);
  hero_->addMoreMove = 2;
  hero_->ReStart();
  EXPECT_FLOAT_EQ(Pos().x, 0.0f);
  EXPECT_EQ(hero_->numberLaneOld, 0);
  EXPECT_EQ(hero_->numberLaneNew, 0);
  EXPECT_EQ(hero_->addMoreMove, 0);
  EXPECT_FALSE(hero_->isDown);
  EXPECT_FLOAT_EQ(Body()->size.y, 4.0f);
  EXPECT_TRUE(hero_->doneMoveLeftRight);
  EXPECT_EQ(hero_->statusHero, StatusHero::run);
  EXPECT_TRUE(hero_->IsInvoking("UpdateFarEnemy"));
  EXPECT_TRUE(hero_->IsInvoking("CheckCeintBlock"));
  // Longer than a whole lane change, so a leftover slide or replayed swipe would show as a shift
  // in x.
  Frames(30);
  EXPECT_FLOAT_EQ(Pos().x, 0.0f);
}

}  // namespace
