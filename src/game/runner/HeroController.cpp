/*
 * Moves the hero between lanes and through jumps, ducks and falls, stepped once a frame by Update.
 * A lane change or a jump raises its mesStart flag and clears its done flag, and the matching Run
 * method then moves the transform until the goal is reached. A gesture that comes too early waits
 * in addMoreMove, and AutoControlLast replays it when the hero settles. oldPointBefore keeps the
 * lane to return to after a scrape. Falling is left to the rigidbody, with a ray to the ground
 * deciding whether a fall begins.
 */
#include "game/runner/HeroController.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/runner/PowerUpParts.h"
#include "game/track/BarrierInformation.h"
#include "game/track/BonusRoadDown.h"
#include "game/track/TerrainController.h"
#include "game/ui/AllLanguages.h"

namespace {

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kRayLength = 1000.0f;
// Update ends the run once the hero is more than 10 units to either side or below -50. On the
// bonus road a drop below -5 is enough, and it ends the road, not the run.
constexpr float kOutX = 10.0f;
constexpr float kOutY = -50.0f;
constexpr float kOutBonusY = -5.0f;
constexpr float kCameraPitchDrop = 70.0f;  // degrees a second while a flight climbs

// Everything but the hero itself, so probes never stop on the hero's own box.
unsigned NotHeroMask() {
  return engine::PhysicsWorld::kAllLayers &
         ~engine::Layers::Mask(engine::layers().NameToLayer("Hero"));
}

bool Playing() {
  return Modules::statusGame == StatusGame::play;
}

}  // namespace

// Fields missing from the data keep the values they already have. Awake measures the standing
// shape through myCollider, so that reference has to be in place before it runs.
void HeroController::ReadFields(const engine::FieldReader& fields) {
  if (fields.Has("pointCheckRay")) pointCheckRay = fields.Object("pointCheckRay");
  if (fields.Has("myCollider")) myCollider = fields.Object("myCollider");
  moveLeftRight = fields.Float("moveLeftRight", moveLeftRight);
  speedMoveLeftRight = fields.Float("speedMoveLeftRight", speedMoveLeftRight);
  speedMoveBack = fields.Float("speedMoveBack", speedMoveBack);
  jumpNormalHeight = fields.Float("jumpNormalHeight", jumpNormalHeight);
  speedJumpNormal = fields.Float("speedJumpNormal", speedJumpNormal);
  jumpPowerHeight = fields.Float("jumpPowerHeight", jumpPowerHeight);
  speedJumpPower = fields.Float("speedJumpPower", speedJumpPower);
  jumpRocketHeight = fields.Float("jumpRocketHeight", jumpRocketHeight);
  speedJumpRocket = fields.Float("speedJumpRocket", speedJumpRocket);
  jumpJumperHeight = fields.Float("jumpJumperHeight", jumpJumperHeight);
  speedJumpJumper = fields.Float("speedJumpJumper", speedJumpJumper);
  jumpCableHeight = fields.Float("jumpCableHeight", jumpCableHeight);
  speedJumpCable = fields.Float("speedJumpCable", speedJumpCable);
  jumpBonusHeight = fields.Float("jumpBonusHeight", jumpBonusHeight);
  speedJumpBonus = fields.Float("speedJumpBonus", speedJumpBonus);
  balloonHeight = fields.Float("balloonHeight", balloonHeight);
  speedBalloonFly = fields.Float("speedBalloonFly", speedBalloonFly);
  timeFlying = fields.Float("timeFlying", timeFlying);
  numSpeedAct = fields.Float("numSpeedAct", numSpeedAct);
  ReadClipFields(fields);
}

