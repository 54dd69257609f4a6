#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "WavFile.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "platform/OpenAlAudio.h"

namespace audiotest {
namespace {

namespace fs = std::filesystem;

// OpenAL Soft reads its configuration once, on first use, so the wave writer is chosen once
// per process, before anything opens a device. The folder goes when the process ends.
class WaveWriter {
 public:
  static const fs::path& File() {
    static WaveWriter writer;
    return writer.file_;
  }
  ~WaveWriter() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  WaveWriter()
      : dir_(fs::temp_directory_path() / ("trambolt-audio-" + std::to_string(::getpid()))),
        file_(dir_ / "out.wav") {
    fs::create_directories(dir_);
    const fs::path conf = dir_ / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                           "dither = false\n[wave]\nfile = "
                        << file_.string() << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  fs::path dir_;
  fs::path file_;
};

// Dither is off, so silence is exactly zero; this allows for the odd rounding.
constexpr float kSilent = 0.002f;
constexpr float kAudible = 0.05f;

// First and last sample louder than the threshold, in seconds; {-1, -1} when none is.
std::pair<double, double> Audible(const Recording& rec, float threshold) {
  long first = -1, last = -1;
  for (size_t i = 0; i < rec.samples.size(); ++i) {
    if (std::abs(rec.samples[i]) < threshold) continue;
    if (first < 0) first = static_cast<long>(i);
    last = static_cast<long>(i);
  }
  if (first < 0) return {-1.0, -1.0};
  return {rec.seconds(static_cast<size_t>(first)), rec.seconds(static_cast<size_t>(last))};
}

// Zero crossings per second between two times, with a little hysteresis against noise.
double CrossingRate(const Recording& rec, double from, double to, float hysteresis) {
  int crossings = 0;
  int sign = 0;
  for (size_t i = rec.index(from); i < rec.index(to); ++i) {
    const float v = rec.samples[i];
    const int now = v > hysteresis ? 1 : v < -hysteresis ? -1 : 0;
    if (now != 0 && sign != 0 && now != sign) ++crossings;
    if (now != 0) sign = now;
  }
  return crossings / (to - from);
}

std::shared_ptr<const engine::AudioClip> Clip(const char* name, float length) {
  return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, length});
}

// Plays through the real back end on OpenAL's wave writer, a real-time device that writes
// what it hears to a file.
class WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    file_ = WaveWriter::File();
    engine::Engine::Reset();
  }
  void TearDown() override {
    engine::SetAudioBackend(nullptr);
    engine::Engine::Reset();
    engine::Log::SetEcho(true);
  }

  bool Open() {
    auto backend = platform::CreateOpenAlBackend();
    if (!backend) return false;
    engine::SetAudioBackend(std::move(backend));
    source_ = engine::Engine::Get().CreateObject("speaker")->AddComponent<engine::AudioSource>();
    return true;
  }

  // Closing the device finishes the file.
  Recording Close() {
    engine::Engine::Reset();
    engine::SetAudioBackend(nullptr);
    std::string error;
    auto rec = ReadWav(file_, error);
    EXPECT_TRUE(rec) << error;
    return rec ? *rec : Recording{};
  }

  // Engine frames at the pace of real time, which is the pace the writer takes sound at.
  static void RunFor(double seconds, const std::function<bool()>& until = {}) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const auto now = Clock::now();
      engine::Engine::Get().Tick(std::chrono::duration<float>(now - last).count());
      last = now;
      if (until && until()) return;
    }
  }

  fs::path file_;
  engine::AudioSource* source_ = nullptr;
};

#define OPEN_OR_SKIP() \
  if (!Open()) GTEST_SKIP() << "OpenAL could not open its wave writer (ALSOFT_DRIVERS=wave)"

