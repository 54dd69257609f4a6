#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

void AudioSource::Play() {
  playing_ = clip != nullptr;
  startedAt_ = Engine::Get().time.unscaledTime;
}

void AudioSource::Stop() {
  playing_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot) {
  clip = std::move(oneShot);
  loop = false;
  Play();
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  const double speed = std::max(std::abs(static_cast<double>(pitch)), 0.01);
  return Engine::Get().time.unscaledTime - startedAt_ < clip->length / speed;
}

}  // namespace engine
