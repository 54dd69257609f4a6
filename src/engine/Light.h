#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

// The sun: a directional light shining along its object's +z.
class Light : public Component {
 public:
  glm::vec3 color{1.0f, 0.97f, 0.9f};
  float intensity = 1.0f;
};

}  // namespace engine
