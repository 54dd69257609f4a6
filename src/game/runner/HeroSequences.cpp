// The two scripted sequences that take the hero out of the normal run: the balloon flight
// over a change of scene, and the bonus road behind a covered screen.
#include <algorithm>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/runner/CameraController.h"
#include "game/runner/EnemyController.h"
#include "game/runner/HeroController.h"
#include "game/runner/PowerUpParts.h"
#include "game/scenery/ChangeHeightFog.h"
#include "game/scenery/ShadowFixed.h"
#include "game/track/HighItemsController.h"
#include "game/track/TerrainController.h"

namespace {

// Both the entry to the bonus road and the exit from it wait for this animator state before the
// hero is moved, so the jump in place happens behind the cover.
constexpr char kCoveredState[] = "BGEffectBonusRoadShow";
constexpr float kPollCover = 0.1f;
constexpr float kBalloonStays = 3.0f;
constexpr float kCameraPitchDrop = 70.0f;  // degrees a second while the balloon climbs
const glm::vec3 kBalloonCameraLift{0.0f, 3.0f, 0.0f};
const glm::vec3 kBonusCameraPoint{0.0f, 19.5f, -5.5f};
const glm::vec3 kBonusCameraAngle{25.0f, 0.0f, 0.0f};

engine::Animator* CoverAnimator() {
  engine::GameObject* panel = Modules::panelBGEffectBonus.get();
  return panel ? panel->GetComponent<engine::Animator>() : nullptr;
}

// With no transition panel there is nothing to wait for.
bool ScreenCovered() {
  engine::Animator* animator = CoverAnimator();
  return !animator || animator->IsInState(kCoveredState);
}

// Passing false does not hide the panel; it leaves the active state alone and only sets the
// trigger, so the opening of the cover can still play. With true the panel is activated first,
// before its animator gets the trigger.
void Cover(const char* trigger, bool show) {
  engine::GameObject* panel = Modules::panelBGEffectBonus.get();
  if (!panel) return;
  if (show) panel->SetActive(true);
  if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

// Switching off resets the fog values first and disables the component after that. A scene without
// height fog is left as it is.
void SetHeightFog(bool on) {
  ChangeHeightFog* fog = ChangeHeightFog::Find();
  if (!fog) return;
  if (!on) fog->ResetValue();
  fog->setEnabled(on);
}

void PlayMusic(const Clip& clip) {
  CameraController* camera = CameraController::Find();
  Modules::PlayAudioClipLoop(clip, camera ? &camera->gameObject() : nullptr);
}

}  // namespace

// Takes a rate and scales it by the frame time, so it has to be called once a frame: at 70 degrees
// a second a frame of 0.02 s lowers the pitch by 1.4 degrees.
void HeroController::LowerCameraPitch(float degreesPerSecond) {
  if (CameraController* camera = CameraController::Find())
    camera->LowerPitch(degreesPerSecond * engine::time().deltaTime());
}

void HeroController::ResetCameraPitch() {
  if (CameraController* camera = CameraController::Find()) camera->ResetPitch();
}

// --- the balloon ----------------------------------------------------------------------------

void HeroController::StartBalloon(float pointXItems) {
  engine::Log::Info("hero: balloon flight");
  SetLaneFollowItem(pointXItems);
  RemoveEffectItemFly();
  // A lane change, jump or step back still under way is marked as done and its start flag cleared,
  // so none of them goes on moving the hero during the flight.
  doneBackHero = doneMoveLeftRight = doneJumpHero = true;
  mesStartMove = mesStartJump = mesStartBack = false;
  Modules::distanceEnemy = 2;
  Modules::statusGame = StatusGame::flyScene;
  SetAniAddBalloon();
  if (CameraController* camera = CameraController::Find())
    camera->UpdateDeltaPoint(kBalloonCameraLift);
  if (HighItemsController* high = HighItemsController::Find()) high->ResetAllItems();
}

// Clears away the other ways of flying before the balloon takes the hero. The board is only
// hidden, and skisHide keeps hold of it; it is null when the hero wears none.
void HeroController::EndFlightsForBalloon() {
  RemoveProgress(TypeItems::jetpack);
  RemoveProgress(TypeItems::hoverbike);
  skisHide = Modules::HideModelUseItem(&gameObject(), "Skis");
  // Switched off without their fall clips: the balloon's own clips take over.
  if (Modules::useCable) RemoveCableItem(false);
  if (Modules::useRocket) RemoveRocketItem(false);
  if (Modules::useJumper) RemoveJumperItem(false);
}

// Starts the climb. From here RunFlyBalloon moves the hero by setting its position, until
// SetFallBalloon hands it back to the physics.
void HeroController::FlyBalloon() {
  checkFalling = false;
  Call(onResetCameraFollow);
  speedFlying = numSpeedAct * speedBalloonFly;
  // The body is made kinematic and loses gravity and speed, since otherwise the physics would work
  // against the positions set each frame.
  if (engine::Rigidbody* body = Body()) {
    body->isKinematic = true;
    body->useGravity = false;
    body->setVelocity(glm::vec3(0.0f));
  }
  mesFlyBalloon = true;
  SetHeightFog(true);
  runTimeFlying = 0.0f;
}

// Runs each frame in two phases: a straight climb to balloonHeight, then a stay of timeFlying
// seconds at the top. It keeps the x of the hero's lane and draws z to 0.
void HeroController::RunFlyBalloon() {
  if (!mesFlyBalloon) return;
  const float dt = engine::time().deltaTime();
  const glm::vec3 p = transform().position();
  const glm::vec3 target{p.x, balloonHeight, 0.0f};
  const glm::vec3 delta = target - p;
  const float step = speedFlying * dt;
  const float length = glm::length(delta);
  // Moves exactly one step along the line: with a step of 0.2 and 5 units to go, 4% of delta is
  // added. Once the rest is no longer than a step the hero is put on the target, so it never
  // overshoots and a zero length never reaches the division.
  if (length > step) {
    transform().setPosition(p + delta * (step / length));
    LowerCameraPitch(kCameraPitchDrop);
    return;
  }
  transform().setPosition(target);
  // isFlying is still false only on the first frame at the top, so the scene is changed once per
  // flight, when the climb is over.
  if (!isFlying) {
    isFlying = true;
    if (TerrainController* track = TerrainController::Find()) track->SetNewScene(-1);
  }
  // The clock runs only at the top; the time spent climbing does not shorten the stay.
  runTimeFlying += dt;
  if (runTimeFlying >= timeFlying) SetFallBalloon();
}

// Clearing mesFlyBalloon stops RunFlyBalloon from holding the hero at the top, and clearing
// isFlying lets the next flight change the scene again. With checkFalling set, the hero then drops
// towards the track.
void HeroController::SetFallBalloon() {
  RemoveSpeedSlow();
  isFlying = false;
  checkFalling = true;
  mesFlyBalloon = false;
  SetRigibodyNormal();
  if (CameraController* camera = CameraController::Find()) {
    camera->ResetDeltaPoint();
    // The pitch dropped for the view from the top; the run looks down again.
    camera->deltaAngle = camera->originAngle;
  }
}

// Without a ground object the balloon is not handed to the track and the ride model is destroyed
// at once; the delayed DestroyBalloon is set up in both cases.
void HeroController::LandBalloon(engine::GameObject* ground) {
  HandleOnTerrain();
  CallAniNew(aniMoveDown, TypeAniRun::balloonDown, false, 1.0f, 0.0f, -1.0f);
  // The balloon stays behind on the track it touched down on.
  engine::GameObject* ride = Modules::GetChildObject(&gameObject(), kBalloonRide);
  if (engine::GameObject* balloon = myHotAirBalloon.get(); balloon && ground) {
    balloon->transform().SetParent(&ground->transform(), true);
    if (ride) ride->transform().SetParent(&balloon->transform(), true);
    balloon->AddComponent<BalloonRelease>();
  } else if (ride) {
    engine::Destroy(ride);
  }
  Invoke("DestroyBalloon", kBalloonStays);
  SetHeightFog(false);
}

// Reached by name from the Invoke in LandBalloon, so the string there has to follow a rename. The
// balloon may already be gone by then, which the weak handle shows as null.
void HeroController::DestroyBalloon() {
  if (engine::GameObject* balloon = myHotAirBalloon.get()) engine::Destroy(balloon);
  myHotAirBalloon = nullptr;
}

// --- the bonus road -------------------------------------------------------------------------

void HeroController::StartBonusRoad(float pointXItems) {
  engine::Log::Info("hero: onto the bonus road");
  SetLaneFollowItem(pointXItems);
  Modules::distanceEnemy = 2;
  Modules::useBonus = true;
  Modules::SetAllowHoverbike(false);
  // RunBonusEffect acts only in this state, so it takes over from here and waits for the jump
  // below to reach jumpBonusHeight.
  Modules::statusGame = StatusGame::bonusEffect;
  Modules::runAffterDownBonus = false;
  SetAniAddBonus();
  JumpHero();
}

void HeroController::EndPowerUpsForBonus() {
  // The panels go without their end actions: each power-up is switched off right here,
  // without the clip change that ending it in a run would make.
  for (TypeItems kind : {TypeItems::hoverboard, TypeItems::sneaker, TypeItems::magnet,
                         TypeItems::xpoint, TypeItems::jetpack, TypeItems::hoverbike})
    RemoveProgress(kind, false);
  if (Modules::useSkis) RemoveSkisItem(false);
  if (Modules::usePower) RemovePowerItem();
  if (Modules::useMagnet) RemoveMagnetItem(false);
  if (Modules::useXPoint) RemoveXPointItem();
  if (Modules::useCable) RemoveCableItem(false);
  if (Modules::useRocket) RemoveRocketItem(false);
}

// Hide and show have to alternate. A second hide would clear the list and find every child already
// inactive, so the next show would bring nothing back; hideMeshBonus in RunBonusEffect keeps the
// order.
void HeroController::ShowHeroParts(bool show) {
  if (auto* shadow = gameObject().GetComponentInChildren<ShadowFixed>(true))
    shadow->SetActiveShadow(show);
  if (!show) {
    // Only what was showing comes back: hidden item models stay hidden.
    hiddenForBonus_.clear();
    for (engine::Transform* child : transform().children()) {
      if (!child->gameObject().activeSelf()) continue;
      hiddenForBonus_.emplace_back(&child->gameObject());
      child->gameObject().SetActive(false);
    }
    return;
  }
  for (auto& part : hiddenForBonus_) {
    if (engine::GameObject* object = part.get()) object->SetActive(true);
  }
  hiddenForBonus_.clear();
}

// The way off the road uses the same status, so overBonusRoad tells the two apart and keeps these
// entry steps from running during the exit. Entry has two stages: the change of scene once the
// screen is covered, then the start of the run once startBonusRoad is set.
void HeroController::RunBonusEffect() {
  if (Modules::statusGame != StatusGame::bonusEffect || overBonusRoad) return;
  const glm::vec3 p = transform().position();
  if (mesStartJump && p.y < jumpBonusHeight) return;  // still rising
  // Repeated every frame of the wait, which holds the hero at this height until the road starts.
  transform().setPosition({p.x, jumpBonusHeight, 0.0f});
  if (!hideMeshBonus && ScreenCovered()) {
    hideMeshBonus = true;
    ShowHeroParts(false);
    numberLaneOld = numberLaneNew = 0;
    transform().setPosition({0.0f, jumpBonusHeight, 0.0f});
    // The remembered point moves along with the hero, so the jump to the middle lane does not
    // count as distance travelled.
    oldPointBefore = transform().position();
    if (EnemyController* chaser = EnemyController::Find()) chaser->HideMesh();
    if (TerrainController* track = TerrainController::Find()) track->SetBonusScene();
    if (CameraController* camera = CameraController::Find())
      camera->SetPointAngle(kBonusCameraPoint, kBonusCameraAngle, Modules::timeShowChest, 1.0f);
    PlayMusic(Modules::audioRoadBonus);
    Cover("TriClose", false);
  }
  if (hideMeshBonus && Modules::startBonusRoad) {
    Modules::statusGame = StatusGame::play;
    Modules::startBonusRoad = false;
    hideMeshBonus = false;
    mesStartMove = false;
    doneMoveLeftRight = true;
    mesStartBack = false;
    doneBackHero = true;
    ShowHeroParts(true);
    SetAniFalling();
    Call(onResetCameraFollow);
  }
}

void HeroController::TakeBonusBox() {
  if (!Modules::useBonus) return;
  Modules::PlayAudioClipFree(Modules::audioEatBonusBox, false);
  // Keys, hoverboards, head starts, score boosters: one of them, with equal chance.
  struct Reward {
    int kind;
    int amount;
  };
  constexpr Reward kRewards[] = {{1, 15}, {2, 15}, {3, 10}, {4, 7}};
  // The bound has to follow the length of the table. An index of 2, for instance, gives 10 of kind
  // 3.
  const Reward& reward = kRewards[engine::random().Range(0, 4)];
  Modules::BonusMissionsChallenge(reward.kind, "", reward.amount, glm::vec3(0.0f));
  SetDownBonusRoad(2);
}

// The status check lets one exit run at a time: a crash reported while the hero is already leaving
// is ignored. The clamp only guards the log text, and a typeAni of 5 would play the idle clip just
// as 2 does.
void HeroController::SetDownBonusRoad(int typeAni) {
  if (Modules::statusGame == StatusGame::bonusEffect) return;
  static const char* const kWays[] = {"fell off", "crashed", "took the bonus box"};
  engine::Log::Info("hero: off the bonus road, ", kWays[std::clamp(typeAni, 0, 2)]);
  overBonusRoad = true;
  Modules::statusGame = StatusGame::bonusEffect;
  if (typeAni == 0) {
    SetAniFalling();
  } else if (typeAni == 1) {
    CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1.0f, 0.0f, -1.0f);
  } else {
    PlayIdleClip();
  }
  Cover("TriOpen", true);
  Invoke("CheckEffectBonusDone", kPollCover);
}

