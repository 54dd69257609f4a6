/*
 * Produces a repeatable number stream: Seed fills the state, Next advances it, and each draw
 * scales the top bits of one Next. An empty integer range returns without advancing the stream.
 */
#include "engine/Random.h"

namespace engine {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  // Each call advances the local seed, so the four words differ and cannot all be zero, a state
  // Next would never leave.
  for (auto& word : state_) word = SplitMix(seed);
}

// xoshiro256**: small, fast and well distributed.
std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened before subtracting, since the distance between two ints can overflow an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift maps 32 random bits onto the span without modulo bias worth noticing.
  const std::uint64_t draw = ((Next() >> 32) * span) >> 32;
  // For min 2 and max 5 the span is 3; upper bits of 0x80000000 give a draw of 1, hence 3.
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw));
}

float Random::Value() {
  // Dividing by the largest 24-bit value lets exactly 1 come out.
  constexpr double kMax = static_cast<double>((1u << 24) - 1);
  return static_cast<float>(static_cast<double>(Next() >> 40) / kMax);
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace engine