// Records the standing size and position of the collision shape, from which MoveDown derives the
// duck and to which ResetDown returns, and then registers the operations that can be called by
// name.
void HeroController::Awake() {
  // The body, its shadow and what it wears, and room for parts added after waking.
  hiddenForBonus_.reserve(static_cast<size_t>(transform().childCount()) + 16);
  MakeRoomForWornModels(gameObject(), codeBody, mySkis.get());
  if (engine::GameObject* shape = myCollider.get()) {
    originScaleY = shape->transform().localScale.y;
    originScaleX = shape->transform().localScale.x;
    originPointY = shape->transform().localPosition.y;
    SetColliderShape(originScaleY, originPointY);
  } else if (engine::BoxCollider* box = BodyCollider()) {
    originScaleY = box->size.y;
    originScaleX = box->size.x;
    originPointY = box->center.y;
  }
  // Invoke, InvokeRepeating and CallOn find their targets by these strings, so a renamed operation
  // has to be changed at its callers as well.
  DefineOperation("MoveLeft", [this] { MoveLeft(true); });
  DefineOperation("MoveRight", [this] { MoveRight(true); });
  DefineOperation("MoveUp", [this] { MoveUp(true); });
  DefineOperation("MoveDown", [this] { MoveDown(true); });
  DefineOperation("ReStart", [this] { ReStart(); });
  DefineOperation("UpdateFarEnemy", [this] { UpdateFarEnemy(); });
  DefineOperation("CheckCeintBlock", [this] { CheckCeintBlock(); });
  DefineOperation("ShowBoxSaveMe", [this] { ShowBoxSaveMe(); });
  DefineOperation("SetBackObjectFollow", [this] { SetBackObjectFollow(); });
  DefineOperation("DestroyBalloon", [this] { DestroyBalloon(); });
  DefineOperation("CheckEffectBonusDone", [this] { CheckEffectBonusDone(); });
  DefinePowerUpOperations();
}

void HeroController::Start() {
  if (onlyShowMenu >= 1) return;
  if (auto* track = dynamic_cast<TerrainController*>(Modules::trackPositionSource.get())) {
    // The track keeps this callback and may outlive the hero, so it holds a weak reference and
    // answers 0 once the hero is gone.
    engine::Weak<engine::Component> self(this);
    track->groundNear = [self] {
      auto* hero = dynamic_cast<HeroController*>(self.get());
      return hero ? hero->GetGroundNear() : 0.0f;
    };
  }
}

void HeroController::OnDestroy() {
  if (auto* track = dynamic_cast<TerrainController*>(Modules::trackPositionSource.get())) {
    // A menu hero never installed the callback; clearing it from there would take away the one set
    // by the running hero.
    if (onlyShowMenu < 1) track->groundNear = nullptr;
  }
}

engine::Rigidbody* HeroController::Body() const {
  return gameObject().GetComponent<engine::Rigidbody>();
}

engine::BoxCollider* HeroController::BodyCollider() const {
  return gameObject().GetComponent<engine::BoxCollider>();
}

float HeroController::ColliderScaleY() const {
  if (engine::GameObject* shape = myCollider.get()) return shape->transform().localScale.y;
  engine::BoxCollider* box = BodyCollider();
  return box ? box->size.y : 0.0f;
}

float HeroController::ColliderPointY() const {
  if (engine::GameObject* shape = myCollider.get()) return shape->transform().localPosition.y;
  engine::BoxCollider* box = BodyCollider();
  return box ? box->center.y : 0.0f;
}

// Changes height and vertical position only. With a shape child, the child is the master and the
// hero's own box copies it; without one the box is changed directly.
void HeroController::SetColliderShape(float scaleY, float pointY) {
  engine::BoxCollider* box = BodyCollider();
  if (engine::GameObject* shape = myCollider.get()) {
    engine::Transform& t = shape->transform();
    t.localScale.y = scaleY;
    t.localPosition.y = pointY;
    // The body only carries colliders on its own object, so its box mirrors the shape child.
    if (box && shape != &gameObject()) {
      box->size = t.localScale;
      box->center = t.localPosition;
    }
  } else if (box) {
    box->size.y = scaleY;
    box->center.y = pointY;
  }
}

glm::vec3 HeroController::ProbePoint() const {
  if (engine::GameObject* probe = pointCheckRay.get()) return probe->transform().position();
  return transform().position();
}

bool HeroController::FlyingItemActive() const {
  return Modules::useJumper || Modules::useRocket || Modules::useCable;
}

