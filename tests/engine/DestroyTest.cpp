#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Weak;
using Log = std::vector<std::string>;
using EngineDestroy = EngineTest;

TEST_F(EngineDestroy, ObjectLivesUntilTheEndOfTheFrame) {
  auto* target = Make("target");
  auto* targetComponent = target->AddComponent<Recorder>(log_, false);
  Weak<GameObject> handle(target);
  Weak<Recorder> componentHandle(targetComponent);

  auto* killer = Make("killer")->AddComponent<Script>();
  bool seenLate = false;
  killer->onUpdate = [&] { world().Destroy(handle.get()); };
  killer->onLateUpdate = [&] {
    // Still there for the rest of this frame, but no longer findable.
    seenLate = handle && handle->destroyRequested() && !world().Find("target");
  };
  const size_t before = world().objectCount();
  world().Tick(0.02f);

  EXPECT_TRUE(seenLate);
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(world().objectCount(), before - 1);
  EXPECT_EQ(Count("target.OnDestroy"), 1);
}

TEST_F(EngineDestroy, ParentTakesItsDescendantsAndTheirComponents) {
  auto* root = Make("root");
  auto* child = Make("child", root);
  auto* grandchild = Make("grandchild", child);
  auto* sibling = Make("sibling");
  std::vector<Weak<GameObject>> handles;
  for (auto* object : {root, child, grandchild, sibling}) {
    object->AddComponent<Recorder>(log_, false);
    handles.emplace_back(object);
  }
  world().Tick(0.02f);
  log_.clear();

  world().Destroy(root);
  world().Tick(0.02f);

  for (const char* name : {"root", "child", "grandchild"}) {
    const std::string prefix(name);
    EXPECT_EQ(Count(prefix + ".OnDisable"), 1) << name;
    EXPECT_EQ(Count(prefix + ".OnDestroy"), 1) << name;
    const auto disable = std::find(log_.begin(), log_.end(), prefix + ".OnDisable");
    const auto destroy = std::find(log_.begin(), log_.end(), prefix + ".OnDestroy");
    EXPECT_LT(disable, destroy) << name;
  }
  EXPECT_EQ(Count("sibling.OnDestroy"), 0);
  EXPECT_FALSE(handles[0]);
  EXPECT_FALSE(handles[1]);
  EXPECT_FALSE(handles[2]);
  ASSERT_TRUE(handles[3]);
  EXPECT_EQ(world().objectCount(), 1u);
  ASSERT_EQ(world().rootTransforms().size(), 1u);
  EXPECT_EQ(&world().rootTransforms()[0]->gameObject(), sibling);
}

TEST_F(EngineDestroy, DestroyingAChildDetachesItFromItsParent) {
  auto* root = Make("root");
  auto* child = Make("child", root);
  Make("other", root);
  world().Destroy(child);
  world().Tick(0.02f);

  ASSERT_EQ(root->transform().childCount(), 1);
  EXPECT_EQ(root->transform().GetChild(0)->gameObject().name(), "other");
  EXPECT_EQ(root->transform().Find("child"), nullptr);
}

// Game code often destroys a group group and some of its members in the same frame; every
// component must still see exactly one OnDestroy, since that hook releases what it holds.
TEST_F(EngineDestroy, OverlappingRequestsInOneFrameDestroyOnce) {
  struct Case {
    const char* what;
    bool memberFirst;
    bool componentOnly;
  };
  const Case cases[] = {
      {"child, then parent", true, false},
      {"parent, then child", false, false},
      {"component, then its object", true, true},
  };
  for (const auto& c : cases) {
    engine::Engine::Reset();
    log_.clear();
    auto* root = Make("root");
    auto* child = Make("child", root);
    auto* childRecorder = child->AddComponent<Recorder>(log_, false);
    root->AddComponent<Recorder>(log_, false);
    engine::Object* member = c.componentOnly ? static_cast<engine::Object*>(childRecorder) : child;
    engine::Object* group = c.componentOnly ? static_cast<engine::Object*>(child) : root;
    if (c.memberFirst) world().Destroy(member);
    world().Destroy(group);
    if (!c.memberFirst) world().Destroy(member);
    world().Tick(0.02f);

    EXPECT_EQ(Count("child.OnDestroy"), 1) << c.what;
    EXPECT_EQ(Count("child.OnDisable"), 1) << c.what;
  }
}

TEST_F(EngineDestroy, DelayCountsGameTime) {
  auto* object = Make("later");
  Weak<GameObject> handle(object);
  world().Destroy(object, 0.5f);
  RunFrames(3, 0.125f);
  EXPECT_TRUE(handle);
  EXPECT_FALSE(object->destroyRequested());
  EXPECT_EQ(world().Find("later"), object);

  world().Tick(0.125f);
  EXPECT_FALSE(handle);
}

