#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/ImageCodec.h"
#include "engine/Texture.h"

namespace view_picture {

// The render camera's picture (RGBA, bottom row first) as the codec takes it: its lower-left
// width × height pixels, RGB, top row first. Empty when the texture holds fewer pixels.
engine::RgbPicture FromRenderTexture(const engine::RenderTexture& render, int width, int height);

// A schematic of the player's own run, for a game with no renderer: the three lanes, the hero
// in its lane and the obstacles ahead, seen from above with the track running up the picture.
engine::RgbPicture Schematic(int width, int height);

// A decoded frame as an interface picture (RGBA, bottom row first).
std::shared_ptr<const engine::Texture> ToTexture(const engine::RgbPicture& picture);

// A player's picture as it travels to the other side: 128 × 128 pixels (any other size is
// scaled to it), JPEG; empty when it cannot be encoded. The decoder takes only that size.
constexpr int kAvatarSize = 128;
std::vector<std::uint8_t> EncodeAvatar(const engine::Texture& avatar);
std::shared_ptr<const engine::Texture> DecodeAvatar(const std::vector<std::uint8_t>& bytes);

}  // namespace view_picture
