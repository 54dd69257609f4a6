#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"

namespace engine {

// A sound asset. The samples arrive with the audio back end; the length is what the
// headless back end needs to know how long a sound plays.
struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds at pitch 1
};

class AudioSource;

// Where sources are heard. Without one installed the game runs silent and sources keep time
// from clip lengths. The back end must accept sources it has not seen (it may be installed
// while sources exist).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the source's clip from the beginning with its current pitch, volume and loop.
  virtual void OnPlay(AudioSource& source) = 0;
  virtual void OnStop(AudioSource& source) = 0;
  // Pitch, volume or loop changed while playing; sent at most once per frame.
  virtual void OnChange(AudioSource& source) = 0;
  // The source is going away: release whatever belongs to it.
  virtual void OnDestroy(AudioSource& source) = 0;
  // Once per frame after game updates, sent by the first source to reach LateUpdate (a
  // frame with no running source sends none).
  virtual void Update() {}
  // Whether the source is still sounding, or nothing when the back end cannot tell (then
  // the clip length decides).
  virtual std::optional<bool> IsPlaying(const AudioSource& /*source*/) const {
    return std::nullopt;
  }
};

// Installs the back end every source talks to; null runs silent. Replacing it drops what the
// old one was playing.
void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
AudioBackend* audioBackend();

// A sound player: one clip at a time, with pitch, volume and looping. Without an audio
// device it still tracks whether it is playing, from the clip length on unscaled time.
// Pitch, volume and loop are plain fields: changes reach the back end at LateUpdate.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<const AudioClip> clip;
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Plays once from the start, as a play-once effect.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot);

  void LateUpdate() override;

 private:
  void RememberSent();

  bool playing_ = false;
  double startedAt_ = 0.0;
  // What the back end was last told, to notice field changes.
  float sentPitch_ = 1.0f;
  float sentVolume_ = 1.0f;
  bool sentLoop_ = false;
};

}  // namespace engine
