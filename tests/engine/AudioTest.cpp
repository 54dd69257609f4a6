#include <memory>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Audio.h"
#include "engine/Engine.h"

namespace enginetest {
namespace {

using engine::AudioClip;
using engine::AudioSource;

// Frames of 1/8 s keep every boundary exact in binary.
constexpr float kFrame = 0.125f;

class AudioSourceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source_ = Make("speaker")->AddComponent<AudioSource>();
  }
  AudioSource* source_ = nullptr;
  std::shared_ptr<const AudioClip> oneSecond_ =
      std::make_shared<const AudioClip>(AudioClip{"beep", 1.0f});
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthOverPitchOnUnscaledTime) {
  const struct {
    float pitch;
    int framesPlaying;  // of 1/8 s
  } cases[] = {{1.0f, 8}, {2.0f, 4}, {0.5f, 16}, {-2.0f, 4}};
  for (const auto& [pitch, framesPlaying] : cases) {
    SCOPED_TRACE(pitch);
    source_->clip = oneSecond_;
    source_->pitch = pitch;
    source_->Play();
    RunFrames(framesPlaying - 1, kFrame);
    EXPECT_TRUE(source_->isPlaying());
    // A paused game does not hold the sound back: it runs on unscaled time.
    world().time.timeScale = 0.0f;
    RunFrames(2, kFrame);
    world().time.timeScale = 1.0f;
    EXPECT_FALSE(source_->isPlaying());
  }
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingUntilStopped) {
  source_->clip = oneSecond_;
  source_->loop = true;
  source_->Play();
  RunFrames(80, kFrame);
  EXPECT_TRUE(source_->isPlaying());
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotPlaysOnceEvenOnALoopingSource) {
  source_->loop = true;
  source_->Play();
  EXPECT_FALSE(source_->isPlaying());  // nothing to play

  source_->PlayOneShot(std::make_shared<const AudioClip>(AudioClip{"click", 0.25f}));
  world().Tick(kFrame);
  EXPECT_TRUE(source_->isPlaying());
  RunFrames(2, kFrame);
  EXPECT_FALSE(source_->isPlaying());
}

}  // namespace
}  // namespace enginetest
