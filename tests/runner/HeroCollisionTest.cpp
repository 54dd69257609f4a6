/*
 * Puts the runner hero into small scenes of boxes and checks how contacts and trigger touches
 * change its state, the shared Modules globals and the callbacks it fires. Some tests move the
 * hero or a box until physics reports a touch; others build a contact or trigger call by hand,
 * which fixes the touched point exactly. Scenes are built in a set order: ground, hero, then
 * obstacles, with Modules values set after the hero is made. Tests that loop over table rows call
 * Reset at the end of each row, because hero state and Modules values would otherwise leak into
 * the next. Timed effects are checked by stepping frames to just before and just after they fall
 * due.
 */
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "HeroFixture.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "game/runner/PowerUpParts.h"
#include "game/track/BarrierController.h"
#include "game/track/BarrierInformation.h"
#include "game/track/ItemInformation.h"

namespace {

// Stands in for a scene component that answers one named call.
class CallCounter : public engine::Component {
 public:
  // The handler captures this, so the registered operation is tied to this component and must not
  // be called once it is gone.
  explicit CallCounter(const std::string& operation) {
    DefineOperation(operation, [this] { ++calls; });
  }
  // Starts at zero, so a count still at zero after a run means the operation was not called on
  // this component.
  int calls = 0;
};

// A crate in the hero's lane just ahead of it, top at y = 3.
const glm::vec3 kCrate{0, 1.5f, 3};
// Sizes are full extents: height 3 around y = 1.5 spans 0 to 3, width 4 spans x from -2 to 2, and
// depth 4 around z = 3 puts the near face at z = 1.
const glm::vec3 kCrateSize{4, 3, 4};
// A long train filling the lane on the right (mirror x for the left): its side faces x = 3.5.
const glm::vec3 kTrainRight{5, 2, 0};
// Width 3 around x = 5 spans 3.5 to 6.5. The length of 40 spans z from -20 to 20, so a lane change
// at z = 0 meets the long side and not an end.
const glm::vec3 kTrainSize{3, 4, 40};

// Adds builders for obstacles and pickups, hand-made contacts, and frame loops with an upper
// limit, so a condition that is not met fails its assertion instead of hanging the run.
class HeroCollisionTest : public HeroTest {
 protected:
  // Returns the data component, through which the test reaches the object. The data keeps its
  // defaults until the caller changes it, and that has to happen before the touch, since the hero
  // reads it when the contact arrives.
  BarrierInformation* Obstacle(const std::string& name, glm::vec3 center, glm::vec3 size) {
    return Box(name, "Obstacle", center, size)->AddComponent<BarrierInformation>();
  }
  // Mirrors x alone. The height 2 and depth 0 repeat those of kTrainRight, so a change to that
  // constant has to be made here too.
  BarrierInformation* Train(bool right) {
    return Obstacle("Train", {right ? kTrainRight.x : -kTrainRight.x, 2, 0}, kTrainSize);
  }
  // A trigger pickup with its model as first child.
  ItemInformation* Pickup(TypeItems kind, glm::vec3 at) {
    // The Default layer keeps pickups apart from the Obstacle layer that the obstacle builder
    // uses.
    engine::GameObject* box = Box("Pickup", "Default", at, {1, 1, 1});
    // As a trigger the box reports an overlap through OnTriggerEnter instead of blocking the hero
    // as a solid obstacle would.
    box->GetComponent<engine::BoxCollider>()->isTrigger = true;
    // Has to be the first child, because the test for a coin already taken hides child 0 to set up
    // that state.
    engine::Engine::Get().CreateObject("Model", box);
    auto* item = box->AddComponent<ItemInformation>();
    item->typeItem = kind;
    return item;
  }
  // Dereferences without a check, so the component's object must carry a box collider. Objects
  // made through Box do.
  static engine::BoxCollider& ColliderOf(const engine::Component* component) {
    return *component->gameObject().GetComponent<engine::BoxCollider>();
  }
  // Fills in the collider, the object and the point and leaves the rest at its defaults. The
  // contact holds plain pointers, so the obstacle must stay alive while the contact is in use.
  static engine::Collision Contact(const engine::Component* obstacle, glm::vec3 point) {
    engine::Collision contact;
    contact.collider = &ColliderOf(obstacle);
    contact.gameObject = &obstacle->gameObject();
    contact.point = point;
    return contact;
  }
  // A hidden scene panel answering the call the crash hand-off makes on it.
  CallCounter* Panel(const char* name, const char* operation,
                     engine::Weak<engine::GameObject>& slot) {
    // Starts hidden, so a later check that the panel is shown proves that the hero's code opened
    // it. The slot is a weak reference and does not keep the panel alive.
    engine::GameObject* panel = engine::Engine::Get().CreateObject(name);
    panel->SetActive(false);
    slot = panel;
    return panel->AddComponent<CallCounter>(operation);
  }

