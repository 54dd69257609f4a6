#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace enginetest {

// Writes "object.Hook" for every lifecycle hook it receives, so tests can compare order.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>& log, bool frameHooks = true)
      : log_(log), frameHooks_(frameHooks) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (frameHooks_) Note("FixedUpdate");
  }
  void Update() override {
    if (frameHooks_) Note("Update");
  }
  void LateUpdate() override {
    if (frameHooks_) Note("LateUpdate");
  }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { log_.push_back(gameObject().name() + "." + hook); }

  std::vector<std::string>& log_;
  bool frameHooks_;
};

// Counts frame hooks and remembers what the clock said inside them.
class Counter : public engine::Component {
 public:
  void FixedUpdate() override {
    ++fixedUpdates;
    fixedDeltas.push_back(engine::time().deltaTime());
  }
  void Update() override {
    ++updates;
    updateDeltas.push_back(engine::time().deltaTime());
  }

  int fixedUpdates = 0;
  int updates = 0;
  std::vector<float> fixedDeltas;
  std::vector<float> updateDeltas;
};

// Runs whatever the test hands it from inside the frame loop.
class Script : public engine::Component {
 public:
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }

  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;
};

// A fresh engine per test, quiet about the warnings tests provoke on purpose.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Engine::Reset();
  }
  // Reset here, while log_ still exists: destroying the scene calls the recorders' hooks.
  void TearDown() override {
    engine::Engine::Reset();
    engine::Log::SetEcho(true);
  }

  static engine::Engine& world() { return engine::Engine::Get(); }
  static engine::GameObject* Make(std::string name, engine::GameObject* parent = nullptr) {
    return world().CreateObject(std::move(name), parent);
  }
  static void RunFrames(int frames, float delta) {
    for (int i = 0; i < frames; ++i) world().Tick(delta);
  }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log_.begin(), log_.end(), entry));
  }

  std::vector<std::string> log_;
};

}  // namespace enginetest
