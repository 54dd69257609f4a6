/*
 * Drives the physics world in fixed steps and checks falling, contacts, triggers, sleep, rays and
 * overlaps. Box builds an object with a collider and a ContactLog, which adds what that object
 * hears to the fixture's log_; Steps then runs one frame per physics step. The tests compare
 * positions, velocities and often the exact order of the log, in which the object created first
 * hears first. Table-driven tests that step the world call Restart before each case, which ends
 * the life of the objects made earlier. Ray and overlap queries need no step beforehand.
 */
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Template.h"

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::Collision;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::Rigidbody;

// The same length as the engine's fixed step, so that counting frames is the same as counting
// physics steps.
constexpr float kStep = 0.02f;
constexpr unsigned kAll = PhysicsWorld::kAllLayers;

// Notes each physics event its object hears as "self event other".
class ContactLog : public engine::Component {
 public:
  // Keeps a reference, so the vector must outlive the events this component hears. The fixture's
  // log_ does, because TearDown resets the engine while it still exists.
  explicit ContactLog(std::vector<std::string>& log) : log_(log) {}
  void OnCollisionEnter(const Collision& collision) override {
    Note("enter", *collision.gameObject);
    lastEnter = collision;
  }
  void OnCollisionExit(const Collision& collision) override { Note("exit", *collision.gameObject); }
  void OnTriggerEnter(BoxCollider& other) override { Note("trigger", other.gameObject()); }

  // A copy of the last contact begun, kept so that tests can look at its point and normal after
  // the step. Its pointers are of use only while the other object lives.
  Collision lastEnter;

 private:
  void Note(const char* event, const GameObject& other) {
    log_.push_back(gameObject().name() + " " + event + " " + other.name());
  }
  std::vector<std::string>& log_;
};

// The default tolerance suits values computed in a step or two; tests of a box that has come to
// rest pass the looser 1e-3.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PhysicsTest : public EngineTest {
 protected:
  static PhysicsWorld& physics() { return engine::physics(); }

  // A unit box (or the given size) that logs what it hears into log_.
  GameObject* Box(std::string name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                  GameObject* parent = nullptr) {
    GameObject* object = Make(std::move(name), parent);
    // This is a local position: with a parent given, the box ends up relative to that parent.
    object->transform().localPosition = position;
    object->AddComponent<BoxCollider>()->size = size;
    object->AddComponent<ContactLog>(log_);
    return object;
  }
  static Rigidbody* Dynamic(GameObject* object) { return object->AddComponent<Rigidbody>(); }
  // The tests move such a body by writing its transform. It can push dynamic bodies, but is not
  // pushed itself and does not fall.
  static Rigidbody* Kinematic(GameObject* object) {
    auto* body = object->AddComponent<Rigidbody>();
    body->isKinematic = true;
    return body;
  }
  static BoxCollider* Collider(GameObject* object) { return object->GetComponent<BoxCollider>(); }
  static glm::vec3 Position(GameObject* object) { return object->transform().position(); }
  static void Steps(int count) { RunFrames(count, kStep); }

  // Moves an object by code in equal steps, one physics step each.
  static void Slide(GameObject* object, glm::vec3 by, int steps) {
    for (int i = 0; i < steps; ++i) {
      // Small moves let the steps see contacts on the way. Sliding by 6 in 24 steps moves 0.25 at
      // a time, so a unit box cannot jump over another one.
      object->transform().localPosition += by / static_cast<float>(steps);
      Steps(1);
    }
  }

  // The engine goes first, because destroying the old scene may still write events into log_;
  // clearing afterwards gives the next case an empty log.
  void Restart() {
    engine::Engine::Reset();
    log_.clear();
  }
};

