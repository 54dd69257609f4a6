#pragma once

#include <memory>

#include "engine/ImageCodec.h"

namespace platform {

// JPEG through libjpeg-turbo's TurboJPEG API. A frame that warns while decoding (truncated,
// corrupt) is refused rather than shown half grey.
std::unique_ptr<engine::ImageCodec> CreateTurboJpegCodec();

}  // namespace platform
