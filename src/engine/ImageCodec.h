#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// A picture as a codec takes it: 8-bit RGB, three bytes a pixel, top row first.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// What a decoder accepts from outside: a frame of exactly these dimensions, at most this big.
struct JpegLimits {
  int width = 0;
  int height = 0;
  std::size_t maxBytes = 64 * 1024;
};

// JPEG encoding and decoding. A decoder refuses (nullopt) anything that is not a whole JPEG of
// the stated dimensions within the size limit; it never crashes on what it is given.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // nullopt when the picture's pixels do not match its size or the encoder fails.
  virtual std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbPicture& picture,
                                                              int quality) = 0;
  virtual std::optional<RgbPicture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                               const JpegLimits& limits) = 0;
};

// The game's codec; one that refuses everything when none was set.
ImageCodec& imageCodec();
void SetImageCodec(std::unique_ptr<ImageCodec> codec);

}  // namespace engine