TEST_F(PhysicsTest, BoxFallsLandsOnTheFloorAndSleeps) {
  GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});  // top at y = 0
  GameObject* box = Box("box", {0, 2, 0});
  Rigidbody* body = Dynamic(box);

  Steps(10);
  // Ten steps are 0.2 s, so gravity alone gives -1.962. The box starts with 1.5 of air below it
  // and has not reached the floor yet.
  EXPECT_NEAR(body->velocity().y, -9.81f * 10 * kStep, 1e-4f);
  EXPECT_LT(Position(box).y, 2.0f);
  EXPECT_TRUE(log_.empty());

  Steps(100);
  ExpectNear(Position(box), {0, 0.5f, 0}, 1e-3f);
  EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(body->IsSleeping());
  // Both sides hear the contact. The normal each one gets points from the other object towards
  // itself: up for the box, down for the floor.
  EXPECT_EQ(log_, (std::vector<std::string>{"floor enter box", "box enter floor"}));
  ExpectNear(box->GetComponent<ContactLog>()->lastEnter.normal, {0, 1, 0});
  ExpectNear(floor->GetComponent<ContactLog>()->lastEnter.normal, {0, -1, 0});

  // Asleep, it stays exactly where it is and keeps its contact.
  const glm::vec3 rest = Position(box);
  Steps(50);
  // Compared without tolerance, since a sleeping body must not drift even by a rounding error.
  EXPECT_EQ(Position(box), rest);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(PhysicsTest, SleepingBoxWakesWhenDisturbed) {
  struct Case {
    const char* name;
    std::function<void(GameObject* box, GameObject* floor, Rigidbody* body)> disturb;
    std::function<void(GameObject* box)> check;
  };
  const Case cases[] = {
      {"velocity added",
       [](GameObject*, GameObject*, Rigidbody* body) {
         body->AddVelocity({2, 0, 0});
       },
       [](GameObject* box) { EXPECT_GT(Position(box).x, 0.1f); }},
      {"pushed by a kinematic box",
       [this](GameObject*, GameObject*, Rigidbody*) {
         Kinematic(Box("pusher", {-1.5f, 0.5f, 0}));
         // The pusher's right face travels from x = -1 to x = 0. The box's left face starts at
         // -0.5, so it is carried to 0 and the centre ends at 0.5.
         Slide(world().Find("pusher"), {1, 0, 0}, 5);
       },
       [](GameObject* box) { EXPECT_NEAR(Position(box).x, 0.5f, 1e-3f); }},
      {"floor taken away",
       [](GameObject*, GameObject* floor, Rigidbody*) { floor->SetActive(false); },
       [](GameObject* box) { EXPECT_LT(Position(box).y, 0.49f); }},
      // Along the floor, so no contact begins or ends.
      {"moved by code",
       [](GameObject* box, GameObject*, Rigidbody*) { box->transform().localPosition.x = 2.0f; },
       [](GameObject* box) {
         ExpectNear(Position(box), {2, 0.5f, 0}, 1e-3f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* box = Box("box", {0, 0.5f, 0});
    Rigidbody* body = Dynamic(box);
    Steps(40);
    // Without this precondition the check for being awake below would prove nothing.
    ASSERT_TRUE(body->IsSleeping());
    c.disturb(box, floor, body);
    Steps(5);
    EXPECT_FALSE(body->IsSleeping());
    c.check(box);
  }
}

TEST_F(PhysicsTest, PenetrationIsResolvedAlongTheAxisOfLeastOverlap) {
  // A 2x2x2 block spans -1..1 on every axis; the unit box starts sunk into it and moves one step.
  struct Case {
    const char* name;
    glm::vec3 start;
    glm::vec3 velocity;
    glm::vec3 expectedPosition;
    glm::vec3 expectedVelocity;
    bool kinematic;
  };
  // Landing on top, traced: one step moves the box to (0.02, 1.38, 0). The half sizes add up to
  // 1.5, so the overlap is 0.12 on y and 1.48 on x. The smaller one is resolved, lifting the box
  // to y = 1.5; the speed on y is stopped and the speed of 1 on x is kept. In the case shallower
  // on y the overlaps are 0.2 on x and 0.05 on y.
  const Case cases[] = {
      {"landing on top", {0, 1.4f, 0}, {1, -1, 0}, {0.02f, 1.5f, 0}, {1, 0, 0}, false},
      {"running into a side",
       {-1.4f, 0.3f, 0},
       {1, 0.5f, 0},
       {-1.5f, 0.31f, 0},
       {0, 0.5f, 0},
       false},
      {"running into the front", {0, 0, 1.45f}, {0, 0, -1}, {0, 0, 1.5f}, {0, 0, 0}, false},
      {"shallower on y than on x",
       {-1.3f, 1.45f, 0},
       {0, 0, 0},
       {-1.3f, 1.5f, 0},
       {0, 0, 0},
       false},
      {"sinking into the bottom", {0.2f, -1.4f, 0}, {0, 1, 0}, {0.2f, -1.5f, 0}, {0, 0, 0}, false},
      {"kinematic stays put", {0, 1.4f, 0}, {1, -1, 0}, {0, 1.4f, 0}, {1, -1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Box("block", {0, 0, 0}, {2, 2, 2});
    GameObject* box = Box("box", c.start);
    Rigidbody* body = Dynamic(box);
    body->isKinematic = c.kinematic;
    // Gravity is off for the dynamic cases, so the expected values follow from the given velocity
    // and the push out of the block alone.
    body->useGravity = c.kinematic;  // a kinematic body ignores gravity anyway
    // In the kinematic case the velocity is stored and can be read back, but it must not move the
    // box.
    body->setVelocity(c.velocity);
    Steps(1);
    ExpectNear(Position(box), c.expectedPosition);
    ExpectNear(body->velocity(), c.expectedVelocity);
    EXPECT_EQ(Count("box enter block"), 1);
  }
}

TEST_F(PhysicsTest, SlidingAcrossTilesAndOffTheEdgeEntersAndExitsOnceEach) {
  // The tile ahead comes first in creation order, and the box crosses onto it by less than
  // gravity sinks it in one step: the side of that tile is the smallest overlap it ever has.
  Box("tileB", {1, -0.5f, 0}, {2, 1, 4});   // x from 0 to 2
  Box("tileA", {-1, -0.5f, 0}, {2, 1, 4});  // x from -2 to 0
  // The right face starts at -0.478 and advances 0.04 a step, so after 12 steps it is 0.002 past
  // the seam at x = 0. One step of gravity sinks the box by 9.81 * 0.02 * 0.02, about 0.0039.
  // Taken alone, the overlap with tileB would therefore point sideways and stop the box.
  GameObject* box = Box("box", {-0.978f, 0.5f, 0});
  Rigidbody* body = Dynamic(box);
  body->setVelocity({2, 0, 0});
  // Every component of the object hears, a disabled one too.
  std::vector<std::string> second;
  // A separate vector keeps the events of this component apart from those of the one Box added.
  box->AddComponent<ContactLog>(second)->setEnabled(false);

  Steps(125);
  // tileB is entered before tileA is left, because the box straddles the seam for a while. Within
  // each pair the tile hears first, being the older object.
  EXPECT_EQ(log_, (std::vector<std::string>{"tileA enter box", "box enter tileA", "tileB enter box",
                                            "box enter tileB", "tileA exit box", "box exit tileA",
                                            "tileB exit box", "box exit tileB"}));
  EXPECT_EQ(second, (std::vector<std::string>{"box enter tileA", "box enter tileB",
                                              "box exit tileA", "box exit tileB"}));
  // Only the component into the floor was ever stopped: the seam did not catch the box.
  EXPECT_FLOAT_EQ(body->velocity().x, 2.0f);
  // 125 steps are 2.5 s, so the box covers 5 units and ends near x = 4.02. That is past tileB's
  // edge at 2, which is why it is falling and awake below.
  EXPECT_NEAR(Position(box).x, -0.978f + 2.0f * 125 * kStep, 1e-3f);
  EXPECT_LT(Position(box).y, -1.0f);
  EXPECT_FALSE(body->IsSleeping());
}

TEST_F(PhysicsTest, AnObjectNeverTouchesItsOwnDescendants) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* hero = Box("hero", {0, 2, 0});
  Dynamic(hero);
  Box("shield", {0.2f, 0, 0}, glm::vec3(1.0f), hero);  // solid, sunk into its parent
  // The magnet reaches 1.5 below the hero's centre, so it meets the floor while the hero is still
  // at y = 1.5. The hero lands at 0.5, which puts the floor's trigger events before its contact
  // events in the log.
  GameObject* magnet = Box("magnet", {0, 0, 0}, glm::vec3(3.0f), hero);
  Collider(magnet)->isTrigger = true;
  Kinematic(magnet);

  Steps(100);
  // The hero comes to rest as it would without children: neither the shield sunk into it nor the
  // magnet around it pushes it.
  ExpectNear(Position(hero), {0, 0.5f, 0}, 1e-3f);
  // Siblings are separate objects: the shield is in the magnet, from the first step.
  EXPECT_EQ(log_, (std::vector<std::string>{"shield trigger magnet", "magnet trigger shield",
                                            "floor trigger magnet", "magnet trigger floor",
                                            "floor enter hero", "hero enter floor"}));
}

TEST_F(PhysicsTest, WhichPairsTouch) {
  enum Kind { kNone, kSolid, kTrigger };
  struct Case {
    const char* name;
    bool moverBody;  // kinematic
    bool restBody;   // kinematic
    bool moverTrigger;
    bool restTrigger;
    bool ignoreLayers;
    Kind expected;
  };
  // A pair counts when at least one side has a body, kinematic ones included, and the layers do
  // not ignore each other. A trigger on either side then turns the contact into a trigger event.
  const Case cases[] = {
      {"static and static", false, false, false, false, false, kNone},
      {"kinematic and static", true, false, false, false, false, kSolid},
      {"static and kinematic", false, true, false, false, false, kSolid},
      {"kinematic and kinematic", true, true, false, false, false, kSolid},
      {"trigger and static, no body", false, false, true, false, false, kNone},
      {"kinematic through a trigger", true, false, false, true, false, kTrigger},
      {"kinematic trigger and static", true, false, true, false, false, kTrigger},
      {"trigger and trigger", true, false, true, true, false, kTrigger},
      {"layers that ignore each other", true, false, false, false, true, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    GameObject* mover = Box("mover", {-3, 0, 0});
    GameObject* rest = Box("rest", {0, 0, 0});
    if (c.moverBody) Kinematic(mover);
    if (c.restBody) Kinematic(rest);
    Collider(mover)->isTrigger = c.moverTrigger;
    Collider(rest)->isTrigger = c.restTrigger;
    if (c.ignoreLayers) {
      mover->setLayer(8);
      rest->setLayer(9);
      physics().IgnoreLayerCollision(8, 9);
    }
    // The mover goes from x = -3 to 3, right through the resting box, so a contact has to begin
    // and also end.
    Slide(mover, {6, 0, 0}, 24);
    std::vector<std::string> expected;
    if (c.expected == kSolid) {
      expected = {"mover enter rest", "rest enter mover", "mover exit rest", "rest exit mover"};
    } else if (c.expected == kTrigger) {
      // ContactLog notes when a trigger overlap starts and not when it ends, so there are two
      // entries instead of four.
      expected = {"mover trigger rest", "rest trigger mover"};
    }
    EXPECT_EQ(log_, expected);
    EXPECT_FLOAT_EQ(Position(rest).x, 0.0f);  // nothing here is ever pushed
  }
}

TEST_F(PhysicsTest, TriggerFiresOncePerOverlapStartAndNeverPushes) {
  GameObject* coin = Box("coin", {0, 0, 0});
  Collider(coin)->isTrigger = true;
  GameObject* hero = Box("hero", {-3, 0, 0});
  Kinematic(hero);

  Slide(hero, {3, 0, 0}, 12);  // ends inside the coin, staying there for a while
  // Ten more steps inside the coin must add nothing: the event belongs to the start of an overlap,
  // not to its duration.
  Steps(10);
  EXPECT_EQ(log_, (std::vector<std::string>{"coin trigger hero", "hero trigger coin"}));
  // Leaving and returning makes a new overlap, which brings both counts to two.
  Slide(hero, {-3, 0, 0}, 12);
  Slide(hero, {3, 0, 0}, 12);
  EXPECT_EQ(Count("hero trigger coin"), 2);
  EXPECT_EQ(Count("coin trigger hero"), 2);

  // A falling box drops straight through a trigger volume.
  GameObject* faller = Box("faller", {10, 3, 0});
  Dynamic(faller);
  GameObject* zone = Box("zone", {10, 0, 0}, {4, 1, 4});
  Collider(zone)->isTrigger = true;
  Steps(60);
  // In 1.2 s the box falls about 7 units, from 3 to around -4. The zone's lower face is at -0.5,
  // so a box held by the zone would fail here.
  EXPECT_LT(Position(faller).y, -2.0f);
  EXPECT_EQ(Count("faller trigger zone"), 1);
}

TEST_F(PhysicsTest, LayerMatrixLetsABoxFallThroughAFloor) {
  GameObject* glass = Box("glass", {0, -0.5f, 0}, {10, 1, 10});
  glass->setLayer(9);
  Box("ground", {0, -5.5f, 0}, {10, 1, 10});
  GameObject* box = Box("box", {0, 1, 0});
  box->setLayer(8);
  Dynamic(box);
  physics().IgnoreLayerCollision(8, 9);
  // Set as (8, 9) and asked as (9, 8): the order of the two layers does not matter. Other pairs
  // with layer 8 keep colliding, which is what lets the ground stop the box.
  EXPECT_TRUE(physics().GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(8, 8));
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(8, 0));

  Steps(100);
  // The top of the ground is at -5, so a unit box rests with its centre at -4.5. The glass, with
  // its top at 0, has let it pass without an event.
  EXPECT_NEAR(Position(box).y, -4.5f, 1e-3f);
  EXPECT_EQ(log_, (std::vector<std::string>{"ground enter box", "box enter ground"}));

  physics().IgnoreLayerCollision(8, 9, false);
  EXPECT_FALSE(physics().GetIgnoreLayerCollision(8, 9));
}

TEST_F(PhysicsTest, ColliderTakenOutOfTheWorldEndsItsContact) {
  struct Case {
    const char* name;
    std::function<void(GameObject* floor)> takeOut;
    std::function<void(GameObject* floor)> putBack;  // null: gone for good
    float frame;     // the frame that follows: a short one has no physics step
    int floorHears;  // an object being destroyed or hidden hears nothing
  };
  // floorHears is 1 where the floor object itself stays active and loses just its collider, and 0
  // where the object or its parent is hidden or destroyed. The hero hears its exit in all seven
  // cases.
  const Case cases[] = {
      {"collider disabled", [](GameObject* f) { Collider(f)->setEnabled(false); },
       [](GameObject* f) { Collider(f)->setEnabled(true); }, kStep, 1},
      {"object inactive", [](GameObject* f) { f->SetActive(false); },
       [](GameObject* f) { f->SetActive(true); }, kStep, 0},
      {"parent inactive",
       [](GameObject* f) { f->transform().parent()->gameObject().SetActive(false); },
       [](GameObject* f) { f->transform().parent()->gameObject().SetActive(true); }, kStep, 0},
      {"destroyed, a step sees it", [](GameObject* f) { engine::Destroy(f); }, nullptr, kStep, 0},
      {"destroyed between steps", [](GameObject* f) { engine::Destroy(f); }, nullptr, 0.001f, 0},
      {"parent destroyed between steps",
       [](GameObject* f) { engine::Destroy(&f->transform().parent()->gameObject()); }, nullptr,
       0.001f, 0},
      {"collider destroyed between steps", [](GameObject* f) { engine::Destroy(Collider(f)); },
       nullptr, 0.001f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The floor needs a parent so that the cases that hide or destroy the parent have something to
    // act on.
    GameObject* track = Make("track");
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10}, track);
    // The hero's lower face lies at y = 0, level with the floor's top. Faces that just touch count
    // as a contact, so the hero enters without sinking in.
    GameObject* hero = Box("hero", {0, 0.5f, 0});
    Kinematic(hero);
    Steps(3);
    ASSERT_EQ(Count("hero enter floor"), 1);

    c.takeOut(floor);
    // This frame carries out a pending Destroy. At 0.001 s it runs no physics step, so the steps
    // after it find the floor already gone, and the hero must still hear exactly one exit.
    world().Tick(c.frame);
    Steps(3);
    EXPECT_EQ(Count("hero exit floor"), 1);
    EXPECT_EQ(Count("floor exit hero"), c.floorHears);
    EXPECT_EQ(Count("hero enter floor"), 1);
    if (!c.putBack) continue;
    c.putBack(floor);
    Steps(3);
    // Putting the floor back starts a new contact, so the hero hears a second entry though it has
    // not moved.
    EXPECT_EQ(Count("hero enter floor"), 2);
  }
}

TEST_F(PhysicsTest, DisabledColliderNeverTouches) {
  GameObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Collider(floor)->setEnabled(false);
  GameObject* box = Box("box", {0, 0.5f, 0});
  Dynamic(box);
  // The box starts level with the disabled floor, so even the first step would log a contact if
  // that collider still counted.
  Steps(20);
  EXPECT_TRUE(log_.empty());
  EXPECT_LT(Position(box).y, 0.0f);
}

TEST_F(PhysicsTest, ContactPointIsInWorldSpaceInsideBothBoxes) {
  GameObject* track = Make("track");
  GameObject* floor = Box("floor", {0, -0.5f, 0}, {4, 1, 4}, track);
  // Moving the parent puts the floor at (100, -0.5, 50) in the world while its local position
  // stays near the origin, so a point worked out in local space would be far off.
  track->transform().localPosition = {100, 0, 50};
  GameObject* hero = Box("hero", {100.5f, 0.4f, 50.25f});  // sunk 0.1 into the floor
  Rigidbody* heroBody = Kinematic(hero);
  Steps(1);

  const Collision& heard = hero->GetComponent<ContactLog>()->lastEnter;
  ASSERT_EQ(heard.collider, Collider(floor));
  EXPECT_EQ(heard.gameObject, floor);
  EXPECT_EQ(heard.rigidbody, nullptr);
  // The point is the middle of the overlap. On y the floor ends at 0 and the hero begins at -0.1,
  // which gives -0.05; on x and z the hero lies wholly within the floor, so its own centre is the
  // middle.
  ExpectNear(heard.point, {100.5f, -0.05f, 50.25f});
  ExpectNear(heard.normal, {0, 1, 0});
  for (GameObject* object : {floor, hero}) {
    // A copy of the bounds, widened slightly so that rounding cannot put the point just outside a
    // face.
    engine::Bounds box = Collider(object)->bounds();
    box.min -= 1e-4f;
    box.max += 1e-4f;
    EXPECT_TRUE(box.Contains(heard.point)) << object->name();
  }
  const Collision& floorHeard = floor->GetComponent<ContactLog>()->lastEnter;
  EXPECT_EQ(floorHeard.rigidbody, heroBody);
  ExpectNear(floorHeard.point, heard.point);
  ExpectNear(floorHeard.normal, {0, -1, 0});
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHit) {
  Box("near", {0, 0, 5});
  Box("far", {0, 0, 10})->setLayer(8);
  Collider(Box("gate", {0, 0, 2}))->isTrigger = true;
  Box("behind", {0, 0, -5});
  Box("aside", {3, 0, 5});
  Collider(Box("off", {0, 0, 7}))->setEnabled(false);

  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    unsigned mask;
    bool includeTriggers;
    const char* expected;  // null: no hit
    float distance;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Distances run to the face the ray enters: the box at z = 5 is half a unit deep, hence 4.5. A
  // direction of length 3 gives the same 4.5, so distances are in world units. A ray that starts
  // inside a box passes over that box and goes on to the next, 10 - 0.5 - 5 = 4.5 away.
  const Case cases[] = {
      {"nearest solid box", {0, 0, 0}, {0, 0, 1}, inf, kAll, false, "near", 4.5f},
      {"direction need not be unit", {0, 0, 0}, {0, 0, 3}, inf, kAll, false, "near", 4.5f},
      {"layer mask", {0, 0, 0}, {0, 0, 1}, inf, ~engine::Layers::Mask(0), false, "far", 9.5f},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, kAll, false, nullptr, 0},
      {"triggers when asked", {0, 0, 0}, {0, 0, 1}, inf, kAll, true, "gate", 1.5f},
      {"starting inside a box", {0, 0, 5}, {0, 0, 1}, inf, kAll, false, "far", 4.5f},
      {"backwards", {0, 0, 0}, {0, 0, -1}, inf, kAll, false, "behind", 4.5f},
      {"passing beside", {1.2f, 0, 0}, {0, 0, 1}, inf, kAll, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RaycastHit hit;
    const bool found =
        physics().Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit, c.includeTriggers);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_FLOAT_EQ(hit.distance, c.distance);
    // The table's rays run along z, so the sign of z is enough to derive the hit point and the
    // normal, which faces back towards the origin.
    const float toward = c.direction.z > 0 ? 1.0f : -1.0f;
    ExpectNear(hit.point, c.origin + glm::vec3(0, 0, toward * c.distance));
    ExpectNear(hit.normal, {0, 0, -toward});
  }

  // The hits come back by distance, not in creation order, in which "behind" would be last. The
  // trigger and the disabled box are left out. The farthest hit is at 20 + 9.5 = 29.5.
  const auto all = physics().RaycastAll({0, 0, -20}, {0, 0, 1}, inf, kAll);
  std::vector<std::string> names;
  for (const auto& hit : all) names.push_back(hit.collider->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"behind", "near", "far"}));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_FLOAT_EQ(all[2].distance, 29.5f);

  // A hit normal is that of the face the ray enters.
  engine::RaycastHit down;
  ASSERT_TRUE(physics().Raycast({0, 5, 5}, {0, -1, 0}, inf, kAll, down));
  EXPECT_EQ(down.collider->gameObject().name(), "near");
  ExpectNear(down.point, {0, 0.5f, 5});
  ExpectNear(down.normal, {0, 1, 0});
}

