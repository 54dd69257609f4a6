#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {

// A sound asset. The samples arrive with the audio back end; the length is what the
// headless back end needs to know how long a sound plays.
struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds at pitch 1
};

// A sound player: one clip at a time, with pitch, volume and looping. Without an audio
// device it still tracks whether it is playing, from the clip length on unscaled time.
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays once from the start, as a play-once effect.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot);

 private:
  bool playing_ = false;
  double startedAt_ = 0.0;
};

}  // namespace engine
