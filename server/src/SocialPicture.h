#pragma once

#include <string>

#include "SocialSeed.h"

namespace score {

inline constexpr int kPictureSize = 128;

// A user's square picture as PNG bytes: a figure (head and shoulders) in the second colour
// on a background of the first, drawn here.
std::string DrawUserPicture(const std::array<Rgb, 2>& colours);

// RGB pixels, row after row, as a PNG (8 bits a channel, zlib-compressed).
std::string EncodePng(int width, int height, const std::string& rgb);

}  // namespace score