// Colliders hidden and shown again, in any order, still answer in creation order, and a box
// falling onto them hears them in that order.
TEST_F(PhysicsTest, CollidersShownAgainKeepCreationOrder) {
  GameObject* holder = Make("holder");
  BoxCollider* a = Collider(Box("a", {0, 0, 0}, {4, 1, 4}, holder));
  BoxCollider* b = Collider(Box("b", {0, 0, 0}, {4, 1, 4}));
  BoxCollider* c = Collider(Box("c", {0, 0, 0}, {4, 1, 4}));
  using List = std::vector<BoxCollider*>;
  List reused;
  // Asks both forms of OverlapSphere and requires the same answer. The reused list still holds the
  // previous result, so equality also shows that old entries are replaced and not appended to.
  auto near = [&] {
    const List fresh = physics().OverlapSphere({0, 0, 0}, 0.4f, kAll);
    EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.4f, kAll, reused), fresh.size());
    EXPECT_EQ(reused, fresh);
    return fresh;
  };
  EXPECT_EQ(near(), (List{a, b, c}));

  holder->SetActive(false);
  c->setEnabled(false);
  EXPECT_EQ(near(), List{b});
  RunFrames(2, kStep);
  // The two come back in the order c, a, so a list kept by time of return would read b, c, a.
  c->setEnabled(true);
  holder->SetActive(true);
  EXPECT_EQ(near(), (List{a, b, c}));
  engine::RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, kAll, hit));
  EXPECT_EQ(hit.collider, a);  // the tie goes to the earliest

  // A collider made while others are hidden renumbers the list; the step still finds all.
  b->setEnabled(false);
  RunFrames(1, kStep);
  BoxCollider* d = Collider(Box("d", {0, 0, 0}, {4, 1, 4}));
  b->setEnabled(true);
  EXPECT_EQ(near(), (List{a, b, c, d}));
  // The four boxes fill the same space, so the falling box reaches them in the same step and
  // creation order alone decides who hears first.
  GameObject* faller = Box("faller", {0, 1.2f, 0});
  Dynamic(faller);
  log_.clear();
  RunFrames(30, kStep);
  EXPECT_EQ(log_, (std::vector<std::string>{"a enter faller", "faller enter a", "b enter faller",
                                            "faller enter b", "c enter faller", "faller enter c",
                                            "d enter faller", "faller enter d"}));

  engine::Destroy(c);
  // Destroy takes effect in a frame, so one has to run before the collider leaves the list.
  RunFrames(1, kStep);
  EXPECT_EQ(near(), (List{a, b, d}));
}

