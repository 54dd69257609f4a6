/*
 * Checks the synthesised sound clips against the clip list in the content's sounds.json and
 * against one another. ContentClips reads that list, SynthClips is the synthesiser's own table,
 * and SynthesizeClip turns a name into 16-bit samples whose count, level, ends and loop seam are
 * then measured. The tests share only the two helpers, so they can run in any order.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/SoundSynth.h"

namespace audiotest {
namespace {

using platform::kSynthSampleRate;
using platform::SynthClips;
using platform::SynthesizeClip;

constexpr double kFullScale = 32767.0;

struct ContentClip {
  std::string name;
  double length;
};

// The clip list the game loads: every name in it must sound.
std::vector<ContentClip> ContentClips() {
  std::ifstream in(std::filesystem::path(TRAMBOLT_CONTENT_DIR) / "sounds.json");
  const auto data = nlohmann::json::parse(in, nullptr, false);
  std::vector<ContentClip> clips;
  // A missing or malformed file gives an empty list instead of an exception; the first test's
  // ASSERT_FALSE turns that into a failure.
  if (data.is_discarded()) return clips;
  // The list needs a name of its own: items() only refers to the object, so it must outlive the
  // loop.
  const nlohmann::json list = data.value("clips", nlohmann::json::object());
  for (const auto& [name, length] : list.items()) {
    clips.push_back({name, length.get<double>()});
  }
  return clips;
}

double Rms(const std::vector<std::int16_t>& pcm, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

TEST(SoundSynth, EveryContentClipIsMadeAtItsLengthAudibleAndUnclipped) {
  const auto clips = ContentClips();
  ASSERT_FALSE(clips.empty());
  for (const auto& [name, length] : clips) {
    SCOPED_TRACE(name);
    const auto pcm = SynthesizeClip(name);
    ASSERT_EQ(pcm.size(), static_cast<size_t>(std::lround(length * kSynthSampleRate)));
    int peak = 0;
    int atRails = 0;
    for (const std::int16_t s : pcm) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      if (s >= 32767 || s <= -32767) ++atRails;
    }
    // With full scale at 32767, the peak must lie between 3277 and 31128.
    EXPECT_GT(peak, 0.1 * kFullScale);
    EXPECT_LT(peak, 0.95 * kFullScale);
    EXPECT_EQ(atRails, 0);
    EXPECT_GT(Rms(pcm, 0, pcm.size()), 0.01 * kFullScale);
    // Starting or cutting off a sound never pops.
    EXPECT_LT(std::abs(pcm.front()), 0.01 * kFullScale);
    EXPECT_LT(std::abs(pcm.back()), 0.01 * kFullScale);
  }
}

TEST(SoundSynth, MakesExactlyTheClipsTheContentNamesAtTheSameLengths) {
  std::set<std::string> content;
  for (const auto& [name, length] : ContentClips()) {
    content.insert(name);
    const auto synth = std::find_if(SynthClips().begin(), SynthClips().end(),
                                    [&](const auto& clip) { return clip.name == name; });
    // Must be an ASSERT, since synth is dereferenced next.
    ASSERT_NE(synth, SynthClips().end()) << name;
    EXPECT_NEAR(synth->length, length, 1e-4) << name;
  }
  // The loop above proves the content is covered; this one proves the synthesiser has no clip
  // beyond it.
  for (const auto& clip : SynthClips())
    EXPECT_TRUE(content.count(std::string(clip.name))) << clip.name;
  EXPECT_TRUE(SynthesizeClip("noSuchSound").empty());
}

TEST(SoundSynth, LoopsComeRoundWithoutAClickOrADip) {
  std::set<std::string> loops;
  for (const auto& clip : SynthClips()) {
    if (!clip.loops) continue;
    loops.insert(std::string(clip.name));
    SCOPED_TRACE(std::string(clip.name));
    const auto pcm = SynthesizeClip(clip.name);
    // More than a second of sound also means the two tenth-of-a-second windows below fit without
    // overlapping.
    ASSERT_GT(pcm.size(), static_cast<size_t>(kSynthSampleRate));
    // Round the loop, last sample to first included, no step stands out from the sound's
    // own: a seam, there or anywhere inside, is a one-off jump well above the rest.
    std::vector<int> steps;
    for (size_t i = 0; i < pcm.size(); ++i) {
      steps.push_back(std::abs(pcm[i] - pcm[i == 0 ? pcm.size() - 1 : i - 1]));
    }
    // The step at the 99.99th percentile stands for the sound's own steepest movement. With
    // 100,000 steps, rare is index 99,990, and after nth_element the ten largest steps lie from
    // there on. A lone seam jump is the largest of those ten but barely shifts the smallest, so it
    // shows up as more than twice *rare.
    const auto rare = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 9999 / 10000);
    std::nth_element(steps.begin(), rare, steps.end());
    EXPECT_LE(*std::max_element(rare, steps.end()), 2 * *rare);
    // A loop that fades out and in would pulse each time round.
    const size_t window = kSynthSampleRate / 10;
    const double whole = Rms(pcm, 0, pcm.size());
    EXPECT_GT(Rms(pcm, 0, window), 0.25 * whole);
    EXPECT_GT(Rms(pcm, pcm.size() - window, pcm.size()), 0.25 * whole);
  }
  const std::set<std::string> played = {"audioBackgrond", "audioRoadBonus", "audioRocket",
                                        "audioCable"};
  EXPECT_EQ(loops, played);  // the game plays these on a loop
}

TEST(SoundSynth, EveryClipIsItsOwnAndTheSameOnEveryRun) {
  // Holds whole sample vectors, so an insert fails only when another clip matches in length and in
  // every sample.
  std::set<std::vector<std::int16_t>> distinct;
  for (const auto& clip : SynthClips()) {
    SCOPED_TRACE(std::string(clip.name));
    const auto first = SynthesizeClip(clip.name);
    EXPECT_EQ(SynthesizeClip(clip.name), first);
    EXPECT_TRUE(distinct.insert(first).second) << "sounds the same as another clip";
  }
}

// Measured in processor time, so a busy machine does not fail it.
TEST(SoundSynth, AllClipsTakeWellUnderASecond) {
#ifndef NDEBUG
  // The skip returns from the test, so the timing below runs only where NDEBUG is defined.
  GTEST_SKIP() << "timing means something only in an optimised build";
#endif
  const std::clock_t start = std::clock();
  for (const auto& clip : SynthClips()) SynthesizeClip(clip.name);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  EXPECT_LT(seconds, 1.0);
}

}  // namespace
}  // namespace audiotest
