#pragma once

#include <memory>
#include <string>

#include "engine/Texture.h"

namespace platform {

// A PNG or JPEG answer as a texture (rows bottom up); null when it is not a picture or either
// side exceeds maxSide.
std::shared_ptr<const engine::Texture> DecodePicture(const std::string& bytes, int maxSide);

}  // namespace platform
