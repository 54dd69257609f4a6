#include "SocialPicture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace score {

namespace {

// Samples per pixel along each axis, for smooth edges.
constexpr int kSamples = 4;

void PutUint32(std::string& out, unsigned long value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutUint32(out, data.size());
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutUint32(
      out, crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
}

// Whether a point is on the figure, in picture units of 0..1 (y downwards).
bool InFigure(double x, double y) {
  const double headX = x - 0.5, headY = y - 0.39;
  const double head = headX * headX + headY * headY;
  if (head <= 0.18 * 0.18) return true;
  // A thin gap of background parts the head from the shoulders.
  if (head <= 0.215 * 0.215) return false;
  // The shoulders: the top of a wide ellipse rising from the bottom edge.
  const double bodyX = (x - 0.5) / 0.37, bodyY = (y - 1.04) / 0.42;
  return bodyX * bodyX + bodyY * bodyY <= 1.0;
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double amount) {
  return static_cast<std::uint8_t>(std::lround(from + (to - from) * amount));
}

// The background lightens a little towards the top, so that the picture does not look flat.
Rgb Background(const Rgb& base, double y) {
  const double light = 0.18 * (1.0 - y);
  return {Mix(base.r, 255, light), Mix(base.g, 255, light), Mix(base.b, 255, light)};
}

}  // namespace

std::string EncodePng(int width, int height, const std::string& rgb) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + width * 3));
  for (int row = 0; row < height; ++row) {
    raw.push_back('\0');  // no filter
    raw.append(rgb, static_cast<size_t>(row) * width * 3, static_cast<size_t>(width) * 3);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize);
  std::string header;
  PutUint32(header, static_cast<unsigned long>(width));
  PutUint32(header, static_cast<unsigned long>(height));
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return png;
}

std::string DrawUserPicture(const std::array<Rgb, 2>& colours) {
  const int size = kPictureSize;
  std::string rgb(static_cast<size_t>(size) * size * 3, '\0');
  const Rgb& figure = colours[1];
  for (int py = 0; py < size; ++py) {
    const Rgb back = Background(colours[0], (py + 0.5) / size);
    for (int px = 0; px < size; ++px) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          covered +=
              InFigure((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
      const double amount = static_cast<double>(covered) / (kSamples * kSamples);
      char* pixel = &rgb[(static_cast<size_t>(py) * size + px) * 3];
      pixel[0] = static_cast<char>(Mix(back.r, figure.r, amount));
      pixel[1] = static_cast<char>(Mix(back.g, figure.g, amount));
      pixel[2] = static_cast<char>(Mix(back.b, figure.b, amount));
    }
  }
  return EncodePng(size, size, rgb);
}

}  // namespace score