TEST_F(PhysicsTest, OverlapSphereAndBounds) {
  BoxCollider* a = Collider(Box("a", {0, 0, 0}));
  BoxCollider* b = Collider(Box("b", {3, 0, 0}));
  BoxCollider* gate = Collider(Box("gate", {0, 0, 2}));
  gate->isTrigger = true;
  GameObject* high = Box("high", {0, 2, 0});
  high->setLayer(8);

  using List = std::vector<BoxCollider*>;
  // What counts is the distance from the sphere's centre to the nearest point of a box: the faces
  // at 0.5 and 2.5 are both exactly 1 from x = 1.5. For the corner case below, the gap is 0.7 on
  // each of two axes, or about 0.99 together, which is beyond a radius of 0.9.
  EXPECT_EQ(physics().OverlapSphere({1.5f, 0, 0}, 1.0f, kAll), (List{a, b}));  // touching counts
  EXPECT_EQ(physics().OverlapSphere({1.5f, 0, 0}, 0.9f, kAll), List{});
  EXPECT_EQ(physics().OverlapSphere({0, 1, 0}, 0.6f, kAll), (List{a, Collider(high)}));
  EXPECT_EQ(physics().OverlapSphere({0, 1, 0}, 0.6f, ~engine::Layers::Mask(8)), List{a});
  EXPECT_EQ(physics().OverlapSphere({0, 0, 1}, 0.6f, kAll), List{a});
  EXPECT_EQ(physics().OverlapSphere({0, 0, 1}, 0.6f, kAll, true), (List{a, gate}));
  // A corner is further than the face centres.
  EXPECT_EQ(physics().OverlapSphere({1.2f, -1.2f, 0}, 0.9f, kAll), List{});
  high->SetActive(false);
  EXPECT_EQ(physics().OverlapSphere({0, 2, 0}, 0.1f, kAll), List{});

  // World bounds: position plus scaled centre, size times the world scale; rotation ignored.
  GameObject* parent = Make("parent");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localScale = glm::vec3(2.0f);
  GameObject* child = Box("child", {1, 0, 0}, {1, 1, 2}, parent);
  child->transform().localScale = {1, 3, 1};
  child->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  Collider(child)->center = {0.5f, 0, 0};
  // The child's origin is at 10 + 2 * 1 = 12 and its world scale is (2, 6, 2). The centre offset
  // of 0.5 grows to 1, putting the middle at x = 13, and the size (1, 1, 2) grows to (2, 6, 4). If
  // the turn counted, the extents on x and z would swap.
  const engine::Bounds bounds = Collider(child)->bounds();
  ExpectNear(bounds.min, {12, -3, -2});
  ExpectNear(bounds.max, {14, 3, 2});
  ExpectNear(bounds.center(), {13, 0, 0});
  ExpectNear(bounds.size(), {2, 6, 4});
  EXPECT_TRUE(bounds.Contains({14, 3, 2}));  // faces are inside
  EXPECT_FALSE(bounds.Contains({14.01f, 0, 0}));
  // This box begins at x = 14, where the bounds end, so shared faces count as meeting. The next
  // one begins at 14.1 and leaves a gap.
  EXPECT_TRUE(bounds.Intersects(engine::Bounds::FromCenterSize({15, 0, 0}, {2, 2, 2})));
  EXPECT_FALSE(bounds.Intersects(engine::Bounds::FromCenterSize({15.1f, 0, 0}, {2, 2, 2})));
}

