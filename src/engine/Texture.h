#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A picture: icons, avatars, flags. RGBA8, rows from the bottom up as the renderer uploads them.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace engine
