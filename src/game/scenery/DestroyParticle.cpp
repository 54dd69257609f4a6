/*
 * Plays a one-shot effect's sound and particles in Start, then schedules the removal of its
 * object. When listSound has entries, one drawn at random replaces sound first.
 */
#include "game/scenery/DestroyParticle.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "game/core/Modules.h"
#include "game/scenery/PlayParticle.h"

void DestroyParticle::ReadFields(const engine::FieldReader& fields) {
  if (fields.Has("sound")) sound = fields.Clip("sound");
  if (fields.Has("listSound")) {
    // A given list replaces the earlier one, and unknown names are left out, so a random pick
    // lands on a clip that was found.
    listSound.clear();
    for (const std::string& name : fields.Strings("listSound")) {
      if (auto clip = engine::Engine::Get().sounds.Find(name))
        listSound.push_back(std::move(clip));
      else
        fields.Warn("listSound", "names the unknown sound " + name);
    }
  }
  timeMore = fields.Float("timeMore", timeMore);
}

void DestroyParticle::Start() {
  if (!listSound.empty()) {
    const int pick = engine::random().Range(0, static_cast<int>(listSound.size()));
    sound = listSound[static_cast<size_t>(pick)];
  }
  Modules::PlayAudioClipFree(sound, sound && sound->name == "EatCoin");
  PlayParticles(gameObject());
  if (timeMore < 0.0f) return;
  // Only a particle system on the object itself lengthens the wait, not one on a child: a duration
  // of 1.5 with timeMore 0.5 removes the object after 2 seconds.
  float life = timeMore;
  if (const auto* particles = gameObject().GetComponent<engine::ParticleSystem>())
    life += particles->duration;
  engine::Destroy(&gameObject(), life);
}