  // Tests the condition before each frame, so one that already holds costs no frames. The
  // condition is evaluated once more for the result, which matters when it has side effects: with
  // 200 frames it can run 201 times.
  template <class Done>
  bool RunUntil(Done done, int maxFrames = 200) {
    // A condition that moves an object does so ahead of the frame, so that frame's physics already
    // sees the new position.
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }
  // Frames until the body reports a new contact (no contact ever classifies as top).
  bool RunUntilTouch(int maxFrames = 60) {
    // The marker must be set again before each wait. A face left by an earlier contact, such as
    // bottom or right, would end the loop before a single frame had run.
    hero_->typeCollider = TypeCollider::top;
    return RunUntil([this] { return hero_->typeCollider != TypeCollider::top; }, maxFrames);
  }
  // The test framework sets up and tears down once per test, not per row, so rows do it by hand.
  // Treat pointers to the hero and the scene as stale afterwards; the next row builds its own.
  // After the last row the framework tears down the fresh, unused setup.
  void Reset() {
    TearDown();
    SetUp();
  }
};

// Pins down the order in which the rules win. A wall flag beats both landing height and
// always-fall, the left flag beats the right when both are set, always-fall turns a landing into a
// front hit, and a slowing obstacle reads as slower from above as well as from the side.
TEST_F(HeroCollisionTest, ContactFaceComesFromThePointAndTheObstacleData) {
  using enum TypeCollider;
  struct Shape {
    glm::vec3 center, size;
  };
  const Shape crate{kCrate, kCrateSize};
  const Shape trainRight{kTrainRight, kTrainSize}, trainLeft{{-kTrainRight.x, 2, 0}, kTrainSize};
  // Spans x from 1.0 to 1.4, so a touch on its side still counts as the hero's own lane and is
  // expected to be a front hit.
  const Shape pole{{1.2f, 2, 0}, {0.4f, 4, 40}};  // in the hero's lane
  // Spans x from -1 to 5, so it reaches across the hero's lane although its centre at x = 2 lies
  // beside it. The ramp rule is expected to tell these two apart.
  const Shape wide{{2, 1.5f, 3}, {6, 3, 4}};      // centred beside it
  const Shape behind{{0, 1.5f, -3}, kCrateSize};
  struct Data {
    bool present = true;
    TypeBarrier type = TypeBarrier::normal;
    bool wallLeft = false;
    bool wallRight = false;
  };
  // The braces fill present, type, left wall and right wall in that order, so none{false} clears
  // present and the remaining fields keep their defaults.
  const Data plain, none{false}, ramp{true, TypeBarrier::neverFall};
  const Data alwaysFall{true, TypeBarrier::alwaysFall}, slow{true, TypeBarrier::slowSpeed};
  const Data leftWall{true, TypeBarrier::normal, true};
  const Data rightWall{true, TypeBarrier::normal, false, true};
  const Data walls{true, TypeBarrier::normal, true, true};
  const Data fallingLeftWall{true, TypeBarrier::alwaysFall, true};
  // Where the hero is (its lane stays x = 0): feet at the crate's top, 2 below it, or halfway
  // into a lane change.
  const glm::vec3 lane{0, 0, 0}, onTop{0, 3, 0}, below{0, 1, 0};
  // The hero reaches 0.8 to each side, so at x = 2.7 its edge is at 3.5, exactly the side of the
  // train.
  const glm::vec3 byRight{2.7f, 0, 0}, byLeft{-2.7f, 0, 0};
  struct Case {
    glm::vec3 hero;
    bool roll;
    Shape obstacle;
    Data data;
    glm::vec3 point;  // centre of the overlap
    TypeCollider face;
    const char* name;
  };
  // Several rows come in pairs that differ in one input, to fix a boundary. With the wide box, x =
  // 0.07 is front and x = 0.1 is right, so the head-on limit lies between them. On the box without
  // data, the touch at y = 0.6 is bottom while rolling and front while running. Feet at y = 1 on
  // the crate's face give front for a plain obstacle but bottom for a ramp.
  const Case cases[] = {
      {onTop, false, crate, plain, {0, 3, 0.8f}, bottom, "landing on a crate"},
      {below, false, crate, plain, {0, 1, 0.8f}, front, "feet on the crate's face"},
      {below, false, crate, ramp, {0, 1, 0.8f}, bottom, "feet on a ramp's face"},
      {below, false, crate, none, {0, 1, 0.8f}, bottom, "feet on a box without data"},
      {lane, true, crate, none, {0, 0.6f, 0.8f}, bottom, "low touch while rolling"},
      {lane, false, crate, none, {0, 0.6f, 0.8f}, front, "low touch while running"},
      {byRight, false, trainRight, plain, {3.5f, 2, 0}, right, "scrape on the right"},
      {byLeft, false, trainLeft, plain, {-3.5f, 2, 0}, left, "scrape on the left"},
      {{0.2f, 0, 0}, false, pole, plain, {1, 2, 0}, front, "scrape in the own lane"},
      {lane, false, wide, plain, {0.07f, 1.5f, 0.8f}, front, "just off centre is head-on"},
      {lane, false, wide, plain, {0.1f, 1.5f, 0.8f}, right, "further off is a side"},
      {lane, false, behind, plain, {0, 1.5f, -0.8f}, bottom, "already behind the hero"},
      {lane, false, crate, ramp, {0, 1.5f, 0.8f}, bottom, "ramp in the own lane"},
      {lane, false, wide, ramp, {0, 1.5f, 0.8f}, front, "ramp beside the lane"},
      {lane, false, crate, leftWall, {0, 1.5f, 0.8f}, left, "left wall head-on"},
      {onTop, false, crate, leftWall, {0, 3, 0.8f}, left, "left wall from above"},
      {lane, false, crate, rightWall, {0, 1.5f, 0.8f}, right, "right wall head-on"},
      {lane, false, crate, walls, {0, 1.5f, 0.8f}, left, "both wall flags"},
      {onTop, false, crate, alwaysFall, {0, 3, 0.8f}, front, "always-fall from above"},
      {byRight, false, trainRight, fallingLeftWall, {3.5f, 2, 0}, left, "always-fall left wall"},
      {onTop, false, crate, slow, {0, 3, 0.8f}, slower, "slowing from above"},
      {byRight, false, trainRight, slow, {3.5f, 2, 0}, slower, "slowing on the side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero();
    if (c.roll) hero_->MoveDown(true);
    // No frame runs between this placement and the contact below, so neither gravity nor a lane
    // change can shift the hero away from the row's position.
    hero_->transform().setPosition(c.hero);
    engine::GameObject* box = Box("Obstacle", "Obstacle", c.obstacle.center, c.obstacle.size);
    // Without the component the box is still on the Obstacle layer, which exercises the hero's
    // handling of an obstacle that has no data to read.
    if (c.data.present) {
      auto* data = box->AddComponent<BarrierInformation>();
      data->typeBarrier = c.data.type;
      data->isWallLeft = c.data.wallLeft;
      data->isWallRight = c.data.wallRight;
    }
    // On the trampoline a contact is only classified, so each row shows just the face.
    Modules::useJumper = true;
    hero_->OnCollisionEnter(Contact(box->GetComponent<engine::BoxCollider>(), c.point));
    EXPECT_EQ(hero_->typeCollider, c.face);
    // Only a landing is remembered as the thing the hero stands on.
    EXPECT_EQ(hero_->checkEnterExitCol == box->GetInstanceID(), c.face == bottom);
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    Reset();
  }
}

// Moves the crate towards a hero whose depth stays put and lets physics make the contact, so
// landing and head-on crash are checked through the whole path and not just the classification.
TEST_F(HeroCollisionTest, CrateIsLandedOnFromAboveAndCrashesTheHeroHeadOn) {
  for (const bool jump : {true, false}) {
    SCOPED_TRACE(jump ? "jumped over" : "ran into");
    FlatGround();
    MakeHero();
    // Centred at z = 4 the near face starts at z = 2, which leaves room for approach before the
    // first touch.
    BarrierInformation* crate = Obstacle("Crate", {0, 1.5f, 4}, kCrateSize);
    // Chosen so that the crash has a visible source: the fallB status and dieBackScene clip
    // expected below come from this value.
    crate->typeFalling = TypeFalling::backScene;
    engine::Transform& track = crate->transform();
    if (jump) hero_->MoveUp(true);
    // Set by hand because this wait has its own condition instead of going through RunUntilTouch.
    hero_->typeCollider = TypeCollider::top;
    // The crate comes at the hero, under it once the jump clears its top.
    ASSERT_TRUE(RunUntil([&] {
      const bool touched = hero_->typeCollider != TypeCollider::top;
      // In the jump the crate waits until the feet are above 3.5, half a unit over its top at 3,
      // and then needs eight steps of 0.5 to get from z = 4 to 0. Movement stops at the first
      // touch, so the crate stays under the hero while it settles.
      if (!touched && track.position().z > 0.0f && (!jump || Pos().y > 3.5f)) {
        track.setPosition(track.position() - glm::vec3(0, 0, jump ? 0.5f : 0.2f));
      }
      // A touch alone ends the running case. The jump also waits for checkFalling to clear, since
      // the landing state is checked right after the loop.
      return touched && (!jump || !hero_->checkFalling);
    }));
    if (jump) {
      EXPECT_EQ(hero_->typeCollider, TypeCollider::bottom);
      EXPECT_EQ(hero_->checkEnterExitCol, crate->gameObject().GetInstanceID());
      EXPECT_EQ(hero_->statusHero, StatusHero::run);
      EXPECT_TRUE(hero_->doneJumpHero);
      // The height of the crate's top, which shows that the hero rests on the crate and not on the
      // ground below.
      EXPECT_NEAR(Pos().y, 3.0f, 0.01f);
      EXPECT_EQ(Modules::statusGame, StatusGame::play);
    } else {
      EXPECT_EQ(hero_->typeCollider, TypeCollider::front);
      EXPECT_EQ(hero_->statusHero, StatusHero::fallB);
      EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::dieBackScene);
      EXPECT_EQ(Modules::statusGame, StatusGame::over);
    }
    Reset();
  }
}

// Compares side touches made during a real lane change. An obstacle in the next lane sends the
// hero back and costs distance to the chaser, while the pole, reached before the hero has left its
// own lane, ends the game.
TEST_F(HeroCollisionTest, ScrapeInTheNextLaneBouncesTheHeroBackButInItsOwnLaneCrashes) {
  struct Case {
    const char* name;
    bool right;
    glm::vec3 center, size;
    bool guide;
    TypeCollider face;
  };
  const Case cases[] = {
      {"train on the right", true, kTrainRight, kTrainSize, false, TypeCollider::right},
      {"train on the left", false, {-kTrainRight.x, 2, 0}, kTrainSize, false, TypeCollider::left},
      {"during the guide", true, kTrainRight, kTrainSize, true, TypeCollider::right},
      {"pole in the own lane", true, {1.2f, 2, 0}, {0.4f, 4, 40}, false, TypeCollider::front},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    // A high return speed keeps the way back to the lane short. The test of touches during the
    // back-off keeps the slower default, because it needs time in between.
    MakeHero({{"speedMoveBack", 10.0f}});
    BarrierInformation* obstacle = Obstacle("Obstacle", c.center, c.size);
    Modules::distanceEnemy = 2;  // the chaser has dropped back since the start
    Modules::speedSlowCollider = 0.25f;
    if (c.guide) Modules::gameGuide = "YES";
    c.right ? hero_->MoveRight(true) : hero_->MoveLeft(true);
    // Assertions in the loop body leave the whole test when they fail, so later rows are skipped
    // rather than run on a half-finished scene.
    ASSERT_TRUE(RunUntilTouch());
    EXPECT_EQ(hero_->typeCollider, c.face);
    if (c.face == TypeCollider::front) {
      // Head-on, with the obstacle's own crash kind.
      EXPECT_EQ(Modules::statusGame, StatusGame::over);
      EXPECT_EQ(hero_->statusHero, StatusHero::fallA);
      EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::dieBack);
      EXPECT_EQ(Modules::distanceEnemy, 2);
      // The continue below skips the reset at the end of the loop, so this branch needs its own.
      Reset();
      continue;
    }
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    // The guide leaves the chaser and the world's speed alone.
    EXPECT_EQ(Modules::distanceEnemy, c.guide ? 2 : 1);
    // The slowdown takes its value from speedSlowCollider, so the world runs at 0.25 of its speed
    // until the hero is back in its lane.
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, c.guide ? 1.0f : 0.25f);
    // The chaser's drop-back is a delayed call by name. A stumble schedules it, and during the
    // guide there is no stumble to recover from.
    EXPECT_EQ(hero_->IsInvoking("UpdateFarEnemy"), !c.guide);
    EXPECT_TRUE(hero_->mesStartBack);
    EXPECT_FALSE(hero_->doneBackHero);
    EXPECT_TRUE(hero_->stopMoveLeftRight);
    // The target lane is back to the middle one as soon as the scrape happens, before the hero has
    // physically returned.
    EXPECT_EQ(hero_->numberLaneNew, 0);
    // The train is the one obstacle in the scene, so the list gathered for the back-off holds
    // exactly its collider.
    ASSERT_EQ(hero_->listCollCheck.size(), 1u);
    EXPECT_EQ(hero_->listCollCheck[0].get(), &ColliderOf(obstacle));
    const float scraped = std::abs(Pos().x);
    // The touch is expected near 3.5 - 0.8 = 2.7. Being past 2 shows that the hero had really
    // travelled before it was stopped.
    EXPECT_GT(scraped, 2.0f);
    Frames(1);
    EXPECT_LT(std::abs(Pos().x), scraped);
    ASSERT_TRUE(RunUntil([&] { return hero_->doneBackHero; }));
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.0f);
    // Either side clip is accepted, so the test does not fix which one follows which scrape.
    EXPECT_TRUE(hero_->mesAniRunNow == TypeAniRun::seeSideLeft ||
                hero_->mesAniRunNow == TypeAniRun::seeSideRight);
    Frames(30);  // the interrupted lane change is dropped
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    EXPECT_EQ(hero_->numberLaneOld, 0);
    Reset();
  }
}

