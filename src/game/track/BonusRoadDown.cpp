/*
 * Plays a trapdoor's movement as a chain of timed phases. A hero collision starts the dip, Update
 * runs the dip and the rise, and the end of the rise schedules StartTrap, which begins the final
 * fall. One flag at a time marks the phase in progress, and during the wait before the fall none
 * of the three is set while statusRun stays true.
 */
#include "game/track/BonusRoadDown.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Physics.h"
#include "game/track/TrackRules.h"

void BonusRoadDown::ReadFields(const engine::FieldReader& fields) {
  parentTran = fields.Object("parentTran");
  timeFall = fields.Vec2("timeFall", timeFall);
  timeDownStart = fields.Float("timeDownStart", timeDownStart);
  timeDownEnd = fields.Float("timeDownEnd", timeDownEnd);
  timeDownTrap = fields.Float("timeDownTrap", timeDownTrap);
  speedDownStart = fields.Float("speedDownStart", speedDownStart);
  speedDownEnd = fields.Float("speedDownEnd", speedDownEnd);
  speedDownTrap = fields.Float("speedDownTrap", speedDownTrap);
  percentPlay = fields.Int("percentPlay", percentPlay);
}

void BonusRoadDown::Awake() {
  if (!parentTran) parentTran = &gameObject();
  DefineOperation("StartTrap", [this] { StartTrap(); });
}

void BonusRoadDown::OnEnable() {
  statusRun = startRunStart = startRunEnd = startRunTrap = false;
  runStart = runEnd = runTrap = 0.0f;
  ranSinceEnabled_ = false;
  // A fall scheduled before the piece was disabled must not go off in its next run.
  CancelInvoke("StartTrap");
}

void BonusRoadDown::OnCollisionEnter(const engine::Collision& collision) {
  if (ranSinceEnabled_ || !collision.gameObject) return;
  const int heroLayer = engine::layers().NameToLayer(kHeroLayer);
  // An unknown layer name gives a negative index, which is refused before the comparison.
  if (heroLayer < 0 || collision.gameObject->layer() != heroLayer) return;
  // A failed roll leaves ranSinceEnabled_ unset, so a later contact rolls again; once a run has
  // started, further contacts are ignored until the next enable.
  if (track_rules::Percent() >= percentPlay) return;
  ranSinceEnabled_ = true;
  statusRun = true;
  startRunStart = true;
}

void BonusRoadDown::Move(float dy) {
  if (engine::GameObject* piece = parentTran.get()) piece->transform().localPosition.y += dy;
}

void BonusRoadDown::StartTrap() {
  startRunTrap = true;
}

void BonusRoadDown::Update() {
  const float dt = engine::time().deltaTime();
  if (startRunStart) {
    // With the default values the dip is 16 * 0.2 = 3.2 units and the rise 8 * 0.4 = 3.2, so the
    // piece comes back to about its old height, give or take a frame's step. The final fall is 70
    // * 2 = 140 units.
    Move(-speedDownStart * dt);
    runStart += dt;
    if (runStart >= timeDownStart) {
      startRunStart = false;
      startRunEnd = true;
    }
  } else if (startRunEnd) {
    Move(speedDownEnd * dt);
    runEnd += dt;
    if (runEnd >= timeDownEnd) {
      startRunEnd = false;
      Invoke("StartTrap", engine::random().Range(timeFall.x, timeFall.y));
    }
  } else if (startRunTrap) {
    Move(-speedDownTrap * dt);
    runTrap += dt;
    if (runTrap >= timeDownTrap) {
      startRunTrap = false;
      statusRun = false;
    }
  }
}