// A hero shown in a menu loses its rigidbody, which is why the code here checks Body() for null
// before using it.
void HeroController::SetupShowMenu(int indexValue) {
  onlyShowMenu = indexValue;
  if (indexValue >= 1) {
    if (engine::Rigidbody* body = Body()) engine::Destroy(body);
  }
}

// Brings the flags to rest: nothing started, everything done. The done flags are what the gestures
// test, so one left false would keep sending them to the buffer.
void HeroController::ResetStatus() {
  mesStartMove = false;
  mesStartJump = false;
  mesStartBack = false;
  doneMoveLeftRight = true;
  doneJumpHero = true;
  doneBackHero = true;
}

// Puts the hero in the middle lane at his present height, running and pushed down to the ground.
// The flags are reset before ResetDown, because a jump still marked as started would stop it from
// restoring gravity.
void HeroController::ReStart() {
  if (onlyShowMenu >= 1) return;
  Call(onResetCameraFollow);
  ResetStatus();
  ResetDown(false, false);
  numberLaneNew = numberLaneOld = 0;
  handleJumpSkisWall = 0;
  addMoreMove = 0;
  transform().setPosition({0.0f, transform().position().y, 0.0f});
  oldPointBefore = transform().position();
  overBonusRoad = false;
  checkFalling = false;
  AddForceHero(7.0f);
  typeAniRun = TypeAniRun::runNormal;
  statusHero = StatusHero::run;
  PlayRunClip();
  // Old timers go first; otherwise each restart would add another repeating roof check, and
  // cancelling later would drop the two set here.
  CancelInvoke();
  Invoke("UpdateFarEnemy", static_cast<float>(Modules::timeFarEnemy));
  InvokeRepeating("CheckCeintBlock", 0.5f, 0.5f);
}

// The Run methods read the position afresh and return at once when their flag is not set, so a
// lane change and a jump can share a frame, one moving x and the other y.
void HeroController::Update() {
  if (onlyShowMenu > 0 || Modules::statusGame == StatusGame::stop) return;
  ReturnRunBasic();
  RunMoveHero();
  RunJumpHero();
  RunBonusEffect();
  RunBackHero();
  RunFlyBalloon();
  // JumpHero and BackHero put the body to sleep through RemoveForceHero(true), so it is woken
  // again here.
  if (engine::Rigidbody* body = Body(); body && body->IsSleeping()) body->WakeUp();
  if (!Playing()) return;
  const glm::vec3 p = transform().position();
  // Tested before the general limits, so that a fall from the bonus road returns to the track and
  // does not end the game.
  if (Modules::useBonus && p.y < kOutBonusY) {
    SetDownBonusRoad(0);
    return;
  }
  if (p.y < kOutY || p.x > kOutX || p.x < -kOutX) {
    Modules::startViewOnline = false;
    // The race ends here without a result; the room itself is left later.
    if (Modules::networkManager.get())
      engine::CallOn(gameObject(), Modules::networkManager, "ResetRoom");
    Modules::statusGame = StatusGame::over;
    Call(onGameOver);
  }
}

// Moves the guide on only when the gesture made is the one it is waiting for. At step 0 a left
// swipe sets step 1 and shows the right-swipe text with the arrow turned to 180 degrees.
void HeroController::AdvanceGuide(int fromStep) {
  if (Modules::gameGuide != "YES" || Modules::stepGuide != fromStep) return;
  Modules::stepGuide = fromStep + 1;
  // The next instruction, and where its arrow points (none once the swipes are learnt).
  struct Step {
    const AllLanguages::Texts* text;
    float arrow;
  };
  const Step steps[] = {{&AllLanguages::playSwipeRight, 180.0f},
                        {&AllLanguages::playSwipeUp, 270.0f},
                        {&AllLanguages::playSwipeDown, 90.0f},
                        {&AllLanguages::playUseHoverboard, -1.0f}};
  const Step& step = steps[std::clamp(fromStep, 0, 3)];
  if (engine::GameObject* guide = Modules::panelGameGuide.get()) {
    if (engine::Transform* text = guide->transform().Find("TextGuide")) {
      if (auto* label = text->gameObject().GetComponent<engine::Text>())
        label->text = step.text->Now();
    }
    if (engine::Transform* arrow = guide->transform().Find("ArrowGuide")) {
      if (step.arrow < 0.0f) {
        arrow->gameObject().SetActive(false);
      } else {
        arrow->localRotation = glm::angleAxis(glm::radians(step.arrow), glm::vec3(0, 0, 1));
      }
    }
  }
  if (onGuideStep) onGuideStep(Modules::stepGuide);
}

