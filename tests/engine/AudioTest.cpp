/*
 * Checks how long an audio source counts as playing and what it reports to a sound back end. The
 * first tests have no back end installed by the fixture, so the clip's length, the pitch and the
 * unscaled clock decide. The later ones install a back end that writes each call as a line of text
 * in the fixture's log; a test acts, ticks the world, then takes the lines out and compares them,
 * order included.
 */
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The world owns the source, so source_ is a plain pointer that holds good for the current test's
// world alone.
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
    // The count is 1 s divided by the absolute pitch, in eighths: pitch 2 gives 0.5 s or 4 frames,
    // pitch 0.5 gives 16, and -2 lasts as long as 2. The checks fall one frame before and one
    // frame after the end.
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
  // Eighty frames are 10 s, ten times the clip's length.
  RunFrames(80, kFrame);
  EXPECT_TRUE(source_->isPlaying());
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotPlaysOnceEvenOnALoopingSource) {
  source_->loop = true;
  source_->Play();
  EXPECT_FALSE(source_->isPlaying());  // nothing to play

  // The click lasts two frames: it is still playing after one and over after three, although loop
  // is set.
  source_->PlayOneShot(std::make_shared<const AudioClip>(AudioClip{"click", 0.25f}));
  world().Tick(kFrame);
  EXPECT_TRUE(source_->isPlaying());
  RunFrames(2, kFrame);
  EXPECT_FALSE(source_->isPlaying());
}

// Stands in for a sound device and notes what the sources tell it.
class NotingBackend : public engine::AudioBackend {
 public:
  explicit NotingBackend(std::vector<std::string>& log) : log_(log) {}
  void OnPlay(AudioSource& source) override { Note("play", source); }
  void OnStop(AudioSource& source) override { Note("stop", source); }
  void OnChange(AudioSource& source) override { Note("change", source); }
  void OnDestroy(AudioSource& source) override { Note("destroy", source); }
  void Update() override { log_.push_back("update"); }
  std::optional<bool> IsPlaying(const AudioSource& /*source*/) const override { return answer; }

  // Empty by default, which tells the source that the back end does not know.
  std::optional<bool> answer;

 private:
  void Note(const char* what, const AudioSource& source) {
    std::ostringstream line;
    // The fields are read at the moment of the call, in the order clip, pitch, volume, loop. The
    // stream prints 1.0f as 1 and booleans as 0 or 1, so a default source with a clip reads "beep
    // 1 1 0".
    line << what << ' ' << (source.clip ? source.clip->name : "-") << ' ' << source.pitch << ' '
         << source.volume << ' ' << source.loop;
    log_.push_back(line.str());
  }
  std::vector<std::string>& log_;
};

class AudioBackendTest : public AudioSourceTest {
 protected:
  void SetUp() override {
    AudioSourceTest::SetUp();
    auto backend = std::make_unique<NotingBackend>(log_);
    // The pointer is taken before ownership moves to the engine, and is valid until the back end
    // is replaced.
    backend_ = backend.get();
    engine::SetAudioBackend(std::move(backend));
  }
  void TearDown() override {
    AudioSourceTest::TearDown();
    // The back end refers to this fixture's log, so it is removed before the fixture is destroyed.
    engine::SetAudioBackend(nullptr);
  }
  // What the back end heard since the last call.
  std::vector<std::string> Heard() { return std::exchange(log_, {}); }

  NotingBackend* backend_ = nullptr;
};

TEST_F(AudioBackendTest, HearsPlayStopAndFieldChangesAtMostOncePerFrame) {
  source_->clip = oneSecond_;
  source_->pitch = 0.5f;
  source_->Play();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"play beep 0.5 1 0"}));
  world().Tick(kFrame);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"update"}));

  // Game code sets the plain fields; the changes go out together at the end of the frame.
  source_->pitch = 0.75f;
  source_->volume = 0.25f;
  source_->loop = true;
  world().Tick(kFrame);
  // Three field changes make one line, and it comes after the back end's own update in that frame.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"update", "change beep 0.75 0.25 1"}));

  source_->Stop();
  source_->volume = 1.0f;  // nothing playing: nothing to change
  world().Tick(kFrame);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"stop beep 0.75 0.25 1", "update"}));

  source_->clip = nullptr;
  source_->Play();
  // Play without a clip is reported as a stop, so the back end is not asked to play nothing.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"stop - 0.75 1 1"}));
}

TEST_F(AudioBackendTest, UpdatesOncePerFrameAndReleasesDestroyedSources) {
  auto* other = Make("other")->AddComponent<AudioSource>();
  other->clip = oneSecond_;
  other->Play();
  Heard();
  world().Tick(kFrame);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"update"}));

  engine::Destroy(&other->gameObject());
  world().Tick(kFrame);
  // Destruction waits for the end of the frame, so the line follows the update. The fixture's idle
  // source adds none.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"update", "destroy beep 1 1 0"}));
}

TEST_F(AudioBackendTest, TheBackEndSaysWhetherASoundIsStillPlaying) {
  source_->clip = oneSecond_;
  source_->Play();
  backend_->answer = false;  // the device finished it early
  EXPECT_FALSE(source_->isPlaying());
  backend_->answer = true;
  EXPECT_TRUE(source_->isPlaying());
  source_->Stop();
  // Stop wins even while the back end still answers true.
  EXPECT_FALSE(source_->isPlaying());

  // A back end that cannot tell leaves it to the clip length.
  backend_->answer = std::nullopt;
  source_->Play();
  // Seven of the clip's eight frames have passed here; two more take it beyond the end.
  RunFrames(7, kFrame);
  EXPECT_TRUE(source_->isPlaying());
  RunFrames(2, kFrame);
  EXPECT_FALSE(source_->isPlaying());
}

}  // namespace
}  // namespace enginetest