TEST_F(PhysicsTest, StackSettlesTheSameWayEveryRun) {
  auto run = [&] {
    Restart();
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 4; ++i) {
      // The boxes start 1.2 apart, leaving gaps of 0.2, and each is shifted a little on x and z.
      // They land one after another, off centre but still on top of each other.
      GameObject* box = Box("box" + std::to_string(i), {0.1f * i, 1.0f + 1.2f * i, -0.05f * i});
      Dynamic(box);
      boxes.push_back(box);
    }
    Steps(200);
    std::vector<glm::vec3> where;
    for (GameObject* box : boxes) {
      where.push_back(Position(box));
      EXPECT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping()) << box->name();
    }
    // Positions and log are returned by value, because the next run destroys these boxes and
    // clears log_.
    return std::make_pair(where, log_);
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.first.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // The floor's top is at 0 and the boxes are one unit high, so box i rests with its centre at
    // 0.5 + i.
    EXPECT_NEAR(first.first[i].y, 0.5f + i, 1e-2f);
    // A result that hung on something that varies between runs, such as the addresses of the
    // objects, could pass the tolerance above but not this.
    EXPECT_EQ(first.first[i], second.first[i]);  // bit for bit
  }
  EXPECT_EQ(first.second, second.second);
}

TEST_F(PhysicsTest, TemplateFieldsConfigureColliderAndBody) {
  // Registered before the template is instantiated, so that the type names in the JSON can be
  // matched to component classes.
  engine::RegisterPhysicsComponents();
  const auto crate = std::make_shared<const engine::Template>(
      engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Crate", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [2, 1, 2],
                                           "isTrigger": true}},
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]})")));
  GameObject* object = engine::Instantiate(crate);
  ASSERT_NE(object, nullptr);
  BoxCollider* collider = Collider(object);
  Rigidbody* body = object->GetComponent<Rigidbody>();
  ASSERT_NE(collider, nullptr);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(collider->center, glm::vec3(0, 0.5f, 0));
  EXPECT_EQ(collider->size, glm::vec3(2, 1, 2));
  EXPECT_TRUE(collider->isTrigger);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  // The collider is listed before the body in the template, so the link between them must not
  // require the body to be there when the collider is added.
  EXPECT_EQ(collider->attachedRigidbody(), body);
}

}  // namespace
}  // namespace enginetest
