#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Material.h"

// Draws the fog in and fades the far city backdrop while the balloon carries the hero upwards.
// The hero enables it for the flight; ResetValue puts the ground look back.
class ChangeHeightFog : public engine::Component {
 public:
  float maxHeight = 50.0f;                          // height at which the fog comes closest
  glm::vec2 fogOrigin{70.0f, 130.0f};               // fog start and end on the ground
  glm::vec2 fogMinValue{0.0f, 30.0f};               // lowest fog start and end
  std::shared_ptr<engine::Material> matBGFakeCity;  // the far city backdrop
  glm::vec4 colorOrigin{1.0f};

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void FixedUpdate() override;  // the fog step while the balloon climbs

  void ResetValue();

  // The one on the main camera (null when there is none).
  static ChangeHeightFog* Find();
};
