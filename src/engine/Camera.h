#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Layers.h"

namespace engine {

// A picture whose pixels a camera draws into and the game can read back (RGBA8, bottom row
// first), for example to stream the player's own view.
struct RenderTexture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // filled by the renderer after each frame it draws
  std::uint64_t framesDrawn = 0;
};

// A perspective camera looking along its +z. Draws the layers of its culling mask; cameras
// draw in order of depth, the window's ones after those with a target texture.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  glm::vec4 backgroundColor{0.5f, 0.7f, 0.9f, 1.0f};
  bool clearWithSky = true;  // the sky of the render settings, else the background colour
  unsigned cullingMask = ~0u;
  float depth = 0.0f;
  std::shared_ptr<RenderTexture> targetTexture;

  void ReadFields(const FieldReader& fields) override;
};

}  // namespace engine