void HeroController::MoveLeft(bool checkMoreMove) {
  MoveSideways(true, checkMoreMove);
}
void HeroController::MoveRight(bool checkMoreMove) {
  MoveSideways(false, checkMoreMove);
}

// Takes a swipe at once when the last lane change and back-off are finished, and otherwise buffers
// it as 1 for left or 2 for right. A running jump does not block it.
void HeroController::MoveSideways(bool left, bool checkMoreMove) {
  if (!Playing()) return;
  if (!doneBackHero || !doneMoveLeftRight) {
    if (checkMoreMove) addMoreMove = left ? 1 : 2;
    return;
  }
  // No clamp otherwise: a swipe from the outer lane runs into the track's side walls.
  const bool outer = left ? numberLaneOld < 0 : numberLaneOld > 0;
  // In the guide, on the bonus road and in flight a swipe out of the outer lane is dropped instead
  // of ending in a scrape.
  if (outer && (Modules::gameGuide == "YES" || Modules::useBonus || FlyingItemActive())) return;
  AdvanceGuide(left ? 0 : 1);
  Modules::PlayAudioClipFree(Modules::audioSwipeMove, false);
  MoveHero(left);
  const bool normalJump = !doneJumpHero && !FlyingItemActive();
  // A normal jump or a fall keeps its own clip while the hero changes lane; running and flying
  // heroes get the sideways clip.
  if (!normalJump && !checkFalling) ChooseMoveClip(left);
}

// Starts the move to the neighbouring lane. From lane 0 a left swipe gives -1 and a target x of
// -moveLeftRight. From -1 it aims at -2, and the side wall then sends the hero back to
// oldPointBefore, which therefore keeps the old lane until the move is finished.
void HeroController::MoveHero(bool moveLeft) {
  if (handleJumpSkisWall != 0) {
    // The swipe that led to a wall ride set numberLaneNew past the outer lane, so it is taken
    // back. A further swipe into the same wall does nothing; one away from it continues as a
    // normal lane change.
    numberLaneNew = numberLaneOld;
    if ((moveLeft && handleJumpSkisWall == 1) || (!moveLeft && handleJumpSkisWall == 2)) return;
  }
  ResetDown(false, false);
  speedMove = numSpeedAct * speedMoveLeftRight;
  Call(onResetCameraFollow);
  oldPointBefore = {numberLaneOld * moveLeftRight, transform().position().y, 0.0f};
  doneMoveLeftRight = false;
  numberLaneNew = numberLaneOld + (moveLeft ? -1 : 1);
  sightCheckMove = numberLaneNew < numberLaneOld ? -1 : 1;
  stopMoveLeftRight = false;
  mesStartMove = true;
  addMoreMove = 0;
}

// Steps towards the target lane at the present height, so it does not disturb a jump. The balloon
// scene and the bonus switch drop the move.
void HeroController::RunMoveHero() {
  if (Modules::statusGame == StatusGame::flyScene ||
      Modules::statusGame == StatusGame::bonusEffect) {
    mesStartMove = false;
  }
  if (stopMoveLeftRight || !mesStartMove) return;
  const glm::vec3 p = transform().position();
  const glm::vec3 target{numberLaneNew * moveLeftRight, p.y, 0.0f};
  const glm::vec3 delta = target - p;
  const float step = speedMove * engine::time().deltaTime();
  const float length = glm::length(delta);
  // A remaining distance of 0.2 with a step of 0.5 ends on the target itself. This case also
  // covers a length of zero, which must not reach the division.
  const glm::vec3 next = length <= step ? target : p + delta * (step / length);
  transform().setPosition(next);
  if ((target.x - next.x) * static_cast<float>(sightCheckMove) <= 0.0f) SetDoneMoveLeftRight();
}