// Follows distanceEnemy through its values: 1 while the chaser is close, 2 once it has dropped
// back, 0 on capture. A scrape at 2 brings it to 1, and a scrape at 1 is the capture unless a
// hoverboard takes the blow.
TEST_F(HeroCollisionTest, SecondScrapeBeforeTheChaserDropsBackIsACapture) {
  struct Case {
    const char* name;
    bool skis;
    bool waitDropBack;
  };
  const Case cases[] = {{"caught", false, false},
                        {"hoverboard lost instead", true, false},
                        {"chaser dropped back in between", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero({{"speedMoveBack", 10.0f}});
    Train(true);
    Modules::timeFarEnemy = 1;
    Modules::useSkis = c.skis;
    int movesIn = 0;
    // Installed before ReStart, so a move-in reported at the start of the run would be counted
    // too. The counter is a local captured by reference and is valid for this row only.
    hero_->onChaserMoveIn = [&] { ++movesIn; };
    hero_->ReStart();
    EXPECT_EQ(Modules::distanceEnemy, 1);
    // Slightly more than the one second set in timeFarEnemy, at a step of about 0.02 s, so the
    // drop-back has happened by now.
    Frames(55);
    ASSERT_EQ(Modules::distanceEnemy, 2);

    hero_->MoveRight(true);
    ASSERT_TRUE(RunUntilTouch());
    EXPECT_EQ(Modules::distanceEnemy, 1);
    // The return must be complete before the next swipe, because a touch during the back-off is a
    // crash of another kind and would hide the capture rule.
    ASSERT_TRUE(RunUntil([&] { return hero_->doneBackHero; }));
    if (c.waitDropBack) {
      Frames(55);
      ASSERT_EQ(Modules::distanceEnemy, 2);
    }
    hero_->MoveRight(true);
    // Both scrapes give the same face. The wait can tell the second from the first because it puts
    // its marker back before it starts.
    ASSERT_TRUE(RunUntilTouch());
    EXPECT_EQ(hero_->typeCollider, TypeCollider::right);

    if (c.waitDropBack) {
      EXPECT_EQ(Modules::distanceEnemy, 1);
      EXPECT_EQ(Modules::statusGame, StatusGame::play);
    } else if (c.skis) {
      EXPECT_FALSE(Modules::useSkis);
      // Losing the board also puts the chaser back at its far distance, so the next scrape after a
      // save is a first one again.
      EXPECT_EQ(Modules::distanceEnemy, 2);
      EXPECT_EQ(hero_->statusHero, StatusHero::run);
      EXPECT_EQ(Modules::statusGame, StatusGame::play);
      // The board prevents the fall but not the bounce: the hero still goes back to its lane.
      EXPECT_TRUE(hero_->mesStartBack);
    } else {
      EXPECT_EQ(hero_->statusHero, StatusHero::fallC);
      EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::dieCatch);
      EXPECT_EQ(Modules::statusGame, StatusGame::over);
      EXPECT_EQ(Modules::distanceEnemy, 0);
    }
    // The conditional applies to the whole "or", so the expected count is 0 when either flag is
    // set and 1 only for the plain capture.
    EXPECT_EQ(movesIn, c.skis || c.waitDropBack ? 0 : 1);
    Reset();
  }
}

