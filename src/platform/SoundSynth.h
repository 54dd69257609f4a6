#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// Every sound of the game is made here from oscillators, noise and envelopes, the same on
// every build (fixed seeds), so the game ships no sound files.
inline constexpr int kSynthSampleRate = 44100;

struct SynthClip {
  std::string_view name;
  float length;  // seconds; content/sounds.json carries the same figure
  bool loops;    // made to repeat without a seam
};

const std::vector<SynthClip>& SynthClips();

// Mono 16-bit PCM at kSynthSampleRate, or empty for a name the synth does not know.
std::vector<std::int16_t> SynthesizeClip(std::string_view name);

}  // namespace platform
