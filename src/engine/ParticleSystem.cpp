/*
 * Times an effect by comparing game time with a stored start, so nothing ticks per frame.
 */
#include "engine/ParticleSystem.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"

namespace engine {

void ParticleSystem::Play() {
  playing_ = true;
  startedAt_ = Engine::Get().time.gameTime;
}

bool ParticleSystem::isPlaying() const {
  // The flag stays set after a one-shot runs out.
  return playing_ && (loop || Engine::Get().time.gameTime - startedAt_ < duration);
}

void ParticleSystem::ReadFields(const FieldReader& fields) {
  duration = fields.Float("duration", duration);
  loop = fields.Bool("loop", loop);
}

}  // namespace engine
