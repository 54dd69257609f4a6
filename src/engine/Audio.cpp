#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Engine.h"

namespace engine {

namespace {

// A plain pointer, so sources destroyed during static teardown never see a destroyed holder.
AudioBackend* installed = nullptr;

// Deletes the back end at exit if the game did not remove it first.
struct BackendOwner {
  ~BackendOwner() {
    delete installed;
    installed = nullptr;
  }
} owner;

// The frame the back end last got its Update, so the first source to reach LateUpdate
// sends it and the rest do not.
const Engine* updatedEngine = nullptr;
std::int64_t updatedFrame = -1;

}  // namespace

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  delete installed;
  installed = backend.release();
  updatedEngine = nullptr;
}

AudioBackend* audioBackend() {
  return installed;
}

AudioSource::~AudioSource() {
  if (installed) installed->OnDestroy(*this);
}

void AudioSource::Play() {
  playing_ = clip != nullptr;
  startedAt_ = Engine::Get().time.unscaledTime;
  if (!installed) return;
  RememberSent();
  if (playing_) {
    installed->OnPlay(*this);
  } else {
    installed->OnStop(*this);
  }
}

void AudioSource::Stop() {
  playing_ = false;
  if (installed) installed->OnStop(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot) {
  clip = std::move(oneShot);
  loop = false;
  Play();
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (installed) {
    if (const auto sounding = installed->IsPlaying(*this)) return *sounding;
  }
  if (loop) return true;
  const double speed = std::max(std::abs(static_cast<double>(pitch)), 0.01);
  return Engine::Get().time.unscaledTime - startedAt_ < clip->length / speed;
}

void AudioSource::LateUpdate() {
  if (!installed) return;
  const Engine& engine = Engine::Get();
  if (updatedEngine != &engine || updatedFrame != engine.time.frameCount) {
    updatedEngine = &engine;
    updatedFrame = engine.time.frameCount;
    installed->Update();
  }
  if (playing_ && (pitch != sentPitch_ || volume != sentVolume_ || loop != sentLoop_)) {
    RememberSent();
    installed->OnChange(*this);
  }
}

void AudioSource::RememberSent() {
  sentPitch_ = pitch;
  sentVolume_ = volume;
  sentLoop_ = loop;
}

}  // namespace engine
