#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace audiotest {

// A WAV file as mono samples in [-1, 1]: channels are averaged.
struct Recording {
  int rate = 0;
  std::vector<float> samples;

  double seconds(size_t index) const { return static_cast<double>(index) / rate; }
  size_t index(double seconds) const;
  float Peak(double from = 0.0, double to = 1e9) const;
  float Rms(double from = 0.0, double to = 1e9) const;
};

// Reads 8-, 16- and 32-bit PCM and 32-bit float, plain or extensible. A data size of zero or
// past the end (a writer that never finished) reads to the end of the file.
std::optional<Recording> ReadWav(const std::filesystem::path& file, std::string& error);

}  // namespace audiotest