// The new lane becomes the old one and the done flag is set before the buffered gesture is
// replayed; in the other order the replay would be refused and buffered again.
void HeroController::SetDoneMoveLeftRight() {
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  mesStartMove = false;
  doneMoveLeftRight = true;
  transform().setPosition({numberLaneNew * moveLeftRight, transform().position().y, 0.0f});
  numberLaneOld = numberLaneNew;
  oldPointBefore = transform().position();
  // The ground under the new lane may be much lower, as after stepping off a roof, so this is
  // where the hero starts to fall if need be.
  SetFallingAfterAction(true, true);
  AutoControlLast();
}

void HeroController::AutoControlLast() {
  if (!Playing()) return;
  // The replay leaves the buffer as it is: only an accepted gesture clears it.
  switch (addMoreMove) {
    case 1:
      // A buffered swipe is not replayed out of the outer lane, although a direct one may run into
      // the wall.
      if (numberLaneOld != -1) MoveLeft(true);
      break;
    case 2:
      if (numberLaneOld != 1) MoveRight(true);
      break;
    case 3:
      MoveUp(true);
      break;
    case 4:
      MoveDown(true);
      break;
    default:
      break;
  }
}

// A lane change under way does not block a jump; an unfinished back-off or jump, or a clip that
// does not allow it, buffers the swipe as 3.
void HeroController::MoveUp(bool checkMoreMove) {
  if (!Playing()) return;
  if (!doneBackHero || !doneJumpHero || !CheckAniAllowJump()) {
    if (checkMoreMove) addMoreMove = 3;
    return;
  }
  AdvanceGuide(2);
  Modules::PlayAudioClipFree(Modules::audioSwipeUp, false);
  JumpHero();
  ChooseJumpClip();
  statusHero = StatusHero::jump;
}

// Sets up the rise that RunJumpHero carries out. The normal jump is filled in first and then
// replaced by the first mode that applies: bonus switch, jumper, rocket, cable, sneakers.
void HeroController::JumpHero() {
  RemoveForceHero(true);
  ResetDown(false, false);
  checkFalling = false;
  const float y = transform().position().y;
  if (doneMoveLeftRight && doneJumpHero && doneBackHero)
    oldPointBefore = {numberLaneOld * moveLeftRight, y, 0.0f};
  engine::Rigidbody* body = Body();
  if (body) body->isKinematic = false;
  speedJump = numSpeedAct * speedJumpNormal;
  countTimeFallNormal = 0.0f;
  timeLerpJump = 1.0f;
  // Normal and sneaker jumps are measured from the take-off point, so 3 from a height of 2 peaks
  // at 5. The heights passed to flying are absolute, so a flight reaches the same level from a
  // roof as from the road.
  maxHeightJump = y + jumpNormalHeight;
  auto flying = [&](float speed, float height, float lerp) {
    speedJump = numSpeedAct * speed;
    maxHeightJump = height;
    if (body) body->isKinematic = true;
    timeLerpJump = lerp;
  };
  if (Modules::statusGame == StatusGame::bonusEffect && !overBonusRoad) {
    flying(speedJumpBonus, jumpBonusHeight, 0.02f);
    Modules::startBonusRoad = false;
    if (engine::GameObject* panel = Modules::panelBGEffectBonus.get()) {
      panel->SetActive(true);
      if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger("TriOpen");
    }
  } else if (Modules::useJumper) {
    flying(speedJumpJumper, jumpJumperHeight, 0.03f);
    countTimeFallJumper = 0.0f;
    Modules::PlayAudioClipFree(Modules::audioTrapoline, false);
  } else if (Modules::useRocket) {
    flying(speedJumpRocket, jumpRocketHeight, 0.02f);
    Modules::PlayAudioClipFree(Modules::audioRocket, false);
  } else if (Modules::useCable) {
    flying(speedJumpCable, jumpCableHeight, 0.02f);
    Modules::PlayAudioClipFree(Modules::audioCable, false);
  } else if (Modules::usePower) {
    // A low roof keeps the sneaker jump to a normal one.
    engine::RaycastHit hit;
    const bool roof = engine::physics().Raycast(ProbePoint(), kUp, kRayLength, NotHeroMask(), hit);
    // The roof has to leave 3.6 units above the peak. With a jump height of 8 from the ground, a
    // roof at 11 keeps the jump normal and one at 12 allows the high one.
    if (!roof || hit.point.y > y + jumpPowerHeight + 3.6f) {
      speedJump = numSpeedAct * speedJumpPower;
      maxHeightJump = y + jumpPowerHeight;
      timeLerpJump = 1.0f;
    }
    countTimeFallPower = 0.0f;
  }
  doneJumpHero = false;
  if (body) body->useGravity = false;
  timeBeginJump = 1.0f;
  addMoreMove = 0;
  mesStartJump = true;
  if (onCameraFollow) onCameraFollow(FlyingItemActive() ? timeLerpJump * y : timeLerpJump);
}

