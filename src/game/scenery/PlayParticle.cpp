/*
 * Starts the sound and particles of an effect and tells whether it is still running. Starting and
 * asking both walk the object tree through VisitParticles, where a visitor that returns true ends
 * the walk. PlayParticles is a free function, so objects without a PlayParticle component can use
 * it too.
 */
#include "game/scenery/PlayParticle.h"

#include "engine/FieldReader.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"

namespace {

// Own effects first, then the children's, hidden ones included.
template <class Visit>
bool VisitParticles(const engine::GameObject& object, Visit& visit) {
  for (const auto& component : object.components()) {
    // A component marked for destruction can still be in the list, so it is passed over.
    if (component->destroyRequested()) continue;
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(component.get())) {
      if (visit(*particles)) return true;
    }
  }
  for (const engine::Transform* child : object.transform().children()) {
    if (VisitParticles(child->gameObject(), visit)) return true;
  }
  return false;
}

}  // namespace

void PlayParticles(const engine::GameObject& object) {
  // Low effects keep the sounds and leave out the particles.
  if (Modules::reducedEffect >= 2) return;
  // Returning false keeps the walk going, so that every system below the object starts.
  auto play = [](engine::ParticleSystem& particles) {
    particles.Play();
    return false;
  };
  VisitParticles(object, play);
}

void PlayParticle::ReadFields(const engine::FieldReader& fields) {
  audioPlay = fields.Clip("audioPlay");
}

void PlayParticle::Play(bool typeCoin) {
  Modules::PlayAudioClipFree(audioPlay, typeCoin);
  PlayParticles(gameObject());
}

bool PlayParticle::IsPlay() const {
  bool playing = false;
  // Returning true stops at the first system found, which alone speaks for the whole effect.
  // Without one, playing stays false and the effect counts as stopped.
  auto first = [&playing](const engine::ParticleSystem& particles) {
    playing = particles.isPlaying();
    return true;
  };
  VisitParticles(gameObject(), first);
  return playing;
}
