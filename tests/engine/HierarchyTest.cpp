/*
 * Covers the object tree: lookup by path, reparenting, world placement, components by type, active
 * state, search by name, and scene changes. The tests build trees with Make, whose second argument
 * is the parent, then change local fields or parents and compare the results. World placement is
 * derived from the chain of ancestors, so a write high up must show in reads below it. Destruction
 * and scene loads wait for a Tick, so the scene test watches survivors through Weak handles
 * instead of raw pointers.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "EngineFixture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Weak;
using Log = std::vector<std::string>;

// The tolerance absorbs the rounding that builds up when scales, rotations and offsets are
// combined along a chain.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Same orientation, whichever sign the quaternion came out with.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
  // A unit quaternion and its negation describe the same turn, and their dot products with the
  // expected one are close to 1 and -1. Taking abs accepts both; the inputs must have unit length.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f);
}

using HierarchyTransform = EngineTest;

TEST_F(HierarchyTransform, FindWalksOneNamePerLevel) {
  auto* root = Make("root");
  auto* a = Make("a", root);
  auto* b = Make("b", a);
  auto* c = Make("c", b);
  Make("b", root);  // a direct "b" that paths through "a" must not reach
  const struct {
    const char* path;
    GameObject* expected;
  } cases[] = {
      {"a", a},         {"a/b", b},       {"a/b/c", c},  {"c", nullptr},
      {"a/c", nullptr}, {"x/b", nullptr}, {"", nullptr}, {"a/b/c/d", nullptr},
  };
  for (const auto& [path, expected] : cases) {
    // The path starts below the transform it is called on. "c" finds nothing from root because c
    // lies deeper, and "a/b/c/d" fails at its last name instead of returning the c it got to.
    Transform* found = root->transform().Find(path);
    EXPECT_EQ(found ? &found->gameObject() : nullptr, expected) << '"' << path << '"';
  }
  EXPECT_EQ(a->transform().Find("b/c"), &c->transform());
}

TEST_F(HierarchyTransform, SetParentKeepsTheWorldPlacementUnlessToldOtherwise) {
  auto* parent = Make("parent");
  parent->transform().localPosition = {10.0f, 0.0f, -4.0f};
  parent->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  parent->transform().localScale = glm::vec3(2.0f);
  auto* child = Make("child");
  const glm::vec3 spot(1.0f, 2.0f, 3.0f);
  const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
  child->transform().localPosition = spot;
  child->transform().localRotation = turn;

  // By default the local values are rewritten so that the world placement holds. The spot minus
  // the parent's position is (-9, 2, 7); undoing the 90 degree turn and the scale of 2 gives a
  // local position of (-3.5, 1, -4.5).
  child->transform().SetParent(&parent->transform());
  EXPECT_EQ(child->transform().parent(), &parent->transform());
  ExpectNear(child->transform().position(), spot);
  ExpectSameRotation(child->transform().rotation(), turn);
  EXPECT_GT(glm::length(child->transform().localPosition - spot), 1.0f);  // really parent space

  // Without a parent, local and world values are the same, so the original spot must come back.
  child->transform().SetParent(nullptr);
  ExpectNear(child->transform().localPosition, spot);
  EXPECT_EQ(world().rootTransforms().size(), 2u);

  // With false the local values stay and the child moves instead. The spot is scaled to (2, 4, 6),
  // turned to (6, 4, -2) and offset to (16, 4, -6).
  child->transform().SetParent(&parent->transform(), false);
  ExpectNear(child->transform().localPosition, spot);
  ExpectNear(child->transform().position(), parent->transform().TransformPoint(spot));
}

// World values are kept between reads; every in-place write up the chain must still show.
TEST_F(HierarchyTransform, WorldPositionFollowsEveryChangeUpTheChainAfterARead) {
  auto* grandparent = Make("grandparent");
  auto* parent = Make("parent");
  auto* other = Make("other");
  auto* child = Make("child");
  parent->transform().SetParent(&grandparent->transform(), false);
  child->transform().SetParent(&parent->transform(), false);
  parent->transform().localPosition = {0.0f, 0.0f, 5.0f};
  child->transform().localPosition = {1.0f, 0.0f, 0.0f};
  other->transform().localPosition = {0.0f, -3.0f, 0.0f};
  // This first read gives the transforms a chance to keep a result. The writes that follow go
  // straight into public fields, with no setter that could report a change, and each is checked by
  // a new read.
  ExpectNear(child->transform().position(), {1.0f, 0.0f, 5.0f});

  grandparent->transform().localPosition.x += 10.0f;
  ExpectNear(child->transform().position(), {11.0f, 0.0f, 5.0f});
  grandparent->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // In the grandparent's space the child is at (1, 0, 5). The turn maps (x, z) to (z, -x), giving
  // (5, 0, -1), and the offset of 10 makes x 15. The scale below doubles the turned vector to (10,
  // 0, -2) before the offset is added.
  ExpectNear(child->transform().position(), {15.0f, 0.0f, -1.0f});
  grandparent->transform().localScale = glm::vec3(2.0f);
  ExpectNear(child->transform().position(), {20.0f, 0.0f, -2.0f});
  // The child is now at (1, 0, 6) in the grandparent's space: doubled and turned, that is (12, 0,
  // -2), and the offset makes x 22.
  child->transform().localPosition.z = 1.0f;
  ExpectNear(child->transform().position(), {22.0f, 0.0f, -2.0f});

  child->transform().SetParent(&other->transform(), false);
  ExpectNear(child->transform().position(), {1.0f, -3.0f, 1.0f});
  parent->transform().SetParent(&other->transform(), false);
  ExpectNear(parent->transform().position(), {0.0f, -3.0f, 5.0f});
  other->transform().localPosition.y = 0.0f;
  ExpectNear(child->transform().position(), {1.0f, 0.0f, 1.0f});
  // The other object has reached the origin by now, so leaving it with local values kept does not
  // move the child.
  child->transform().SetParent(nullptr, false);
  ExpectNear(child->transform().position(), {1.0f, 0.0f, 1.0f});
}

struct Shape : engine::Component {};
struct Round : Shape {};
struct Marker : engine::Component {};

// Lookups by type are remembered per component type; asking for a base, a derived type and an
// unrelated one in turn, on objects holding different mixes, must answer as a cast would.
TEST_F(HierarchyTransform, GetComponentAnswersByBaseAndExactTypeOnEveryObject) {
  auto* round = Make("round");
  Round* roundPart = round->AddComponent<Round>();
  auto* plain = Make("plain");
  Marker* marker = plain->AddComponent<Marker>();
  Shape* shape = plain->AddComponent<Shape>();
  // The second pass repeats the questions once answers may have been remembered, so a wrong entry
  // left by the first pass shows up.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(round->GetComponent<Shape>(), roundPart);
    EXPECT_EQ(round->GetComponent<Round>(), roundPart);
    EXPECT_EQ(round->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Shape>(), shape);
    EXPECT_EQ(plain->GetComponent<Round>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Marker>(), marker);
    // Both components on this object match the base type; the one added first is returned.
    EXPECT_EQ(plain->GetComponent<engine::Component>(), marker);
  }
}

TEST_F(HierarchyTransform, SetParentRefusesCycles) {
  auto* a = Make("a");
  auto* b = Make("b", a);
  auto* c = Make("c", b);

  // The chain is a, b, c from the top. Moving a below its grandchild, a below itself, or b below
  // its own child would close a loop in which a walk towards the root never ends. A refused call
  // must leave parents, child counts and the root list as they were.
  a->transform().SetParent(&c->transform());
  a->transform().SetParent(&a->transform());
  b->transform().SetParent(&c->transform());

  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().parent(), &a->transform());
  EXPECT_EQ(c->transform().parent(), &b->transform());
  EXPECT_EQ(a->transform().childCount(), 1);
  EXPECT_EQ(b->transform().childCount(), 1);
  EXPECT_EQ(c->transform().childCount(), 0);
  ASSERT_EQ(world().rootTransforms().size(), 1u);
}

TEST_F(HierarchyTransform, ReparentingFollowsTheNewParentsActiveState) {
  auto* shown = Make("shown");
  auto* hiddenParent = Make("hiddenParent");
  hiddenParent->SetActive(false);
  auto* child = Make("child", shown);
  child->AddComponent<Recorder>(log_, false);
  log_.clear();

  child->transform().SetParent(&hiddenParent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(log_, (Log{"child.OnDisable"}));

  // Coming back logs OnEnable without a second Awake, since the component was already woken when
  // it was added.
  child->transform().SetParent(&shown->transform());
  EXPECT_TRUE(child->activeInHierarchy());
  EXPECT_EQ(log_, (Log{"child.OnDisable", "child.OnEnable"}));
}

using HierarchyFind = EngineTest;

TEST_F(HierarchyFind, EngineFindSeesOnlyActiveLiveObjects) {
  // The inactive and doomed objects are created before their visible namesakes, so a search that
  // ignored their state would be likely to meet them first.
  auto* hiddenRoot = Make("hiddenRoot");
  Make("player", hiddenRoot);  // inactive through its parent
  hiddenRoot->SetActive(false);
  auto* switchedOff = Make("enemy");
  switchedOff->SetActive(false);
  auto* leaving = Make("coin");
  // No Tick follows, so this object still exists during the searches; being marked for destruction
  // is enough to hide it.
  world().Destroy(leaving);
  auto* level = Make("level");
  auto* player = Make("player", Make("track", level));
  Make("enemy", level);
  Make("coin", level);

  EXPECT_EQ(world().Find("player"), player);
  ASSERT_NE(world().Find("enemy"), nullptr);
  EXPECT_NE(world().Find("enemy"), switchedOff);
  ASSERT_NE(world().Find("coin"), nullptr);
  EXPECT_NE(world().Find("coin"), leaving);
  EXPECT_EQ(world().Find("hiddenRoot"), nullptr);
  EXPECT_EQ(world().Find("nobody"), nullptr);
}

using EngineScenes = EngineTest;

TEST_F(EngineScenes, LoadSceneReplacesRootsButKeepsSurvivors) {
  world().RegisterScene("menu", [] { Make("menuRoot"); });
  world().RegisterScene("level", [] { Make("track", Make("levelRoot")); });
  auto* keeper = Make("keeper");
  auto* keeperChild = Make("keeperChild", keeper);
  // Marking the root is enough to keep its child as well.
  world().DontDestroyOnLoad(keeper);
  auto* temp = Make("temp");
  temp->AddComponent<Recorder>(log_, false);
  Weak<GameObject> keeperHandle(keeper), childHandle(keeperChild), tempHandle(temp);

  world().LoadScene("level");
  EXPECT_TRUE(tempHandle);  // not before the frame ends
  world().Tick(0.02f);

  EXPECT_EQ(world().activeScene(), "level");
  EXPECT_FALSE(tempHandle);
  EXPECT_EQ(Count("temp.OnDestroy"), 1);
  EXPECT_TRUE(keeperHandle);
  EXPECT_TRUE(childHandle);
  EXPECT_NE(world().Find("track"), nullptr);

  world().LoadScene("menu");
  world().Tick(0.02f);
  EXPECT_EQ(world().Find("levelRoot"), nullptr);
  EXPECT_NE(world().Find("menuRoot"), nullptr);
  EXPECT_EQ(world().Find("keeperChild"), keeperChild);
  // The two roots are keeper and menuRoot; the level's root went with its scene.
  EXPECT_EQ(world().rootTransforms().size(), 2u);
}

TEST_F(EngineScenes, UnknownSceneKeepsTheCurrentOne) {
  world().RegisterScene("menu", [] { Make("menuRoot"); });
  world().LoadScene("menu");
  world().Tick(0.02f);
  auto* menuRoot = world().Find("menuRoot");
  ASSERT_NE(menuRoot, nullptr);

  world().LoadScene("nowhere");
  // The Tick gives the request its chance to act. The same pointer and a count of one then show
  // that the menu was neither unloaded nor built again.
  world().Tick(0.02f);
  EXPECT_EQ(world().activeScene(), "menu");
  EXPECT_EQ(world().Find("menuRoot"), menuRoot);
  EXPECT_EQ(world().objectCount(), 1u);
}

}  // namespace
}  // namespace enginetest