// Raises the hero to maxHeightJump and leaves x alone. At the top the flag stays set, so
// SetFallJumpHero is called again every frame until its waiting times have run out.
void HeroController::RunJumpHero() {
  if (Modules::statusGame == StatusGame::flyScene) {
    mesStartJump = false;
    return;
  }
  if (!mesStartJump) return;
  // The divisor grows from 1.0 to 1.5 over 50 frames, slowing the rise: a speed of 30 drops to 20.
  timeBeginJump = std::min(timeBeginJump + 0.01f, 1.5f);
  const glm::vec3 p = transform().position();
  const glm::vec3 target{p.x, maxHeightJump, 0.0f};
  const glm::vec3 delta = target - p;
  const float step = speedJump / timeBeginJump * engine::time().deltaTime();
  const float length = glm::length(delta);
  const glm::vec3 next = length <= step ? target : p + delta * (step / length);
  transform().setPosition(next);
  if (maxHeightJump - next.y <= 0.0f) {
    SetFallJumpHero();
  } else if (FlyingItemActive()) {
    if (onCameraFollow) onCameraFollow(timeLerpJump * next.y);
    LowerCameraPitch(kCameraPitchDrop);
  }
}

// Decides at the top of the jump whether to wait or to fall. The waits follow one another: a
// sneaker jump with 0.3 and 0.1 seconds hangs for 0.4 before gravity takes over.
void HeroController::SetFallJumpHero() {
  if (handleJumpSkisWall != 0) {
    // The end of a wall ride sends the hero back to his lane at half speed. mesStartJump stays
    // set, so the next frames carry on with the waits below.
    handleJumpSkisWall = 0;
    GetCollWhenBack();
    HandleBackHero(0.5f);
    return;
  }
  RemoveSpeedSlow();
  // A jetpack or hoverbike keeps the hero at flying height until it runs out.
  if (FlyingItemShown()) return;
  // The bonus-road switch holds the hero at the top until the road is ready.
  if (Modules::statusGame == StatusGame::bonusEffect && !overBonusRoad) return;
  const float dt = engine::time().deltaTime();
  if (Modules::useJumper) {
    if (countTimeFallJumper < timeFallJumper) {
      countTimeFallJumper += dt;
      return;
    }
  } else if (Modules::usePower && countTimeFallPower < timeFallPower) {
    countTimeFallPower += dt;
    return;
  }
  if (countTimeFallNormal < timeFallNormal) {
    countTimeFallNormal += dt;
    return;
  }
  mesStartJump = false;
  // The landing in OnCollisionEnter is handled only with this flag set. doneJumpHero stays false
  // until then, which keeps the hero from jumping again in the air.
  checkFalling = true;
  SetRigibodyNormal();
  oldPointBefore = {numberLaneOld * moveLeftRight, transform().position().y, 0.0f};
  AddForceHero(7.0f);
  if (FlyingItemActive()) {
    EndFlyingItem();
    Call(onResetCameraFollow);
  }
}