TEST_F(EngineDestroy, DestroyingAComponentKeepsItsObject) {
  auto* object = Make("a");
  auto* recorder = object->AddComponent<Recorder>(log_);
  auto* counter = object->AddComponent<Counter>();
  Weak<Recorder> handle(recorder);
  world().Tick(0.02f);
  log_.clear();

  world().Destroy(recorder);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  world().Tick(0.02f);

  EXPECT_EQ(log_, (Log{"a.OnDisable", "a.OnDestroy"}));  // no more updates once asked
  EXPECT_FALSE(handle);
  ASSERT_EQ(object->components().size(), 1u);
  EXPECT_EQ(object->GetComponent<Counter>(), counter);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_EQ(world().Find("a"), object);
}

// Destroys something else as it goes, as a pickup taking its effect with it does.
class TakesAlong : public engine::Component {
 public:
  void OnDestroy() override {
    for (const auto& other : others) world().Destroy(other.get());
  }
  std::vector<Weak<engine::Object>> others;

 private:
  static engine::Engine& world() { return engine::Engine::Get(); }
};

// What a destroy hook destroys is taken down in full within the same frame: hooks, children
// and all, and nothing freed before its own hooks ran.
TEST_F(EngineDestroy, WhatADestroyHookDestroysGetsItsOwnHooks) {
  auto* first = Make("first");
  auto* along = first->AddComponent<TakesAlong>();
  auto* second = Make("second");
  second->AddComponent<Recorder>(log_, false);
  Make("secondChild", second)->AddComponent<Recorder>(log_, false);
  auto* third = Make("third");
  auto* thirdRecorder = third->AddComponent<Recorder>(log_, false);
  along->others = {Weak<engine::Object>(second), Weak<engine::Object>(thirdRecorder)};
  world().Tick(0.02f);
  log_.clear();
  const size_t before = world().objectCount();

  world().Destroy(first);
  world().Tick(0.02f);

  for (const char* name : {"second", "secondChild", "third"}) {
    EXPECT_EQ(Count(std::string(name) + ".OnDisable"), 1) << name;
    EXPECT_EQ(Count(std::string(name) + ".OnDestroy"), 1) << name;
  }
  EXPECT_EQ(world().objectCount(), before - 3);
  EXPECT_EQ(world().Find("secondChild"), nullptr);
  EXPECT_EQ(third->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(third->components().empty());
}

// A recycled object leaves as a destroyed one does for everything that looks at it, but stays,
// hidden, to be shown again; destroying it meanwhile destroys it.
TEST_F(EngineDestroy, ARecycledObjectLeavesAsDestroyedButStays) {
  auto* kept = Make("kept");
  kept->AddComponent<Recorder>(log_, false);
  auto* gone = Make("gone");
  gone->AddComponent<Recorder>(log_, false);
  world().Tick(0.02f);
  log_.clear();
  Weak<GameObject> keptHandle(kept);
  Weak<GameObject> goneHandle(gone);
  const size_t before = world().objectCount();

  world().Recycle(kept);
  world().Recycle(gone);
  world().Destroy(gone);
  EXPECT_EQ(world().Find("kept"), nullptr);  // at once, as for a destroyed object
  EXPECT_TRUE(keptHandle);                   // until the end of the frame
  world().Tick(0.02f);

  EXPECT_FALSE(keptHandle);
  EXPECT_FALSE(goneHandle);
  EXPECT_EQ(world().objectCount(), before - 1);
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_FALSE(kept->destroyRequested());
  // The frame's destruction first, then what it keeps.
  EXPECT_EQ(log_, (Log{"gone.OnDisable", "gone.OnDestroy", "kept.OnDisable"}));
  kept->SetActive(true);
  EXPECT_EQ(world().Find("kept"), kept);
}

// A kept object is handed out once, only for its name; one put away this frame is finished
// at once when taken, unless it goes to a shelf at the frame's end.
TEST_F(EngineDestroy, AKeptObjectIsTakenOnce) {
  auto* kept = Make("kept");
  kept->AddComponent<Recorder>(log_, false);
  auto* spare = Make("spare");
  auto* shelved = Make("shelved");
  auto* shelf = Make("shelf");
  world().Keep(spare);
  EXPECT_FALSE(spare->activeSelf());
  world().Tick(0.02f);
  log_.clear();

  Weak<GameObject> handle(kept);
  world().Recycle(kept);
  world().Recycle(shelved, 0.0f, shelf);
  EXPECT_EQ(world().TakeKept(nullptr, *kept, "other"), nullptr);
  EXPECT_EQ(world().TakeKept(nullptr, *kept, "shelved"), nullptr);
  EXPECT_EQ(world().TakeKept(nullptr, *kept, "kept"), kept);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_FALSE(kept->destroyRequested());
  EXPECT_EQ(log_, (Log{"kept.OnDisable"}));
  EXPECT_EQ(world().TakeKept(nullptr, *kept, "kept"), nullptr);
  world().Tick(0.02f);
  EXPECT_EQ(world().TakeKept(nullptr, *kept, "kept"), nullptr);  // the frame's end left it be
  EXPECT_EQ(world().TakeKept(shelf, *kept, "shelved"), shelved);
  EXPECT_EQ(world().TakeKept(nullptr, *kept), spare);
  EXPECT_EQ(world().TakeKept(nullptr, *kept), nullptr);
}

}  // namespace
}  // namespace enginetest