// Asks again every 0.1 s until the cover is closed, then does the whole return in one go behind
// it. Without a panel the first check already passes.
void HeroController::CheckEffectBonusDone() {
  if (!ScreenCovered()) {
    Invoke("CheckEffectBonusDone", kPollCover);
    return;
  }
  RemoveSpeedSlow();
  Modules::useBonus = false;
  Modules::SetAllowHoverbike(true);

  numberLaneOld = numberLaneNew = 0;
  // The hero comes back in the air above the middle lane and falls into the run, which is why
  // checkFalling is set and the falling clip started below.
  transform().setPosition({0.0f, jumpCableHeight, 0.0f});
  oldPointBefore = transform().position();

  mesStartMove = false;
  doneMoveLeftRight = true;
  mesStartJump = false;
  mesStartBack = false;
  doneBackHero = true;
  doneJumpHero = false;
  checkFalling = true;
  SetAniFalling();
  SetRigibodyNormal();
  AddForceHero(7.0f);

  // The distance was set to 2 on the way in, so the chaser shows again only if something on the
  // road brought it closer.
  if (Modules::distanceEnemy <= 1) {
    if (EnemyController* chaser = EnemyController::Find()) chaser->ShowMesh();
    Invoke("UpdateFarEnemy", static_cast<float>(Modules::timeFarEnemy));
  }

  Call(onResetCameraFollow);
  if (TerrainController* track = TerrainController::Find()) track->SetNewScene(-1);
  Modules::runAffterDownBonus = true;
  PlayMusic(Modules::audioBackgrond);
  Cover("TriClose", false);
  // The status changes before overBonusRoad is cleared. The other way round there would be a
  // moment with bonusEffect set and the flag down, which is what RunBonusEffect takes for an
  // entry.
  Modules::statusGame = StatusGame::play;
  overBonusRoad = false;
}
