#pragma once

#include <memory>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"

// A one-shot effect: plays a sound (one of listSound when it has any) and its particles, then
// removes itself once they are over plus timeMore seconds; a negative timeMore keeps it.
class DestroyParticle : public engine::Component {
 public:
  std::shared_ptr<const engine::AudioClip> sound;
  std::vector<std::shared_ptr<const engine::AudioClip>> listSound;
  float timeMore = 0.0f;

  void ReadFields(const engine::FieldReader& fields) override;
  void Start() override;
};
