/*
 * Saves a rendered frame as a PNG. SaveBackBuffer selects the back buffer as the read source,
 * ReadPixels copies it to memory, and WritePng turns the rows over and encodes them. The two
 * functions that read need a current OpenGL context, while WritePng works on plain memory.
 */
#include "platform/Screenshot.h"

#include <cstring>

#include "platform/GlApi.h"

// Our own copy of the writer, kept private to this file so it cannot clash with another.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace platform {

std::vector<std::uint8_t> ReadPixels(glm::ivec2 size) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(size.x) * size.y * 4);
  // Keeps rows tightly packed: under an alignment of 8, a 3-pixel row of 12 bytes would take 16
  // and overrun the buffer.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

bool WritePng(const std::filesystem::path& file, glm::ivec2 size,
              const std::vector<std::uint8_t>& bottomRowFirst, std::string* error) {
  const size_t row = static_cast<size_t>(size.x) * 4;
  if (size.x <= 0 || size.y <= 0 || bottomRowFirst.size() < row * size.y) {
    if (error) *error = "no picture to write";
    return false;
  }
  std::vector<std::uint8_t> topRowFirst(row * size.y);
  for (int y = 0; y < size.y; ++y) {
    // With a height of 3, row 0 lands in row 2 and row 2 in row 0.
    std::memcpy(&topRowFirst[row * (size.y - 1 - y)], &bottomRowFirst[row * y], row);
  }
  if (!stbi_write_png(file.string().c_str(), size.x, size.y, 4, topRowFirst.data(),
                      static_cast<int>(row))) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

bool SaveBackBuffer(const std::filesystem::path& file, glm::ivec2 size, std::string* error) {
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  gl::ReadBuffer(GL_BACK);
  return WritePng(file, size, ReadPixels(size), error);
}

}  // namespace platform
