#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/Texture.h"

namespace engine {

// A shared surface look. Renderers that name the same material change together, so the
// game can fade a backdrop or turn the sky by editing one material.
struct Material {
  std::string name;
  glm::vec4 color{1.0f};
  std::shared_ptr<const Texture> texture;
  std::map<std::string, float, std::less<>> floats;  // named properties, e.g. "_Rotation"

  float GetFloat(std::string_view property, float fallback = 0.0f) const {
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
  }
  void SetFloat(const std::string& property, float value) { floats[property] = value; }
};

}  // namespace engine