// Ducks, and in the air also breaks off the jump: the push of 20, against the usual 7, brings the
// hero down quickly.
void HeroController::MoveDown(bool checkMoreMove) {
  if (!Playing()) return;
  if (!doneBackHero || isDown || !CheckAniAllowDown()) {
    if (checkMoreMove) addMoreMove = 4;
    return;
  }
  AdvanceGuide(3);
  Modules::PlayAudioClipFree(Modules::audioSwipeDown, false);
  SetRigibodyNormal();
  AddForceHero(20.0f);
  ChooseDownClip();
  // Halving both height and centre keeps the feet where they are: a box of height 2 centred at 1
  // spans 0 to 2, and afterwards 0 to 1.
  SetColliderShape(originScaleY * 0.5f, originPointY * 0.5f);
  isDown = true;
  mesStartJump = false;
  doneJumpHero = true;
  addMoreMove = 0;
  if (handleJumpSkisWall != 0) {
    GetCollWhenBack();
    HandleBackHero(1.0f);
  }
}

// Stands the hero up. The result is true only if a fall began, so that SetReturnRunBasic does not
// cover the fall clip with the run clip; a hero who was not ducking gives false.
bool HeroController::ResetDown(bool addFore, bool checkDown) {
  if (!isDown) return false;
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  // Cleared before the ground check, which starts no fall for a ducking hero.
  isDown = false;
  SetColliderShape(originScaleY, originPointY);
  return SetFallingAfterAction(addFore, checkDown);
}

// Hands the hero back to gravity after an action and starts a fall when there is no ground within
// 5.5 units. Scenes, flights and a running jump set the height themselves and are left alone.
bool HeroController::SetFallingAfterAction(bool addFore, bool checkDown) {
  if (Modules::statusGame == StatusGame::flyScene ||
      Modules::statusGame == StatusGame::bonusEffect || FlyingItemActive() || mesStartJump) {
    return false;
  }
  SetRigibodyNormal();
  if (addFore) AddForceHero(7.0f);
  if (checkDown && !isDown && !CheckNearGround(5.5f)) {
    checkFalling = true;
    SetAniFalling();
    return true;
  }
  return false;
}

bool HeroController::CheckNearGround(float heightCheck) const {
  const glm::vec3 probe = ProbePoint();
  engine::RaycastHit hit;
  // Nothing below at all is no ground: past the track's edge the hero falls.
  if (!engine::physics().Raycast(probe, kDown, kRayLength, NotHeroMask(), hit)) return false;
  // For a bonus road trap its state decides, whatever the distance: a sprung one counts as no
  // ground.
  if (auto* trap = hit.collider->gameObject().GetComponent<BonusRoadDown>())
    return !trap->GetStatusTrap();
  return std::abs(hit.point.y - probe.y) <= heightCheck;
}

float HeroController::GetGroundNear() const {
  const int terrain = engine::layers().NameToLayer("Terrain");
  const unsigned mask = engine::Layers::Mask(terrain) |
                        engine::Layers::Mask(engine::layers().NameToLayer("Obstacle"));
  // Above the middle lane, whatever lane the hero is in, as the track's resume record expects.
  glm::vec3 origin{0.0f, ProbePoint().y, 0.0f};
  // Looks down through obstacles for lasting ground. A hit on a removable obstacle at 4.0 restarts
  // the ray at 3.9, just below that surface. After six hits, or with nothing below, the answer is
  // 0.
  for (int i = 0; i < 6; ++i) {
    engine::RaycastHit hit;
    if (!engine::physics().Raycast(origin, kDown, kRayLength, mask, hit)) return 0.0f;
    engine::GameObject& object = hit.collider->gameObject();
    const auto* barrier = object.GetComponent<BarrierInformation>();
    if ((object.layer() == terrain && !barrier) || (barrier && barrier->neverDestroy))
      return hit.point.y;
    origin = {0.0f, hit.point.y - 0.1f, 0.0f};
  }
  return 0.0f;
}

// Sets a downward speed that grows with the game speed: 7 at speed 1.5 and numSpeedAct 1 gives
// 10.5. The old velocity is cleared first, so repeated calls do not add up.
void HeroController::AddForceHero(float value) {
  RemoveForceHero(false);
  engine::Rigidbody* body = Body();
  if (!body) return;
  body->AddVelocity({0.0f, -value * Modules::speedGame * numSpeedAct, 0.0f});
  body->WakeUp();
}

