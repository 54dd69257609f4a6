/*
 * Copies the lower-left corner of a picture, four bytes a pixel, into a new texture of its own.
 */
#include "game/services/AvatarPicture.h"

#include <algorithm>

std::shared_ptr<const engine::Texture> LowerLeftCorner(const engine::Texture& picture) {
  // The row copy below relies on width and height, so a buffer too short for them is refused;
  // surplus bytes are ignored.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4)
    return nullptr;
  auto corner = std::make_shared<engine::Texture>();
  corner->name = picture.name;
  corner->width = std::min(picture.width, kAvatarSize);
  corner->height = std::min(picture.height, kAvatarSize);
  const auto rowBytes = static_cast<size_t>(corner->width) * 4;
  corner->pixels.resize(rowBytes * static_cast<size_t>(corner->height));
  // Rows run bottom up, so the first rows are the lower ones.
  for (int y = 0; y < corner->height; ++y) {
    // Source rows are as long as the full picture: at a width of 200, row 1 starts at byte 800
    // there but at byte 512 in the corner.
    const auto* from = picture.pixels.data() + static_cast<size_t>(y) * picture.width * 4;
    std::copy(from, from + rowBytes, corner->pixels.data() + static_cast<size_t>(y) * rowBytes);
  }
  return corner;
}
