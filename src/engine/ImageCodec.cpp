#include "engine/ImageCodec.h"

#include <utility>

namespace engine {
namespace {

// Until a real codec is set: nothing is encoded, every frame is refused.
class NoImageCodec : public ImageCodec {
 public:
  std::optional<std::vector<std::uint8_t>> EncodeJpeg(const RgbPicture&, int) override {
    return std::nullopt;
  }
  std::optional<RgbPicture> DecodeJpeg(std::span<const std::uint8_t>, const JpegLimits&) override {
    return std::nullopt;
  }
};

std::unique_ptr<ImageCodec>& Current() {
  static std::unique_ptr<ImageCodec> codec = std::make_unique<NoImageCodec>();
  return codec;
}

}  // namespace

ImageCodec& imageCodec() {
  return *Current();
}

void SetImageCodec(std::unique_ptr<ImageCodec> codec) {
  Current() = codec ? std::move(codec) : std::make_unique<NoImageCodec>();
}

}  // namespace engine
