#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"

// Lets the curved-world bend wander slowly during a run: each of its four values drifts one
// way until it meets a bound, then drifts anew, faster as the game speeds up.
class CurvedController : public engine::Component {
 public:
  float maxXBend = 0.0f, minXBend = 0.0f;
  float maxYBend = 0.0f, minYBend = 0.0f;
  float maxXBias = 0.0f, minXBias = 0.0f;
  float maxYBias = 0.0f, minYBias = 0.0f;
  // Range of the change per physics step, before the game speed scales it.
  glm::vec2 speedXBend{-0.01f, 0.01f};
  glm::vec2 speedYBend{-0.01f, 0.01f};
  glm::vec2 speedXBias{-0.01f, 0.01f};
  glm::vec2 speedYBias{-0.01f, 0.01f};
  bool mesRunXBend = false, mesRunYBend = false, mesRunXBias = false, mesRunYBias = false;
  float valueXBend = 0.0f, valueYBend = 0.0f, valueXBias = 0.0f, valueYBias = 0.0f;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // The one in the scene (null when there is none).
  static CurvedController* Find();
};
