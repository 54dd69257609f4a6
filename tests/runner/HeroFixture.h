#pragma once

// A hero on a small hand-built track: real physics, real clips of known length.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Rigidbody.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"
#include "support/TestWorld.h"


inline constexpr float kStep = 0.02f;

// Every clip the hero asks for by default, each 0.6 s long (0.2 s at the one-shot speed).
inline std::vector<std::string> AllClipNames() {
  const HeroController defaults;
  std::vector<std::string> names;
#define TEST_CLIP(name) names.push_back(defaults.name);
#define TEST_CLIP_LIST(name, count) names.insert(names.end(), defaults.name.begin(), defaults.name.end());
  TRAMBOLT_HERO_CLIPS(TEST_CLIP)
  TRAMBOLT_HERO_CLIP_LISTS(TEST_CLIP_LIST)
#undef TEST_CLIP
#undef TEST_CLIP_LIST
  return names;
}

inline std::shared_ptr<const engine::AnimationClip> TestClip(const std::string& name) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = 0.6f;
  clip->tracks.push_back({"", engine::AnimationClip::Property::LocalScale, {{0.0f, glm::vec3(1.0f)}}});
  return clip;
}

class HeroTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    auto& layers = engine::layers();
    layers.SetName(8, "Hero");
    layers.SetName(9, "Terrain");
    layers.SetName(10, "Obstacle");
    Modules::gameGuide = "NO";
    Modules::statusGame = StatusGame::play;
  }

  // A solid box given by its centre and size, as the track builds them.
  engine::GameObject* Box(const std::string& name, const char* layer, glm::vec3 center,
                          glm::vec3 size) {
    engine::GameObject* box = engine::Engine::Get().CreateObject(name);
    box->setLayer(engine::layers().NameToLayer(layer));
    box->transform().localPosition = center;
    box->transform().localScale = size;
    box->AddComponent<engine::BoxCollider>();
    return box;
  }

  // Flat ground with its top at y = 0 under all three lanes.
  void FlatGround() { Box("Ground", "Terrain", {0, -0.5f, 0}, {30, 1, 30}); }

  // A hero standing at the origin: 1.6 wide and 4 tall, probe just above the feet. Fast
  // tuning keeps the tests short.
  HeroController* MakeHero(nlohmann::json fields = nlohmann::json::object(),
                           glm::vec3 at = glm::vec3(0.0f)) {
    engine::GameObject* object = engine::Engine::Get().CreateObject("Hero");
    object->SetActive(false);
    object->transform().localPosition = at;
    object->setLayer(engine::layers().NameToLayer("Hero"));
    object->AddComponent<engine::Rigidbody>();
    object->AddComponent<engine::BoxCollider>();
    engine::GameObject* shape = engine::Engine::Get().CreateObject("Collider", object);
    shape->transform().localPosition = {0, 2, 0};
    shape->transform().localScale = {1.6f, 4, 1.6f};
    engine::Engine::Get().CreateObject("Probe", object)->transform().localPosition = {0, 0.5f, 0};
    engine::GameObject* model = engine::Engine::Get().CreateObject("Model", object);
    auto* animation = model->AddComponent<engine::Animation>();
    animation->playAutomatically = false;
    for (const std::string& name : AllClipNames()) animation->AddClip(TestClip(name));
    hero_ = object->AddComponent<HeroController>();
    fields["aniHero"] = "Model";
    fields["pointCheckRay"] = "Probe";
    fields["myCollider"] = "Collider";
    for (const char* speed : {"speedMoveLeftRight", "speedJumpNormal", "speedJumpPower"})
      if (!fields.contains(speed)) fields[speed] = 10.0f;
    hero_->ReadFields(engine::FieldReader(fields, object, "test"));
    object->SetActive(true);
    Frames(5);
    return hero_;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine::Engine::Get().Tick(kStep);
  }
  glm::vec3 Pos() const { return hero_->transform().position(); }
  engine::BoxCollider* Body() const {
    return hero_->gameObject().GetComponent<engine::BoxCollider>();
  }
  // Runs frames until the hero is back on its feet, returning the highest y reached.
  float JumpPeak(int maxFrames = 300) {
    float peak = Pos().y;
    for (int i = 0; i < maxFrames; ++i) {
      Frames(1);
      peak = std::max(peak, Pos().y);
      if (hero_->doneJumpHero && !hero_->checkFalling && i > 2) break;
    }
    return peak;
  }

  HeroController* hero_ = nullptr;
};
