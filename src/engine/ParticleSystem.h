#pragma once

#include "engine/Component.h"

namespace engine {

// A particle effect that plays for a while. The renderer draws the particles; the game only
// starts, stops and asks whether it is still playing.
class ParticleSystem : public Component {
 public:
  float duration = 1.0f;  // seconds of game time
  bool loop = false;

  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const;
  void ReadFields(const FieldReader& fields) override;

 private:
  bool playing_ = false;
  double startedAt_ = 0.0;
};

}  // namespace engine
