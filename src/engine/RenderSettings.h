#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/Material.h"

namespace engine {

// Scene-wide look: fog, ambient light, the sky and the curved-world bend.
struct RenderSettings {
  bool fog = true;
  glm::vec4 fogColor{0.78f, 0.86f, 0.95f, 1.0f};
  float fogStartDistance = 70.0f;  // linear fog, world units from the camera
  float fogEndDistance = 130.0f;
  glm::vec3 ambientLight{0.45f, 0.47f, 0.52f};

  // The sky: a gradient from horizon to zenith, turned about the vertical axis by the
  // material's "_Rotation" (degrees).
  std::shared_ptr<Material> skybox = MakeSky();

  // The curved world: vertices bend away with the square of their distance ahead of the
  // camera; bias shifts where the bend begins.
  bool curvedWorld = true;
  float bendX = 0.0f;
  float bendY = 0.0f;
  float biasX = 0.0f;
  float biasY = 0.0f;

 private:
  static std::shared_ptr<Material> MakeSky() {
    auto sky = std::make_shared<Material>();
    sky->name = "Sky";
    sky->color = {0.36f, 0.62f, 0.95f, 1.0f};
    return sky;
  }
};

}  // namespace engine
