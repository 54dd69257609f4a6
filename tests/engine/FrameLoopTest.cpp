/*
 * Checks how Engine::Tick drives component hooks and the clock. The tests build objects on the
 * fixture's fresh engine, tick it with chosen deltas, and read the outcome from a Recorder's log,
 * a Counter's totals or the engine's time fields. A tick turns its delta into capped and scaled
 * game time, runs the fixed steps that fit, then the frame hooks. Awake and OnEnable come when a
 * component is added or activated, before the next tick brings Start.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace enginetest {
namespace {

using Log = std::vector<std::string>;
using EngineFrameLoop = EngineTest;

TEST_F(EngineFrameLoop, HooksRunInLifecycleOrder) {
  Make("a")->AddComponent<Recorder>(log_);
  EXPECT_EQ(log_, (Log{"a.Awake", "a.OnEnable"}));

  log_.clear();
  // 0.02 s is exactly one fixed step, so FixedUpdate shows up once per tick.
  world().Tick(0.02f);
  EXPECT_EQ(log_, (Log{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

  log_.clear();
  world().Tick(0.02f);
  EXPECT_EQ(log_, (Log{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineFrameLoop, ComponentsUnderAnInactiveParentWakeOnlyWhenActivated) {
  auto* parent = Make("parent");
  parent->SetActive(false);
  auto* child = Make("child", parent);
  child->AddComponent<Recorder>(log_);
  EXPECT_FALSE(child->activeInHierarchy());

  RunFrames(5, 0.1f);
  EXPECT_EQ(log_, Log{});

  parent->SetActive(true);
  EXPECT_EQ(log_, (Log{"child.Awake", "child.OnEnable"}));
  log_.clear();
  world().Tick(0.01f);  // shorter than a fixed step
  EXPECT_EQ(log_, (Log{"child.Start", "child.Update", "child.LateUpdate"}));
}

TEST_F(EngineFrameLoop, SetActiveCascadesToDescendantsAndSparesTheSelfInactive) {
  auto* root = Make("root");
  auto* mid = Make("mid", root);
  auto* leaf = Make("leaf", mid);
  auto* hidden = Make("hidden", mid);
  for (auto* object : {root, mid, leaf, hidden}) object->AddComponent<Recorder>(log_, false);
  // This second recorder on mid logs under the same name as the first. Once disabled it must stay
  // silent, so a doubled "mid.OnDisable" would reveal it.
  auto* switchedOff = mid->AddComponent<Recorder>(log_, false);
  switchedOff->setEnabled(false);
  hidden->SetActive(false);
  world().Tick(0.02f);
  log_.clear();

  root->SetActive(false);
  EXPECT_EQ(log_, (Log{"root.OnDisable", "mid.OnDisable", "leaf.OnDisable"}));
  // activeSelf is the object's own switch and is untouched by the cascade; activeInHierarchy also
  // depends on the ancestors.
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_FALSE(leaf->activeInHierarchy());

  log_.clear();
  root->SetActive(true);
  EXPECT_EQ(log_, (Log{"root.OnEnable", "mid.OnEnable", "leaf.OnEnable"}));
  EXPECT_FALSE(hidden->activeInHierarchy());
  EXPECT_FALSE(switchedOff->isActiveAndEnabled());
}

TEST_F(EngineFrameLoop, InactiveObjectsGetNoFrameHooks) {
  auto* object = Make("a");
  auto* counter = object->AddComponent<Counter>();
  object->SetActive(false);
  RunFrames(10, 0.02f);
  EXPECT_EQ(counter->updates, 0);
  EXPECT_EQ(counter->fixedUpdates, 0);

  // The 0.2 s spent inactive is not made up for: ten more frames give ten updates and ten fixed
  // steps.
  object->SetActive(true);
  RunFrames(10, 0.02f);
  EXPECT_EQ(counter->updates, 10);
  EXPECT_EQ(counter->fixedUpdates, 10);
}

TEST_F(EngineFrameLoop, OneSecondAtSixtyHertzRunsFiftyFixedSteps) {
  auto* counter = Make("a")->AddComponent<Counter>();
  // A frame of 1/60 s is shorter than a 0.02 s step, so the remainder must carry over from frame
  // to frame; if it were dropped, no fixed step would ever run. One second then holds 1 / 0.02 =
  // 50 steps.
  RunFrames(60, 1.0f / 60.0f);

  EXPECT_EQ(counter->updates, 60);
  EXPECT_EQ(counter->fixedUpdates, 50);
  for (float delta : counter->fixedDeltas) EXPECT_FLOAT_EQ(delta, 0.02f);
  for (float delta : counter->updateDeltas) EXPECT_FLOAT_EQ(delta, 1.0f / 60.0f);
  EXPECT_NEAR(world().time.gameTime, 1.0, 1e-5);
  EXPECT_NEAR(world().time.fixedTime, 1.0, 1e-5);
  EXPECT_EQ(world().time.frameCount, 60);
}

TEST_F(EngineFrameLoop, TimeScaleZeroStopsGameTimeButNotUnscaledTime) {
  auto* object = Make("a");
  auto* counter = object->AddComponent<Counter>();
  int pings = 0;
  counter->DefineOperation("ping", [&] { ++pings; });
  auto* doomed = Make("doomed");
  engine::Weak<engine::GameObject> doomedHandle(doomed);

  world().time.timeScale = 0.0f;
  counter->Invoke("ping", 0.125f);
  world().Destroy(doomed, 0.125f);
  // A full unscaled second passes, far beyond both 0.125 s delays, yet neither falls due because
  // delays are measured in game time.
  RunFrames(30, 1.0f / 30.0f);

  EXPECT_EQ(counter->updates, 30);  // frames still run, for menus shown while paused
  EXPECT_EQ(counter->fixedUpdates, 0);
  EXPECT_EQ(pings, 0);
  EXPECT_TRUE(doomedHandle);
  EXPECT_EQ(world().time.gameTime, 0.0);
  EXPECT_EQ(world().time.deltaTime(), 0.0f);
  EXPECT_NEAR(world().time.unscaledTime, 1.0, 1e-5);
  EXPECT_FLOAT_EQ(world().time.unscaledDeltaTime, 1.0f / 30.0f);

  world().time.timeScale = 0.5f;
  // 0.25 s at half scale is 0.125 s, exactly the delay given above, so work is due once its time
  // is reached. Six steps use 0.12 s of it.
  world().Tick(0.25f);
  EXPECT_FLOAT_EQ(world().time.deltaTime(), 0.125f);
  EXPECT_EQ(pings, 1);
  EXPECT_FALSE(doomedHandle);
  EXPECT_EQ(counter->fixedUpdates, 6);  // 0.125 s of game time
}

TEST_F(EngineFrameLoop, MaximumDeltaTimeCapsAStalledFrame) {
  auto* counter = Make("a")->AddComponent<Counter>();
  world().Tick(5.0f);

  // The cap applies to game time alone. Sixteen steps take 0.32 s, and a seventeenth would need
  // 0.34 s, more than the third of a second allowed.
  const float cap = world().time.maximumDeltaTime;
  EXPECT_FLOAT_EQ(cap, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(world().time.deltaTime(), cap);
  EXPECT_NEAR(world().time.gameTime, cap, 1e-6);
  EXPECT_EQ(counter->fixedUpdates, 16);  // whole 0.02 s steps in a third of a second
  EXPECT_FLOAT_EQ(world().time.unscaledDeltaTime, 5.0f);
  EXPECT_DOUBLE_EQ(world().time.unscaledTime, 5.0);
}

}  // namespace
}  // namespace enginetest