TEST_F(WaveOutTest, PlaysTheClipWhereItWasPlayedAndNothingAtVolumeZero) {
  for (const float volume : {1.0f, 0.0f}) {
    SCOPED_TRACE(volume);
    OPEN_OR_SKIP();
    source_->clip = Clip("audioPoNear", 0.4f);
    source_->volume = volume;
    RunFor(0.15);
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    // The device says when the sound has ended.
    RunFor(1.5, [&] { return !source_->isPlaying(); });
    EXPECT_FALSE(source_->isPlaying());
    RunFor(0.1);
    const Recording rec = Close();
    ASSERT_GT(rec.samples.size(), static_cast<size_t>(rec.rate / 2));

    if (volume == 0.0f) {
      EXPECT_LT(rec.Peak(), kSilent);
      continue;
    }
    const auto [from, to] = Audible(rec, kAudible);
    ASSERT_GE(from, 0.0) << "the recording is silent";
    EXPECT_GT(from, 0.1);                // not before Play
    EXPECT_NEAR(to - from, 0.32, 0.06);  // the whistle's one blast
    EXPECT_GT(rec.Peak(from, to), 0.3f);
    EXPECT_LT(rec.Peak(0.0, from - 0.01), kSilent);
    EXPECT_LT(rec.Peak(to + 0.01), kSilent);
  }
}

TEST_F(WaveOutTest, LoopsAndFieldChangesReachThePlayingSound) {
  OPEN_OR_SKIP();
  // A 0.25 s clip on a loop, turned down through the plain field mid-play.
  source_->clip = Clip("audioCoin", 0.25f);
  source_->loop = true;
  RunFor(0.1);
  source_->Play();
  RunFor(0.6);
  EXPECT_TRUE(source_->isPlaying());
  source_->volume = 0.0f;
  RunFor(0.5);
  EXPECT_TRUE(source_->isPlaying());
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
  const Recording rec = Close();

  const auto [from, to] = Audible(rec, kAudible);
  ASSERT_GE(from, 0.0) << "the recording is silent";
  // Past the clip's own end it came round again: the start of its second and third pass.
  EXPECT_GT(rec.Peak(from + 0.25, from + 0.3), 0.2f);
  EXPECT_GT(rec.Peak(from + 0.5, from + 0.55), 0.2f);
  EXPECT_GT(to - from, 0.5);
  // Turned down it goes quiet, well before the recording ends.
  EXPECT_LT(to - from, 0.95);
  EXPECT_LT(rec.Peak(from + 1.0), kSilent);
}

TEST_F(WaveOutTest, TheCoinPlaysLowerAndLongerAtALowerPitch) {
  struct Take {
    double duration, rate;
  };
  const auto record = [&](float pitch) -> std::optional<Take> {
    if (!Open()) return std::nullopt;
    source_->clip = Clip("audioCoin", 0.25f);
    source_->pitch = pitch;
    RunFor(0.1);
    source_->Play();
    RunFor(1.0, [&] { return !source_->isPlaying(); });
    RunFor(0.1);
    const Recording rec = Close();
    const auto [from, to] = Audible(rec, kAudible);
    if (from < 0.0) return Take{0.0, 0.0};
    return Take{to - from, CrossingRate(rec, from, to, 0.02f)};
  };
  const auto high = record(0.95f);
  if (!high) GTEST_SKIP() << "OpenAL could not open its wave writer (ALSOFT_DRIVERS=wave)";
  const auto low = record(0.75f);
  ASSERT_TRUE(low);
  ASSERT_GT(high->duration, 0.1);
  ASSERT_GT(low->duration, 0.1);
  const double ratio = 0.95 / 0.75;
  EXPECT_NEAR(low->duration / high->duration, ratio, 0.08);
  EXPECT_NEAR(high->rate / low->rate, ratio, 0.08);
}

// In a fresh process: the driver list is read once, and other tests choose the wave writer.
TEST(OpenAlAudioDeathTest, WithoutADeviceItSaysSoAndGivesNoBackEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        std::exit(platform::CreateOpenAlBackend() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "no sound device; running silent");
}

}  // namespace
}  // namespace audiotest