// A slowing obstacle costs speed and distance to the chaser but leaves the hero's movement alone:
// no landing, no bounce and no crash, whichever part of it is touched.
TEST_F(HeroCollisionTest, SlowingObstacleOnlySlowsAndIsNeverALanding) {
  for (const bool fromAbove : {true, false}) {
    SCOPED_TRACE(fromAbove ? "from above" : "head-on");
    FlatGround();
    MakeHero();
    BarrierInformation* puddle = Obstacle("Puddle", kCrate, kCrateSize);
    puddle->typeBarrier = TypeBarrier::slowSpeed;
    Modules::distanceEnemy = 2;
    Modules::speedSlowCollider = 0.25f;
    hero_->MoveUp(true);
    // The contact has to arrive during the fall, since that is when a normal crate would be
    // accepted as a landing and end it.
    ASSERT_TRUE(RunUntil([&] { return hero_->checkFalling; }));
    const int standingOn = hero_->checkEnterExitCol;
    const float y = Pos().y;
    // The point is level with the feet for the touch from above and 1.5 higher for the head-on
    // one. On a normal crate these would read as bottom and front.
    hero_->OnCollisionEnter(Contact(puddle, {0, fromAbove ? y : y + 1.5f, 0.8f}));
    EXPECT_EQ(hero_->typeCollider, TypeCollider::slower);
    // The remembered support must not change, because the hero has not come to stand on the
    // obstacle.
    EXPECT_EQ(hero_->checkEnterExitCol, standingOn);
    EXPECT_TRUE(hero_->checkFalling);
    EXPECT_EQ(hero_->statusHero, StatusHero::jump);
    EXPECT_EQ(Modules::distanceEnemy, 1);
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 0.25f);
    EXPECT_FALSE(hero_->mesStartBack);
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    Reset();
  }
}

