#pragma once

#include <cstdint>

namespace engine {

// The game's one source of randomness. Seeded, and independent of the standard library's
// distributions so a seed replays identically on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // min inclusive, max exclusive; returns min when the range is empty.
  int Range(int min, int max);
  // Both ends inclusive.
  float Range(float min, float max);
  // In [0, 1], both ends inclusive.
  float Value();

 private:
  std::uint64_t Next();
  std::uint64_t state_[4]{};
};

}  // namespace engine
