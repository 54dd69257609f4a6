/*
 * Turns RGB pictures into JPEG bytes and back with TurboJPEG. One compressor and one decompressor
 * are made with the codec and reused by later calls until it is destroyed. Both directions check
 * their input before the library sees a pointer, and a refusal or library failure comes back as
 * nullopt.
 */
#include "platform/TurboJpegCodec.h"

#include <turbojpeg.h>

#include "engine/Log.h"

namespace platform {
namespace {

class TurboJpegCodec : public engine::ImageCodec {
 public:
  TurboJpegCodec() : compressor_(tjInitCompress()), decompressor_(tjInitDecompress()) {}
  ~TurboJpegCodec() override {
    if (compressor_) tjDestroy(compressor_);
    if (decompressor_) tjDestroy(decompressor_);
  }
  // A copy would hold the same two handles, and the second destructor would destroy them again.
  TurboJpegCodec(const TurboJpegCodec&) = delete;
  TurboJpegCodec& operator=(const TurboJpegCodec&) = delete;

  std::optional<std::vector<std::uint8_t>> EncodeJpeg(const engine::RgbPicture& picture,
                                                      int quality) override {
    // The library reads by width and height, not by the vector's size, so the two must agree: a 4
    // by 2 picture needs exactly 24 bytes.
    if (!compressor_ || quality < 1 || quality > 100 || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
      return std::nullopt;
    // Null makes TurboJPEG allocate the output itself, which is why it is released with tjFree
    // once copied.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(compressor_, picture.pixels.data(), picture.width, 0,
                                   picture.height, TJPF_RGB, &out, &size, TJSAMP_420, quality, 0);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (status == 0 && out)
      bytes.emplace(out, out + size);
    else
      engine::Log::Warning("jpeg: encoding failed: ", tjGetErrorStr2(compressor_));
    tjFree(out);
    return bytes;
  }

  std::optional<engine::RgbPicture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                               const engine::JpegLimits& limits) override {
    if (!decompressor_ || bytes.empty() || bytes.size() > limits.maxBytes) return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor_, bytes.data(), static_cast<unsigned long>(bytes.size()),
                            &width, &height, &subsampling, &colorspace) != 0)
      return std::nullopt;
    // The declared size is checked before a single pixel is allocated.
    if (width != limits.width || height != limits.height) return std::nullopt;
    engine::RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    // Pitch 0 means rows packed without padding, which fits the width * height * 3 bytes just
    // allocated.
    if (tjDecompress2(decompressor_, bytes.data(), static_cast<unsigned long>(bytes.size()),
                      picture.pixels.data(), width, 0, height, TJPF_RGB, TJFLAG_STOPONWARNING) != 0)
      return std::nullopt;
    return picture;
  }

 private:
  tjhandle compressor_;
  tjhandle decompressor_;
};

}  // namespace

std::unique_ptr<engine::ImageCodec> CreateTurboJpegCodec() {
  return std::make_unique<TurboJpegCodec>();
}

}  // namespace platform