void HeroController::RemoveForceHero(bool sleep) {
  engine::Rigidbody* body = Body();
  if (!body) return;
  body->setVelocity(glm::vec3(0.0f));
  if (sleep) body->Sleep();
}

void HeroController::SetRigibodyNormal() {
  // Our physics has no interpolation setting; kinematic off and gravity on is all there is.
  if (engine::Rigidbody* body = Body()) {
    body->isKinematic = false;
    body->useGravity = true;
  }
}

void HeroController::RemoveSpeedSlow() {
  // Only a slow-down is lifted: 0.6 goes back to 1, while a boost of 1.5 stays.
  if (Modules::speedAddMoreUse < 1.0f) Modules::speedAddMoreUse = 1.0f;
}

void HeroController::HandleOnTerrain() {
  oldPointBefore = {numberLaneOld * moveLeftRight, transform().position().y, 0.0f};
  mesStartJump = false;
  doneJumpHero = true;
  checkFalling = false;
  Call(onResetCameraFollow);
  statusHero = StatusHero::run;
}

// Chooses what follows a finished clip: the balloon's rise leads to the flight and its descent
// back to the run, a backward fall cracks the screen, and other passing clips return to running.
void HeroController::ReturnRunBasic() {
  const StatusGame status = Modules::statusGame;
  const bool balloonClip =
      mesAniRunNow == TypeAniRun::balloonUp || mesAniRunNow == TypeAniRun::balloonDown;
  if (status == StatusGame::flyScene && balloonClip && IsClipOver()) {
    if (mesAniRunNow == TypeAniRun::balloonDown) {
      SetReturnRunBasic(true);
      // Play resumes only after the change to running; while the scene is still on, ResetDown
      // starts no fall and AutoControlLast replays nothing.
      Modules::statusGame = StatusGame::play;
    } else {
      CallAniNew(aniDriver, TypeAniRun::balloonDriver, true, 1.0f, 0.0f, Modules::maxSpeedAni);
      FlyBalloon();
    }
  } else if (status == StatusGame::over && statusHero == StatusHero::fallB && IsClipOver()) {
    ShowPanelCrack();
  } else if (status == StatusGame::play && !CheckAniRunBasic() && IsClipOver()) {
    SetReturnRunBasic(true);
  }
}

// Goes back to the run clip unless standing up turned into a fall. autoReturn marks calls made
// because a clip ended, which the present clip may refuse; a landing passes false and skips that
// question.
void HeroController::SetReturnRunBasic(bool autoReturn) {
  if (ResetDown(true, true)) return;
  if (overBonusRoad) return;
  if (autoReturn && !CheckAniAllowReturnRun()) return;
  if (mesAniRunNow == TypeAniRun::callSkis) {
    // After calling up the board only a board run restarts; nothing else changes.
    if (typeAniRun == TypeAniRun::runSkis || typeAniRun == TypeAniRun::runSkisMagnet) {
      ShowHiddenSkis();
      PlayRunClip();
    }
    RemoveSpeedSlow();
    statusHero = StatusHero::run;
    return;
  }
  if (typeAniRun == TypeAniRun::runSkis || typeAniRun == TypeAniRun::runSkisMagnet) {
    ShowHiddenSkis();
  }
  PlayRunClip();
  statusHero = StatusHero::run;
  AutoControlLast();
}

void HeroController::OnCollisionExit(const engine::Collision& collision) {
  if (!Playing() || !collision.gameObject) return;
  // Comes before the id check, because during play a slowing obstacle is not stored as ground and
  // would be turned away there.
  LeaveSlowingObstacle(*collision.gameObject);
  if (collision.gameObject->GetInstanceID() != checkEnterExitCol) return;
  // An unfinished lane change, jump or back-off looks after the ground itself when it ends.
  if (!doneMoveLeftRight || !doneJumpHero || !doneBackHero) return;
  SetRigibodyNormal();
  AddForceHero(7.0f);
  if (!isDown && !CheckNearGround(5.5f)) {
    checkFalling = true;
    SetAniFalling();
    Call(onResetCameraFollow);
  }
}
