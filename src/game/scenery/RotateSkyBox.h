#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Material.h"

// Turns the sky's clouds slowly with game time; low effects leave the sky standing.
class RotateSkyBox : public engine::Component {
 public:
  std::shared_ptr<engine::Material> myMatSky;  // the scene's sky when not set
  float speed = 1.0f;                          // degrees per second of game time

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void Update() override;
};
