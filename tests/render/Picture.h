#pragma once

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

// RGBA8 pixels read back from a target, looked up by fractions of the width and height from
// the lower-left corner, as colours from 0 to 1.
struct Picture {
  glm::ivec2 size{0};
  std::vector<std::uint8_t> pixels;  // bottom row first

  glm::vec3 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * size.x + x) * 4;
    return glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
  }
  glm::vec3 At(float fx, float fy) const {
    return At(static_cast<int>(fx * (size.x - 1) + 0.5f),
              static_cast<int>(fy * (size.y - 1) + 0.5f));
  }
};

inline bool Within(glm::vec3 a, glm::vec3 b, float tolerance) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}
// Equal but for rounding to 8 bits.
inline bool Near(glm::vec3 a, glm::vec3 b) {
  return Within(a, b, 3.0f / 255.0f);
}

namespace glm {
// Readable failures in GoogleTest.
inline void PrintTo(const vec3& c, std::ostream* out) {
  *out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
}  // namespace glm
