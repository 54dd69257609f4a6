// The other player's live-picture frames: any bytes through the game's JPEG decoder, with the
// limits the race uses. A frame is either a whole 60 × 80 picture or refused.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/ImageCodec.h"
#include "platform/TurboJpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto codec = platform::CreateTurboJpegCodec();
  const auto picture = codec->DecodeJpeg(std::span(data, size), {60, 80, 32 * 1024});
  if (picture &&
      (picture->width != 60 || picture->height != 80 || picture->pixels.size() != 60u * 80u * 3u))
    std::abort();
  return 0;
}
