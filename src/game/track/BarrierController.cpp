/*
 * Runs a track barrier from restore to removal. CallStart decides whether it shows and arms it
 * through startNow; from then on FixedUpdate moves it while the game is in play, hides it once it
 * is well behind, and gives it one chance to sound its horn. ResetBarrier disarms it until the
 * next CallStart. Both are also defined as named operations in Awake.
 */
#include "game/track/BarrierController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "game/core/Modules.h"
#include "game/track/TrackRules.h"

void BarrierController::ReadFields(const engine::FieldReader& fields) {
  lengthBarrier = fields.Float("lengthBarrier", lengthBarrier);
  percentShow = fields.Int("percentShow", percentShow);
  speedMove = fields.Float("speedMove", speedMove);
  objectOther = fields.Object("objectOther");
  farMoreHide = fields.Float("farMoreHide", farMoreHide);
  listLights = fields.Object("listLights");
  audioHorn = fields.Clip("audioHorn");
  percentPlay = fields.Int("percentPlay", percentPlay);
  distancePlay = fields.Float("distancePlay", distancePlay);
}

void BarrierController::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("ResetBarrier", [this] { ResetBarrier(); });
}

void BarrierController::SetLights(bool on) {
  if (listLights) listLights->SetActive(on);
}

void BarrierController::CallStart() {
  if (Modules::gameGuide == "YES") return Hide();
  // The position is the barrier's middle, so half the length is taken off to test the end nearer
  // the hero.
  if (!track_rules::MayShowInState(transform().position().z - 0.5f * lengthBarrier)) return Hide();
  if (track_rules::HeroFlies() && lengthBarrier <= 3.0f) return Hide();
  // With percentShow at 30, a Percent() of 29 shows the barrier and 30 gives its place to
  // objectOther.
  if (track_rules::Percent() < percentShow) {
    SetLights(false);
    statusPlay = false;
    startNow = true;
    return;
  }
  track_rules::StartAlternate(objectOther.get());
  Hide();
}

void BarrierController::FixedUpdate() {
  if (!startNow || Modules::statusGame != StatusGame::play) return;
  const float z = transform().position().z;
  const float nearEnd = z - 0.5f * lengthBarrier;
  // A fixed distance per physics step, so the approach reads the same at any frame rate.
  if (nearEnd <= Modules::rangeRunObj) {
    transform().localPosition.z += speedMove * Modules::speedGame;
  }
  // Adding the length to both sides shows that this tests the far end: it must be rangeHireBack
  // plus farMoreHide behind zero, so a long barrier does not vanish while part of it is still
  // passing.
  if (nearEnd <= -lengthBarrier - Modules::rangeHireBack - farMoreHide) return Hide();
  if (statusPlay || transform().position().z > distancePlay) return;
  // Set before the reach test, so a hero who is out of reach at this moment uses up the only
  // chance.
  statusPlay = true;
  const glm::vec3 hero = track_rules::HeroPosition();
  const glm::vec3 here = transform().position();
  if (std::abs(hero.y - here.y) <= kHornReachUp && std::abs(hero.x - here.x) <= kHornReachSide &&
      track_rules::Percent() < percentPlay) {
    Modules::PlayAudioClipFree(audioHorn, false);
    SetLights(true);
  }
}
