/*
 * Holds the pools, the settings and the running state of the coin trail. The public effect methods
 * lend from the particle pools, while the private ones are steps of FixedUpdate and rely on the
 * lane and count fields it keeps.
 */
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

// Lays coin trails and power-ups in the air while the hero flies or bounces, and lends out the
// pickup effects.
class HighItemsController : public engine::Component {
 public:
  static constexpr float kLaneWidth = 5.0f;

  float heighItems = 27.0f;
  float farMaxItems = 50.0f;
  // Bounds for the coins of a stretch, rounded to whole numbers; half of x also sets when
  // power-ups come.
  glm::vec2 rangeChange{15.0f, 30.0f};
  int percentItems = 5;
  std::vector<engine::Weak<engine::GameObject>> listCoins;
  std::vector<engine::Weak<engine::GameObject>> listItems;
  std::vector<engine::Weak<engine::GameObject>> listParCoins;
  std::vector<engine::Weak<engine::GameObject>> listParEatCoins;
  std::vector<engine::Weak<engine::GameObject>> listParEatItems;
  // True while the pools are already hidden; starts true, so nothing is reset before the first
  // flight.
  bool lockAllItem = true;
  // Index in listCoins of the coin placed last.
  int oldIndexCoins = 0;
  int runCoinLane = 0;
  int totalCoinLane = 15;
  // -1, 0 or 1, multiplied by kLaneWidth to give x.
  int indexLane = 0;
  int oldLane = 0;
  float distance = 5.0f;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void FixedUpdate() override;

  void ResetAllItems();
  void PlayEffectCoin(engine::GameObject* parent);
  void PlayEffectEatCoins(const glm::vec3& point);
  void PlayEffectEatItems(const glm::vec3& point);

  static HighItemsController* Find();

 private:
  void Place(engine::GameObject* pickup, float x);
  void PlacePowerUps();
  void ChangeLane();
  void NewStretch();

  std::vector<engine::GameObject*> candidates_;  // kept: placing allocates nothing
};
