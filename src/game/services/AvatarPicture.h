#pragma once

#include <memory>

#include "engine/Texture.h"

// The most of a player's picture a row shows, from its lower-left corner.
inline constexpr int kAvatarSize = 128;

// The lower-left corner of a picture, at most kAvatarSize on each side; null when the picture's
// pixels do not match its size.
std::shared_ptr<const engine::Texture> LowerLeftCorner(const engine::Texture& picture);
