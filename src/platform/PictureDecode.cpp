#include "platform/PictureDecode.h"

#include <algorithm>
#include <limits>

// Our own copy of the decoder, private to this file, limited to the formats avatars come in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform {

std::shared_ptr<const engine::Texture> DecodePicture(const std::string& bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return nullptr;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // The header first: a small file may claim a huge picture.
  if (!stbi_info_from_memory(data, size, &width, &height, &channels)) return nullptr;
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return nullptr;
  stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
  if (!pixels) return nullptr;
  auto texture = std::make_shared<engine::Texture>();
  texture->width = width;
  texture->height = height;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  texture->pixels.resize(rowBytes * static_cast<size_t>(height));
  // Files store the top row first; textures the bottom row first.
  for (int y = 0; y < height; ++y) {
    const stbi_uc* from = pixels + static_cast<size_t>(height - 1 - y) * rowBytes;
    std::copy(from, from + rowBytes, texture->pixels.data() + static_cast<size_t>(y) * rowBytes);
  }
  stbi_image_free(pixels);
  return texture;
}

}  // namespace platform