// Checks a crash in two stages. Status, clip, chaser and cancelled timers change at once, while
// the offer panel opens after a delay that depends on the crash kind.
TEST_F(HeroCollisionTest, CrashKindSetsTheFallAndOpensTheSaveMeOfferAfterItsDelay) {
  struct Case {
    TypeFalling kind;
    StatusHero status;
    TypeAniRun clip;
    float delay;
  };
  const Case cases[] = {
      {TypeFalling::front, StatusHero::fallA, TypeAniRun::dieFront, 1.0f},
      {TypeFalling::back, StatusHero::fallA, TypeAniRun::dieBack, 1.0f},
      {TypeFalling::backScene, StatusHero::fallB, TypeAniRun::dieBackScene, 2.0f},
      {TypeFalling::policeCatch, StatusHero::fallC, TypeAniRun::dieCatch, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const bool towardsScreen = c.kind == TypeFalling::backScene;
    FlatGround();
    MakeHero();
    BarrierInformation* crate = Obstacle("Crate", kCrate, kCrateSize);
    crate->typeFalling = c.kind;
    CallCounter* saveMe = Panel("SaveMe", "StartShowMessage", Modules::mesSaveMeBox);
    engine::GameObject* challenge = engine::Engine::Get().CreateObject("Challenge");
    Modules::panelChallenge = challenge;
    engine::GameObject* crack = engine::Engine::Get().CreateObject("Crack");
    // The crack starts hidden and the challenge panel does not, so each check below sees a change
    // made by the crash.
    crack->SetActive(false);
    Modules::panelCrackGlass = crack;
    std::vector<float> follow;
    int movesIn = 0;
    hero_->onCameraFollow = [&](float time) { follow.push_back(time); };
    hero_->onChaserMoveIn = [&] { ++movesIn; };
    Modules::distanceEnemy = 2;
    // Starts the timed calls of a run, so the checks that they are called off have something to
    // cancel. It leaves the distance of 2 set above as it is.
    hero_->ReStart();
    // Puts the hero in the middle of a jump, so that the crash has a jump to stop.
    hero_->MoveUp(true);
    Frames(3);
    // Drops camera calls made by the start and the jump, so the list compared below holds just
    // what the crash asked for.
    follow.clear();

    // Measured from the feet, wherever three frames of jumping have brought them, so the touch
    // lands on the crate's face and is not taken for a landing.
    hero_->OnCollisionEnter(Contact(crate, {0, Pos().y + 1.5f, 0.8f}));
    EXPECT_EQ(hero_->typeCollider, TypeCollider::front);
    EXPECT_EQ(hero_->statusHero, c.status);
    EXPECT_EQ(hero_->mesAniRunNow, c.clip);
    EXPECT_EQ(Modules::statusGame, StatusGame::over);
    EXPECT_FALSE(hero_->mesStartJump);
    EXPECT_TRUE(hero_->mesStartBack);
    EXPECT_FALSE(challenge->activeSelf());
    // The chaser's drop-back and the ceiling probe are called off.
    EXPECT_FALSE(hero_->IsInvoking("UpdateFarEnemy"));
    EXPECT_FALSE(hero_->IsInvoking("CheckCeintBlock"));
    EXPECT_EQ(follow, towardsScreen ? std::vector<float>{0.01f} : std::vector<float>{});
    // The kind on the obstacle is enough for a capture: the chaser goes from 2 straight to 0,
    // without the usual first scrape.
    EXPECT_EQ(Modules::distanceEnemy, c.kind == TypeFalling::policeCatch ? 0 : 2);
    EXPECT_EQ(movesIn, c.kind == TypeFalling::policeCatch ? 1 : 0);

    // Stops five frames short of the delay, and the ten frames further down pass it by five. At a
    // step of 0.02 s a delay of 1 s is 50 frames, checked at 45 and 55. Rounding instead of
    // truncating keeps a quotient just below 50 from becoming 49.
    Frames(static_cast<int>(std::lround(c.delay / kStep)) - 5);
    EXPECT_FALSE(Modules::mesSaveMeBox->activeSelf());
    EXPECT_EQ(saveMe->calls, 0);
    // Only a fall towards the screen cracks it, once its clip is over.
    EXPECT_EQ(crack->activeSelf(), towardsScreen);
    Frames(10);
    EXPECT_TRUE(Modules::mesSaveMeBox->activeSelf());
    EXPECT_EQ(saveMe->calls, 1);
    EXPECT_EQ(Modules::statusGame, StatusGame::over);
    Reset();
  }
}

// Covers the ways a crash can end without the offer: leaving the bonus road, giving up an online
// room, having the race stopped during the delay, and crashing when the game is no longer in play.
TEST_F(HeroCollisionTest, CrashOpensNoSaveMeOfferOnTheBonusRoadOnlineOrWhenStopped) {
  struct Case {
    const char* name;
    bool bonus;
    bool online;
    StatusGame status;  // when the hero crashes
    bool raceEnds;      // the online race is stopped before the offer is due
    StatusGame after;
    int cancels;
  };
  // The fields after the name are bonus, online, status before the crash, race stopped during the
  // delay, status after the crash, and expected CancelRoom calls.
  const Case cases[] = {
      {"bonus road", true, false, StatusGame::play, false, StatusGame::bonusEffect, 0},
      {"online race", false, true, StatusGame::play, false, StatusGame::over, 1},
      {"online race stopped meanwhile", false, true, StatusGame::play, true, StatusGame::over, 0},
      {"game already stopped", false, false, StatusGame::stop, false, StatusGame::stop, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero();
    CallCounter* saveMe = Panel("SaveMe", "StartShowMessage", Modules::mesSaveMeBox);
    // Uses the panel helper for the network manager as well, because a named operation that can be
    // counted is what is needed here.
    CallCounter* room = Panel("Network", "CancelRoom", Modules::networkManager);
    Modules::useBonus = c.bonus;
    Modules::startViewOnline = c.online;
    Modules::statusGame = c.status;
    // Calls the crash directly, so the outcome does not depend on how a contact would be
    // classified.
    hero_->ColliderWithBarrier(TypeFalling::front);
    EXPECT_EQ(Modules::statusGame, c.after);
    // A crash on the bonus road leaves the road instead.
    EXPECT_EQ(hero_->overBonusRoad, c.bonus);
    // Just the row with the stopped game gets in here: the crash is ignored, the hero keeps
    // running and no delayed offer is pending.
    if (c.after != StatusGame::over && !c.bonus) {
      EXPECT_EQ(hero_->statusHero, StatusHero::run);
      EXPECT_FALSE(hero_->IsInvoking("ShowBoxSaveMe"));
    }
    // Comes after the crash and before its delayed step, which must then not run: CancelRoom is
    // expected once without this call and not at all with it.
    if (c.raceEnds) hero_->SetStopGame();
    // A front crash waits one second, about 50 frames, so by now a step that was still pending
    // would have run.
    Frames(60);
    EXPECT_FALSE(Modules::mesSaveMeBox->activeSelf());
    EXPECT_EQ(saveMe->calls, 0);
    EXPECT_EQ(room->calls, c.cancels);
    Reset();
  }
}

// With a board in use and a wall that supports it, a side touch starts a ride up the wall instead
// of a stumble. The ride ends at the top of the rise or by a roll, and then turns into the
// ordinary back-off.
TEST_F(HeroCollisionTest, HoverboardRidesAlongAWallThatAllowsItThenBacksOff) {
  struct Case {
    const char* name;
    bool right;
    bool roll;  // rolling ends the ride early, backing off at full speed
  };
  const Case cases[] = {{"right wall", true, false},
                        {"left wall", false, false},
                        {"roll during the ride", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero({{"speedMoveBack", 10.0f}});
    BarrierInformation* wall = Train(c.right);
    wall->supportSkis = true;
    Modules::useSkis = true;
    Modules::distanceEnemy = 2;
    engine::GameObject* board = engine::Engine::Get().CreateObject("Skis", &hero_->gameObject());
    auto* sparks = board->AddComponent<PlaySparksSkis>();
    auto effect = [&](const char* name) {
      engine::GameObject* side = engine::Engine::Get().CreateObject(name, board);
      auto* particles = side->AddComponent<engine::ParticleSystem>();
      // Long enough that the effects do not run out by themselves during the checks, so a stopped
      // one was stopped by a call.
      particles->duration = 10.0f;
      return particles;
    };
    engine::ParticleSystem* sparksLeft = effect("SparksLeft");
    engine::ParticleSystem* sparksRight = effect("SparksRight");
    sparks->parLeft = &sparksLeft->gameObject();
    sparks->parRight = &sparksRight->gameObject();
    hero_->skisNow = board;
    c.right ? hero_->MoveRight(true) : hero_->MoveLeft(true);
    ASSERT_TRUE(RunUntilTouch());
    // Holds the side of the ride: 1 for a left wall, 2 for a right one, and 0 again once the ride
    // has run its course.
    EXPECT_EQ(hero_->handleJumpSkisWall, c.right ? 2 : 1);
    EXPECT_TRUE(hero_->mesStartJump);
    EXPECT_EQ(hero_->mesAniRunNow, c.right ? TypeAniRun::wallRightSkis : TypeAniRun::wallLeftSkis);
    EXPECT_EQ(sparksLeft->isPlaying(), !c.right);
    EXPECT_EQ(sparksRight->isPlaying(), c.right);
    // Stopped by hand so that a contact that wrongly began the ride again would show up as sparks
    // playing.
    sparksLeft->Stop();
    sparksRight->Stop();
    EXPECT_TRUE(hero_->stopMoveLeftRight);
    EXPECT_FALSE(hero_->mesStartBack);
    EXPECT_EQ(Modules::distanceEnemy, 2);  // no stumble
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.0f);
    // Further scrapes along the wall change nothing while riding it.
    const float top = hero_->maxHeightJump;
    Frames(2);
    // Placed at the hero's edge, 0.8 to the side of the wall, like the contacts that physics would
    // go on reporting during the ride.
    hero_->OnCollisionEnter(Contact(wall, {Pos().x + (c.right ? 0.8f : -0.8f), Pos().y + 2, 0}));
    EXPECT_FALSE(sparksLeft->isPlaying() || sparksRight->isPlaying());
    EXPECT_FLOAT_EQ(hero_->maxHeightJump, top);
    EXPECT_FALSE(hero_->mesStartBack);
    EXPECT_EQ(Modules::distanceEnemy, 2);

    // Nothing is gathered while riding; the list is filled when the back-off begins, as checked
    // below.
    EXPECT_TRUE(hero_->listCollCheck.empty());
    if (c.roll) {
      hero_->MoveDown(true);
      EXPECT_TRUE(hero_->mesStartBack);
      // Twice speedMoveBack, so 20 here. A ride that reaches its top uses half of that, 10, as the
      // other branch expects.
      EXPECT_FLOAT_EQ(hero_->speedBack, 2.0f * 10.0f);
    } else {
      ASSERT_TRUE(RunUntil([&] { return hero_->mesStartBack; }));
      EXPECT_EQ(hero_->handleJumpSkisWall, 0);
      EXPECT_NEAR(Pos().y, hero_->maxHeightJump, 1e-3f);
      EXPECT_FLOAT_EQ(hero_->speedBack, 2.0f * 10.0f * 0.5f);
    }
    // The back-off watches the obstacles around it, as every back-off does.
    ASSERT_EQ(hero_->listCollCheck.size(), 1u);
    EXPECT_EQ(hero_->listCollCheck[0].get(), &ColliderOf(wall));
    ASSERT_TRUE(RunUntil([&] { return hero_->doneBackHero; }));
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    // Riding does not use up the board, unlike a crash that it absorbs.
    EXPECT_TRUE(Modules::useSkis);
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    Reset();
  }
}

// Surrounds the hero with objects that should go and objects that should stay, then lets a crate
// run into it. The crash must cost the board and clear the way, yet leave the run going.
TEST_F(HeroCollisionTest, HoverboardSaveClearsTheWayAndUsesUpTheBoard) {
  FlatGround();
  MakeHero();
  BarrierInformation* crate = Obstacle("Crate", {0, 1.5f, 4}, kCrateSize);
  // A carriage whose whole train is cleared.
  engine::GameObject* train = engine::Engine::Get().CreateObject("Train");
  auto* trainControl = train->AddComponent<BarrierController>();
  // Set to true so that the check below can see clearing switch it off along with hiding the
  // train.
  trainControl->startNow = true;
  // Points to the train as its parent, so clearing this carriage must hide the train object and
  // stop its controller.
  Obstacle("Carriage", {5, 2, 10}, {3, 4, 10})->parentBarrier = train;
  // Close enough to be cleared by position, so it stays because of neverDestroy and not because of
  // its distance.
  BarrierInformation* platform = Obstacle("Platform", {-5, 0.5f, 8}, {3, 1, 10});
  platform->neverDestroy = true;
  // Tests the reach of the clearing: an ordinary crate this far ahead must stay.
  BarrierInformation* far = Obstacle("Far", {0, 1.5f, 120}, kCrateSize);
  ItemInformation* coin = Pickup(TypeItems::coin, {0, 1, 10});
  coin->startNow = true;
  // Lies near the coin that is cleared, so the difference between the two comes from the kind of
  // pickup.
  ItemInformation* gate = Pickup(TypeItems::nextGate, {0, 1, 14});
  engine::GameObject* effect = engine::Engine::Get().CreateObject("Sparks");
  // Starts 50 units away, so finding it at the hero's position proves that the save moved it
  // there.
  effect->transform().setPosition({0, 0, 50});
  Modules::parSkisCollider = effect;
  Modules::useSkis = true;
  Modules::distanceEnemy = 1;

  engine::Transform& track = crate->transform();
  // The condition moves the crate by 0.2 each time it is evaluated, including once more after the
  // board is gone. That is harmless, since the crate has been hidden by then.
  ASSERT_TRUE(RunUntil([&] {
    track.setPosition(track.position() - glm::vec3(0, 0, 0.2f));
    return !Modules::useSkis;
  }));
  EXPECT_EQ(hero_->typeCollider, TypeCollider::front);
  EXPECT_FALSE(crate->gameObject().activeSelf());
  EXPECT_FALSE(train->activeSelf());
  EXPECT_FALSE(trainControl->startNow);
  EXPECT_TRUE(platform->gameObject().activeSelf());
  EXPECT_TRUE(far->gameObject().activeSelf());
  EXPECT_FALSE(coin->gameObject().activeSelf());
  EXPECT_FALSE(coin->startNow);
  EXPECT_TRUE(gate->gameObject().activeSelf());
  EXPECT_NEAR(glm::length(effect->transform().position() - Pos()), 0.0f, 1e-4f);
  // Rises from 1 to 2, so the save also takes the chaser away from the hero.
  EXPECT_EQ(Modules::distanceEnemy, 2);
  EXPECT_EQ(hero_->statusHero, StatusHero::run);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

// Covers two ways of being hit on the way back: a new contact from physics, and an obstacle
// gathered at the first scrape that the hero's own check finds on top of it.
TEST_F(HeroCollisionTest, TouchingAnObstacleDuringTheBackOffIsFatal) {
  // A scrape goes through OnCollisionEnter. The collected cases move a gathered obstacle onto the
  // hero and leave it to RunBackHero to notice, with the obstacle shown or hidden.
  enum class Touch { scrape, collected, collectedHidden };
  struct Case {
    const char* name;
    Touch touch;
    bool skis;
  };
  const Case cases[] = {
      {"second scrape", Touch::scrape, false},
      {"second scrape on a hoverboard", Touch::scrape, true},
      {"into a collected obstacle", Touch::collected, false},
      {"into a collected obstacle on a hoverboard", Touch::collected, true},
      {"into a collected obstacle that is gone", Touch::collectedHidden, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero();  // backs off at 2 per second: time enough to be hit again
    BarrierInformation* train = Train(true);
    // Spans z from 10 to 14, so it does not touch the hero but is near enough to be gathered with
    // the train, which makes the count of two below.
    BarrierInformation* crate = Obstacle("Crate", {0, 1.5f, 12}, kCrateSize);
    Modules::distanceEnemy = 2;
    Modules::useSkis = c.skis;
    hero_->MoveRight(true);
    ASSERT_TRUE(RunUntilTouch());
    ASSERT_TRUE(hero_->mesStartBack);
    EXPECT_EQ(hero_->listCollCheck.size(), 2u);  // the ground is no obstacle
    Frames(3);
    ASSERT_TRUE(hero_->mesStartBack);
    // Taken while the hero is still between the lanes. It places the second touch and serves as
    // the mark for further progress.
    const float x = Pos().x;

    if (c.touch == Touch::scrape) {
      hero_->OnCollisionEnter(Contact(train, {x + 0.8f, 2, 0}));
      EXPECT_EQ(hero_->typeCollider, TypeCollider::right);
    } else {
      // The track brings the crate over the hero's feet.
      if (c.touch == Touch::collectedHidden) crate->gameObject().SetActive(false);
      // Centred at y = 1 the crate spans -0.5 to 2.5 and so covers the feet on the ground. No
      // frame runs after the move, so the call below is the one that finds it.
      crate->transform().setPosition({x, 1, 0});
      hero_->RunBackHero();
    }
    if (c.touch == Touch::collectedHidden) {
      // A hidden obstacle stays in the list but no longer counts, so the return goes on and x
      // keeps shrinking.
      EXPECT_EQ(Modules::statusGame, StatusGame::play);
      EXPECT_TRUE(hero_->mesStartBack);
      EXPECT_LT(Pos().x, x);
    } else if (c.skis) {
      EXPECT_FALSE(Modules::useSkis);
      // The train is cleared in both hoverboard rows, even when the crate was the obstacle that
      // was hit.
      EXPECT_FALSE(train->gameObject().activeSelf());
      EXPECT_EQ(Modules::statusGame, StatusGame::play);
      EXPECT_EQ(hero_->statusHero, StatusHero::run);
      EXPECT_TRUE(hero_->mesStartBack);
    } else {
      // The fall does not come from the obstacle, whose default kind gives fallA and dieBack. It
      // is not the capture either, although the first scrape had already brought the chaser close.
      EXPECT_EQ(hero_->statusHero, StatusHero::fallB);
      EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::dieBackScene);
      EXPECT_EQ(Modules::statusGame, StatusGame::over);
    }
    Reset();
  }
}

// Passes each pickup to the trigger handler by hand and checks the callback, the pickup's own
// state and the hero's position. Being taken and being hidden are separate results: the trampoline
// and the bonus road are taken but stay in view.
TEST_F(HeroCollisionTest, PickupIsTakenAndHandedOnWithItsKindAndX) {
  struct Case {
    const char* name;
    TypeItems kind;
    bool pulled;
    bool modelHidden;
    StatusGame status;
    bool taken;
    bool staysShown;
  };
  const Case cases[] = {
      {"coin", TypeItems::coin, false, false, StatusGame::play, true, false},
      {"coin pulled by the magnet", TypeItems::coin, true, false, StatusGame::play, false, true},
      {"coin already taken", TypeItems::coin, false, true, StatusGame::play, false, true},
      {"key", TypeItems::key, false, false, StatusGame::play, true, false},
      {"trampoline", TypeItems::trampoline, false, false, StatusGame::play, true, true},
      {"bonus road", TypeItems::roadBonus, false, false, StatusGame::play, true, true},
      {"challenge letter", TypeItems::challenge, false, false, StatusGame::play, true, false},
      {"coin out of play", TypeItems::coin, false, false, StatusGame::pause, false, true},
  };
  // Away from the hero's x of 0, so being carried to the pickup and staying in the lane give
  // different positions.
  const glm::vec3 at{5, 1, 0.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero();
    std::vector<std::pair<TypeItems, float>> taken;
    hero_->onRunFunctionItem = [&](TypeItems kind, float x) { taken.emplace_back(kind, x); };
    ItemInformation* item = Pickup(c.kind, at);
    item->startNow = true;
    item->pulledByMagnet = c.pulled;
    // Set on each row, though just the challenge letter may copy the text and index to the hero.
    item->valueText = "R";
    item->indexText = 2;
    // A hidden model is how a coin that was already taken looks to the handler, although its
    // trigger box is still active.
    if (c.modelHidden) item->transform().GetChild(0)->gameObject().SetActive(false);
    Modules::statusGame = c.status;
    hero_->OnTriggerEnter(ColliderOf(item));
    using Taken = std::vector<std::pair<TypeItems, float>>;
    EXPECT_EQ(taken, (c.taken ? Taken{{c.kind, at.x}} : Taken{}));
    EXPECT_EQ(item->gameObject().activeSelf(), c.staysShown);
    // Cleared exactly when the pickup is taken, even for the kinds that remain visible.
    EXPECT_EQ(item->startNow, !c.taken);
    // A trampoline or the bonus road takes the hero to where it stands.
    const bool carries = c.kind == TypeItems::trampoline || c.kind == TypeItems::roadBonus;
    EXPECT_NEAR(Pos().x, carries ? at.x : 0.0f, 1e-4f);
    EXPECT_EQ(hero_->valueChallenge, c.kind == TypeItems::challenge ? "R" : "");
    EXPECT_EQ(hero_->indexChallenge, c.kind == TypeItems::challenge ? 2 : -1);
    Reset();
  }
}

// Uses real trigger events instead of a direct call, so a coin that overlaps the hero for several
// frames must still count once.
TEST_F(HeroCollisionTest, CoinPassingThroughTheHeroIsCountedOnce) {
  for (const bool pulled : {false, true}) {
    SCOPED_TRACE(pulled ? "pulled by the magnet" : "on the track");
    FlatGround();
    MakeHero();
    int coins = 0;
    // The comparison adds 1 for a coin and 0 for another kind.
    hero_->onRunFunctionItem = [&](TypeItems kind, float) { coins += kind == TypeItems::coin; };
    ItemInformation* coin = Pickup(TypeItems::coin, {0, 1, 6});
    coin->pulledByMagnet = pulled;
    engine::Transform& track = coin->transform();
    // Thirty steps of 0.4 carry the coin 12 units, from z = 6 to -6, right through the hero.
    // Taking it merely hides it, so moving it further is still valid.
    for (int i = 0; i < 30; ++i) {
      track.setPosition(track.position() - glm::vec3(0, 0, 0.4f));
      Frames(1);
    }
    EXPECT_EQ(coins, pulled ? 0 : 1);
    EXPECT_EQ(coin->gameObject().activeSelf(), pulled);
    Reset();
  }
}

// Checks pickups that act by themselves and do not reach the item callback, which is why the count
// stays at zero to the end.
TEST_F(HeroCollisionTest, GateTurnsTheCameraAndTunnelsGateTheHoverbike) {
  FlatGround();
  MakeHero();
  std::vector<std::pair<engine::GameObject*, float>> targets;
  int taken = 0;
  hero_->onCameraTarget = [&](engine::GameObject* target, float time) {
    targets.emplace_back(target, time);
  };
  hero_->onRunFunctionItem = [&](TypeItems, float) { ++taken; };
  using Targets = std::vector<std::pair<engine::GameObject*, float>>;

  // Pickups ahead of the hero, so only the calls below reach it.
  const glm::vec3 ahead{0, 1, 20};
  // A gate with nothing to look at does nothing.
  ItemInformation* blind = Pickup(TypeItems::nextGate, ahead);
  hero_->OnTriggerEnter(ColliderOf(blind));
  EXPECT_EQ(targets, Targets{});
  EXPECT_FALSE(hero_->itemCamera);
  EXPECT_TRUE(blind->gameObject().activeSelf());

  engine::GameObject* segment = engine::Engine::Get().CreateObject("Segment");
  ItemInformation* gate = Pickup(TypeItems::nextGate, ahead);
  // Hung under a segment so that the release from its parent can be seen when the gate is taken.
  gate->transform().SetParent(&segment->transform());
  engine::GameObject* view = engine::Engine::Get().CreateObject("View", segment);
  gate->pointFllow = view;
  // A weak reference, because the gate is destroyed when the camera returns. The plain pointer
  // must not be used after those frames.
  const engine::Weak<engine::GameObject> gateObject(&gate->gameObject());
  hero_->OnTriggerEnter(ColliderOf(gate));
  EXPECT_EQ(targets, (Targets{{view, 0.5f}}));
  EXPECT_EQ(hero_->itemCamera.get(), gateObject.get());
  EXPECT_EQ(gate->transform().parent(), nullptr);  // stays put while the segment moves on
  EXPECT_TRUE(gateObject->activeSelf());
  // With a step of about 0.02 s this is 1.9 s, just short of the return. The ten frames after it
  // bring the total to 2.1 s.
  Frames(95);
  EXPECT_EQ(targets.size(), 1u);
  Frames(10);  // back on the hero after 2 s, and the gate is gone
  // The second entry, with no target and a time of -1, is how the camera is told to go back to the
  // hero.
  EXPECT_EQ(targets, (Targets{{view, 0.5f}, {nullptr, -1.0f}}));
  EXPECT_FALSE(hero_->itemCamera);
  EXPECT_FALSE(gateObject);

  ItemInformation* into = Pickup(TypeItems::startTunner, ahead);
  ItemInformation* out = Pickup(TypeItems::endTunner, ahead);
  hero_->OnTriggerEnter(ColliderOf(into));
  EXPECT_FALSE(Modules::allowUseHoverbike);
  hero_->OnTriggerEnter(ColliderOf(out));
  EXPECT_TRUE(Modules::allowUseHoverbike);
  EXPECT_TRUE(into->gameObject().activeSelf());
  EXPECT_TRUE(out->gameObject().activeSelf());
  EXPECT_EQ(taken, 0);
}

// The outcomes differ by what is overhead: open sky grants the hoverbike, a roof on the Obstacle
// layer refuses it, and another roof leaves the earlier answer in place. During the guide, on the
// bonus road and out of play the value stays as it was.
TEST_F(HeroCollisionTest, CeilingProbeAllowsTheHoverbikeOnlyUnderOpenSky) {
  struct Case {
    const char* name;
    const char* roof;  // layer of a roof above the hero, or none
    bool allowed;      // before the probe
    bool guide;
    bool bonus;
    StatusGame status;
    bool after;
  };
  const Case cases[] = {
      {"open sky", nullptr, false, false, false, StatusGame::play, true},
      {"plain roof, was refused", "Default", false, false, false, StatusGame::play, false},
      {"plain roof, was allowed", "Default", true, false, false, StatusGame::play, true},
      {"tunnel roof", "Obstacle", true, false, false, StatusGame::play, false},
      {"tunnel roof during the guide", "Obstacle", true, true, false, StatusGame::play, true},
      {"tunnel roof on the bonus road", "Obstacle", true, false, true, StatusGame::play, true},
      {"open sky out of play", nullptr, false, false, false, StatusGame::pause, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero();
    // The underside is at y = 10.5, and the roof reaches 15 units to each side, so a probe
    // straight up from the hero meets it.
    if (c.roof) Box("Roof", c.roof, {0, 11, 0}, {30, 1, 30});
    Modules::allowUseHoverbike = c.allowed;
    if (c.guide) Modules::gameGuide = "YES";
    Modules::useBonus = c.bonus;
    Modules::statusGame = c.status;
    hero_->CheckCeintBlock();
    EXPECT_EQ(Modules::allowUseHoverbike, c.after);
    Reset();
  }
  // A run probes every half second by itself.
  FlatGround();
  MakeHero();
  Box("Roof", "Obstacle", {0, 11, 0}, {30, 1, 30});
  hero_->ReStart();
  // About 0.4 s, before the first probe, so the hoverbike is still allowed under the roof. Ten
  // more frames pass the half second and the answer changes.
  Frames(20);
  EXPECT_TRUE(Modules::allowUseHoverbike);
  Frames(10);
  EXPECT_FALSE(Modules::allowUseHoverbike);
}

// The track's edge: a wall beside each outer lane, end to end along the segments.
TEST_F(HeroCollisionTest, OutwardSwipeFromAnOuterLaneScrapesTheSideWallEvenWhereSegmentsJoin) {
  struct Case {
    const char* name;
    bool left;
    bool join;  // two walls meeting at the hero's depth, as at the end of a segment
  };
  // The joined rows put the seam right beside the hero, where a touch could be mistaken for one on
  // a wall's end and so for a head-on crash.
  const Case cases[] = {{"left wall", true, false},
                        {"right wall", false, false},
                        {"left walls meeting", true, true},
                        {"right walls meeting", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatGround();
    MakeHero({{"speedMoveBack", 10.0f}});
    // The walls are 1 thick, so the face towards the track is at 7.5 on either side.
    const float x = c.left ? -8.0f : 8.0f;
    std::vector<BarrierInformation*> walls;
    for (const float z : c.join ? std::vector<float>{-10.0f, 10.0f} : std::vector<float>{0.0f}) {
      // Joined walls are 20 long and centred at z = -10 and 10, so they meet at z = 0. A single
      // wall is 40 long and covers the same stretch.
      BarrierInformation* wall = Obstacle("Wall", {x, 13, z}, {1, 26, c.join ? 20.0f : 40.0f});
      (c.left ? wall->isWallLeft : wall->isWallRight) = true;
      wall->neverDestroy = true;
      walls.push_back(wall);
    }
    c.left ? hero_->MoveLeft(true) : hero_->MoveRight(true);
    // The first swipe has to finish in the outer lane, so that the next one starts at x = 5 or -5
    // and leads off the track.
    ASSERT_TRUE(RunUntil([&] { return hero_->doneMoveLeftRight; }));
    const float lane = c.left ? -5.0f : 5.0f;
    ASSERT_FLOAT_EQ(Pos().x, lane);
    Modules::distanceEnemy = 2;
    Modules::speedSlowCollider = 0.5f;
    c.left ? hero_->MoveLeft(true) : hero_->MoveRight(true);
    ASSERT_TRUE(RunUntilTouch());
    EXPECT_EQ(hero_->typeCollider, c.left ? TypeCollider::left : TypeCollider::right);
    EXPECT_EQ(Modules::statusGame, StatusGame::play);  // a stumble, not a crash
    EXPECT_EQ(Modules::distanceEnemy, 1);
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 0.5f);
    EXPECT_TRUE(hero_->mesStartBack);
    // The wall's face at 7.5 less the hero's reach of 0.8 gives 6.7, with 0.01 allowed for the
    // contact.
    EXPECT_LT(std::abs(Pos().x), 7.5f - 0.8f + 0.01f);  // stopped at the wall
    ASSERT_TRUE(RunUntil([&] { return hero_->doneBackHero; }));
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    EXPECT_FLOAT_EQ(Pos().x, lane);
    // The hero belongs to the outer lane again, -1 on the left or 1 on the right, and has not been
    // sent to the middle.
    EXPECT_EQ(hero_->numberLaneOld, c.left ? -1 : 1);
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.0f);
    Reset();
  }
}

// Lets physics report both the arrival on the patch and the departure from it, because the speed
// must come back by itself once the hero is off.
TEST_F(HeroCollisionTest, SlipperyPatchSlowsTheWorldOnlyWhileTheHeroIsOnIt) {
  FlatGround();
  MakeHero();
  // Lets the hero step up onto the patch, whose top is at 0.3, instead of being stopped by its
  // front edge.
  hero_->gameObject().GetComponent<engine::Rigidbody>()->stepOffset = 1.0f;
  BarrierInformation* patch = Obstacle("Patch", {0, 0.15f, 8}, {4.2f, 0.3f, 6});
  patch->typeBarrier = TypeBarrier::slowSpeed;
  Modules::distanceEnemy = 2;
  Modules::speedSlowCollider = 0.5f;
  // The track carries the patch under the hero and on past it; nobody touches the screen.
  bool slowed = false;
  for (int i = 0; i < 100; ++i) {
    patch->transform().localPosition.z -= 0.3f;
    Frames(1);
    // Remembers a slowdown from any frame, since the speed may already be back to normal when the
    // loop ends.
    slowed = slowed || Modules::speedAddMoreUse < 1.0f;
    // From z = 8 in steps of 0.3 this is reached after 44 frames, at about -5.2. The patch reaches
    // 3 units from its centre, so its far edge is then at about -2.2, behind the hero.
    if (patch->transform().position().z < -5.0f) break;
  }
  EXPECT_TRUE(slowed);
  EXPECT_EQ(hero_->typeCollider, TypeCollider::slower);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  // Gives the hero time to notice that it has left the patch before the speed is checked.
  Frames(2);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.0f);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

}  // namespace
