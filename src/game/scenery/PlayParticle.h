#pragma once

#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

// A pooled pickup effect: its sound, then its particles. The pools lend out only effects
// that have stopped.
class PlayParticle : public engine::Component {
 public:
  std::shared_ptr<const engine::AudioClip> audioPlay;

  void ReadFields(const engine::FieldReader& fields) override;

  void Play(bool typeCoin);
  bool IsPlay() const;
};

// Starts every particle effect of the object and below it unless effects are low.
void PlayParticles(const engine::GameObject& object);
