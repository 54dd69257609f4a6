/*
 * Decodes a WAV file, read whole into memory, to mono floats and measures their level over spans
 * given in seconds. ReadWav walks the chunks, remembers what the fmt chunk says and returns at the
 * first data chunk, so fmt has to come before data. Peak and Rms both turn times into sample
 * positions through index.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace audiotest {

namespace {

// Builds a little-endian number from its last byte down: 0x34 0x12 gives 0x1234. The caller keeps
// at + bytes within d.
std::uint32_t Le(const std::vector<unsigned char>& d, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<size_t>(i)];
  return v;
}

}  // namespace

size_t Recording::index(double at) const {
  // Clamps before the cast, so the default end of 1e9 seconds becomes samples.size(), one past the
  // last sample, and negative times become 0.
  return static_cast<size_t>(std::clamp(at * rate, 0.0, static_cast<double>(samples.size())));
}

float Recording::Peak(double from, double to) const {
  float peak = 0.0f;
  for (size_t i = index(from); i < index(to); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

float Recording::Rms(double from, double to) const {
  const size_t a = index(from), b = index(to);
  // An empty or reversed span counts as silence, which also avoids dividing by zero.
  if (b <= a) return 0.0f;
  double sum = 0.0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(b - a)));
}

std::optional<Recording> ReadWav(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
      std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (" + std::to_string(d.size()) + " bytes)";
    return std::nullopt;
  }
  int format = 0, channels = 0, bits = 0;
  Recording rec;
  size_t at = 12;
  while (at + 8 <= d.size()) {
    const std::string id(d.begin() + static_cast<std::ptrdiff_t>(at),
                         d.begin() + static_cast<std::ptrdiff_t>(at + 4));
    size_t size = Le(d, at + 4, 4);
    const size_t body = at + 8;
    if (id == "fmt " && body + 16 <= d.size()) {
      format = static_cast<int>(Le(d, body, 2));
      channels = static_cast<int>(Le(d, body + 2, 2));
      rec.rate = static_cast<int>(Le(d, body + 4, 4));
      bits = static_cast<int>(Le(d, body + 14, 2));
      if (format == 0xFFFE && size >= 40) format = static_cast<int>(Le(d, body + 24, 2));
    } else if (id == "data") {
      // The loop condition keeps body within d, so this subtraction cannot wrap.
      if (size == 0 || body + size > d.size()) size = d.size() - body;
      // Without an earlier fmt chunk these are all still zero, and the file is refused here as
      // 0/0.
      if (channels <= 0 || rec.rate <= 0 || (bits != 8 && bits != 16 && bits != 32) ||
          (format != 1 && format != 3) || (format == 3 && bits != 32)) {
        error = "unsupported format " + std::to_string(format) + "/" + std::to_string(bits);
        return std::nullopt;
      }
      const size_t step = static_cast<size_t>(bits / 8);
      // Rounds down, dropping a partial last frame: 10 bytes of 16-bit stereo make 2 frames.
      const size_t frames = size / (step * static_cast<size_t>(channels));
      rec.samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c) {
          const size_t p =
              body + (f * static_cast<size_t>(channels) + static_cast<size_t>(c)) * step;
          const std::uint32_t raw = Le(d, p, static_cast<int>(step));
          if (format == 3) {
            float v;
            std::memcpy(&v, &raw, 4);
            sum += v;
          } else if (bits == 8) {
            // 8-bit samples are unsigned around 128: 0 becomes -1 and 255 about 0.992.
            sum += (static_cast<int>(raw) - 128) / 128.0;
          } else if (bits == 16) {
            // The cast restores the sign: 0xFFFF is -1, not 65535.
            sum += static_cast<std::int16_t>(raw) / 32768.0;
          } else {
            sum += static_cast<std::int32_t>(raw) / 2147483648.0;
          }
        }
        rec.samples[f] = static_cast<float>(sum / channels);
      }
      return rec;
    }
    // Chunks are padded to an even length, so a size of 5 advances 6 bytes.
    at = body + size + (size & 1);
  }
  error = "no data chunk";
  return std::nullopt;
}

}  // namespace audiotest
