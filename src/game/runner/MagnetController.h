#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Enums.h"

// A coin puller on an item model worn by the hero. Every so often it looks around itself for
// coins and hands each one it wants a MoveToMagnet. The magnet pulls every coin in range to
// itself; the sneakers and the board only catch coins slipping under and behind the hero in its
// own lane, so a high jump does not skip them.
class MagnetController : public engine::Component {
 public:
  static constexpr float kScanInterval = 0.1f;  // seconds of game time between scans
  static constexpr float kLaneHalfWidth = 0.5f;

  float radiusMagnet = 10.0f;
  float speedMove = 0.1f;  // units per physics step
  float radiusEnd = 0.1f;
  TypeMagnet typeMagnet = TypeMagnet::magnet;
  float oldTime = 0.0f;

  MagnetController();
  void ReadFields(const engine::FieldReader& fields) override;
  void FixedUpdate() override;

  // Starts pulling coinSet towards objectFollow with this source's speed and reach.
  void SetupCoins(engine::GameObject* coinSet, engine::GameObject* objectFollow);

 private:
  bool Idle() const;
  bool IsFreeCoin(const engine::GameObject& object) const;
  bool UnderAndBehind(const engine::GameObject& coin, const engine::GameObject& hero) const;

  std::vector<engine::BoxCollider*> nearby_;  // kept between scans: a scan allocates nothing
};

// One coin in flight: taken off its segment, flown to myMagnet and counted once on arrival.
// However the flight ends, the coin goes back to its segment reset and hidden; the segment shows
// it again the next time it comes round.
class MoveToMagnet : public engine::Component {
 public:
  engine::Weak<engine::GameObject> myMagnet;
  float speedMove = 0.1f;
  float radiusEnd = 0.1f;
  engine::Weak<engine::GameObject> oldParent;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;

  void DestroyMe();

  // One is made and destroyed for every coin pulled: the memory is reused.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

 private:
  bool PickupGone() const;
  void Collect();

  bool hadParent_ = false;
  bool ending_ = false;
  glm::vec3 oldLocalPosition_{0.0f};
  glm::quat oldLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
