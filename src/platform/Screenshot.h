#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// RGBA8 pixels of the bound read framebuffer, bottom row first as OpenGL stores them.
std::vector<std::uint8_t> ReadPixels(glm::ivec2 size);

// Writes RGBA8 pixels stored bottom row first as a PNG the right way up. False, with the
// reason, when the file cannot be written.
bool WritePng(const std::filesystem::path& file, glm::ivec2 size,
              const std::vector<std::uint8_t>& bottomRowFirst, std::string* error);

// Reads the window's back buffer (before the swap) into a PNG.
bool SaveBackBuffer(const std::filesystem::path& file, glm::ivec2 size, std::string* error);

}  // namespace platform
