// What touching the world does to the hero: landing, scrapes and back-off, crashes, the
// hoverboard's saves and wall rides, and pickups.
#include <cmath>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"
#include "game/track/BarrierController.h"
#include "game/track/BarrierInformation.h"
#include "game/track/HighItemsController.h"
#include "game/track/ItemInformation.h"
#include "game/ui/ItemBoosters.h"

namespace {

constexpr float kOwnLane = 1.5f;       // an obstacle this close to the lane centre is in it
constexpr float kFaceBelowTop = 1.5f;  // a contact this far under a top is the face
// Reach of the one-time sweep in GetCollWhenBack. A box further away than this when the back-off
// starts is not tested by RunBackHero.
constexpr float kBackOffRadius = 15.0f;

bool FlightActive() {
  return Modules::useJumper || Modules::useRocket || Modules::useCable;
}

// An unknown layer name gives an empty mask, so a sweep limited to it selects no layer, while its
// complement in CheckCeintBlock selects them all.
unsigned LayerMask(const char* name) {
  const int layer = engine::layers().NameToLayer(name);
  return layer < 0 ? 0u : engine::Layers::Mask(layer);
}

void Open(engine::GameObject* panel) {
  if (!panel) return;
  panel->SetActive(true);
  if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger("TriOpen");
}

}  // namespace

// Sorts a contact in two passes: the geometry in the hero's box space gives a first face, then the
// barrier's own settings may overrule it. Without BarrierInformation the geometric face stands.
// The lane test uses oldPointBefore, the lane the hero last settled in, so in the middle of a lane
// change the lane being entered does not count as his own.
TypeCollider HeroController::ClassifyContact(const engine::Collision& collision,
                                             const BarrierInformation* barrier) const {
  TypeCollider face = TypeCollider::front;
  const engine::Transform& obstacle = collision.gameObject->transform();
  const glm::vec3 at = obstacle.position();
  const bool ownLane = std::abs(at.x - oldPointBefore.x) < kOwnLane;
  // The contact point in the collider object's space, where its box spans -0.5..0.5.
  const engine::GameObject* shape = myCollider.get();
  const glm::vec3 world = collision.point;
  const glm::vec3 local = shape ? shape->transform().InverseTransformPoint(world)
                                : transform().InverseTransformPoint(world);
  // The floor of the box is at -0.5 in this space. Standing, only the lowest tenth counts as feet;
  // ducking, the limit rises to -0.1, because the box is half as tall and the same world height
  // covers more of it.
  if (local.y < (isDown ? -0.1f : -0.4f)) {
    face = TypeCollider::bottom;
    const float top = at.y + obstacle.localScale.y / 2.0f;
    // A low contact deep under an obstacle's top means the hero ran into its face instead of
    // landing on it. With the obstacle at y 1 and a height of 4 the top is 3, so a contact at 1.2
    // is front and one at 2.0 stays bottom.
    if (barrier && barrier->typeBarrier != TypeBarrier::neverFall &&
        world.y < top - kFaceBelowTop) {
      face = TypeCollider::front;
    }
  } else if (local.x < -0.05f || local.x > 0.05f) {
    // Off-centre contacts are a crash in the hero's own lane and a scrape with a neighbouring one.
    // The 0.05 dead zone leaves nearly central contacts to the checks below.
    face =
        ownLane ? TypeCollider::front : (local.x < 0.0f ? TypeCollider::left : TypeCollider::right);
  } else if (at.z < transform().position().z) {
    face = TypeCollider::bottom;  // already behind the hero
  } else if (barrier && barrier->typeBarrier == TypeBarrier::neverFall && ownLane) {
    face = TypeCollider::bottom;
  }
  if (!barrier) return face;
  const auto wallRule = [&] {
    if (barrier->isWallLeft) {
      face = TypeCollider::left;
    } else if (barrier->isWallRight) {
      face = TypeCollider::right;
    }
  };
  // The order sets the priority: a slowing barrier wins over any geometry, an alwaysFall barrier
  // is a crash unless it is marked as a wall, and otherwise the wall marks replace only front and
  // bottom. A left or right found by the geometry is kept.
  if (barrier->typeBarrier == TypeBarrier::slowSpeed) {
    face = TypeCollider::slower;
  } else if (barrier->typeBarrier == TypeBarrier::alwaysFall) {
    face = TypeCollider::front;
    wallRule();
  } else if (face == TypeCollider::front || face == TypeCollider::bottom) {
    wallRule();
  }
  return face;
}

// Turns a contact into a landing, scrape, crash or slow-down. Outside play and the balloon scene
// it only remembers the object, so that OnCollisionExit can recognise it once play goes on.
void HeroController::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject) return;
  const int id = collision.gameObject->GetInstanceID();
  const StatusGame status = Modules::statusGame;
  if (status != StatusGame::play && status != StatusGame::flyScene) {
    checkEnterExitCol = id;
    return;
  }
  doneJumpHero = true;
  if (status != StatusGame::flyScene && handleJumpSkisWall == 0) mesAniRunNow = TypeAniRun::none;
  const auto* barrier = collision.gameObject->GetComponent<BarrierInformation>();
  typeCollider = ClassifyContact(collision, barrier);
  // OnCollisionExit compares with this id to notice that the hero has left the ground he stands
  // on; during play, side and front contacts must not replace it.
  if (typeCollider == TypeCollider::bottom) checkEnterExitCol = id;
  // While a flying item is active the contact is classified and recorded but has no further
  // effect.
  if (FlightActive()) return;
  switch (typeCollider) {
    case TypeCollider::bottom:
      if (status == StatusGame::flyScene) {
        if (checkFalling && mesAniRunNow == TypeAniRun::balloonDriver)
          LandBalloon(collision.gameObject);
      } else if (checkFalling) {
        HandleOnTerrain();
        // A duck goes on through the landing; SetReturnRunBasic would stand the hero up through
        // ResetDown.
        if (!isDown) SetReturnRunBasic(false);
        AutoControlLast();
      }
      break;
    case TypeCollider::left:
    case TypeCollider::right:
      SideContact(typeCollider, barrier);
      break;
    case TypeCollider::front:
      if (Modules::useSkis) {
        RebornSkis();
      } else if (barrier) {
        Modules::PlayAudioClipFree(Modules::audioColliderDie, false);
        ColliderWithBarrier(barrier->typeFalling);
      }
      break;
    case TypeCollider::slower:
      ColliderObjectSlowSpeed();
      break;
    case TypeCollider::top:
      break;
  }
}

// Handles a touch from the side: a wall ride with the hoverboard on a wall that supports it,
// otherwise a slow-down and a bounce back to the old lane. During a wall ride further side
// contacts are ignored.
void HeroController::SideContact(TypeCollider face, const BarrierInformation* barrier) {
  // Boxes that meet end to end (the track's side walls at a segment join) report their
  // contacts in the same physics step: that is the one scrape, not a second one.
  if (mesStartBack && engine::time().time() == backStartTime_) return;
  if (mesStartBack) {
    // A second scrape while bouncing back is fatal.
    Modules::useSkis ? RebornSkis() : ColliderWithBarrier(TypeFalling::backScene);
    return;
  }
  if (handleJumpSkisWall != 0) return;
  const bool left = face == TypeCollider::left;
  if (barrier && barrier->supportSkis && Modules::useSkis) {
    // The jump has to come first: JumpHero stands a ducking hero up, and ResetDown clears
    // handleJumpSkisWall. Set before the jump, the side (1 left, 2 right) would be lost.
    JumpHero();
    handleJumpSkisWall = left ? 1 : 2;
    PlayWallRideClip(left);
    PlaySkisSparks(left);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
    return;
  }
  ColliderObjectSlowSpeed();
  GetCollWhenBack();
  // The slow-down may already have ended in a catch, and ColliderWithBarrier then starts the
  // back-off itself. Starting another here would also stamp backStartTime_ for a scrape that is
  // over.
  if (!mesStartBack) {
    BackHero(1.0f);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
    backStartTime_ = engine::time().time();
  }
}

void HeroController::LeaveSlowingObstacle(const engine::GameObject& obstacle) {
  // A slippery patch slows the world only while the hero is on it; nothing else would end
  // the slow-down without a gesture.
  const auto* barrier = obstacle.GetComponent<BarrierInformation>();
  if (barrier && barrier->typeBarrier == TypeBarrier::slowSpeed) RemoveSpeedSlow();
}

// Brings the chaser one step closer. From a distance of 2, the first touch leaves 1 and slows the
// run, and UpdateFarEnemy gives the step back after timeFarEnemy. A second touch before that
// reaches 0: the hero is caught, or loses the hoverboard and starts again at 2.
void HeroController::ColliderObjectSlowSpeed() {
  if (Modules::statusGame != StatusGame::play || Modules::gameGuide == "YES") return;
  --Modules::distanceEnemy;
  if (Modules::distanceEnemy <= 0) {
    if (Modules::useSkis) {
      EndHoverboard();
      Modules::distanceEnemy = 2;
      statusHero = StatusHero::run;
    } else {
      ColliderWithBarrier(TypeFalling::policeCatch);
    }
  } else if (!FlightActive()) {
    Modules::speedAddMoreUse = Modules::speedSlowCollider;
    Invoke("UpdateFarEnemy", static_cast<float>(Modules::timeFarEnemy));
  }
  Modules::PlayAudioClipFree(Modules::audioCollider, false);
}

void HeroController::UpdateFarEnemy() {
  if (Modules::distanceEnemy < 2) ++Modules::distanceEnemy;
  if (onUpdateFarEnemy) onUpdateFarEnemy();
}

// Takes the obstacles around the hero once, when a back-off begins, so that RunBackHero can test
// this short list each frame without a new physics query.
void HeroController::GetCollWhenBack() {
  listCollCheck.clear();
  engine::physics().OverlapSphere(transform().position(), kBackOffRadius, LayerMask("Obstacle"),
                                  backOffOverlaps_);
  for (engine::BoxCollider* collider : backOffOverlaps_) listCollCheck.emplace_back(collider);
}

// Starts the return to the old lane. The lane change is cancelled and gravity switched off, so
// that RunBackHero alone moves the hero. With the hero at x 3 and the lane at 0, sightCheckBack is
// -1; timeMore scales the speed, so 0.5 takes twice as long.
void HeroController::BackHero(float timeMore) {
  RemoveForceHero(true);
  numberLaneNew = numberLaneOld;
  speedBack = numSpeedAct * speedMoveBack * timeMore;
  sightCheckBack = oldPointBefore.x < transform().position().x ? -1 : 1;
  doneBackHero = false;
  if (engine::Rigidbody* body = gameObject().GetComponent<engine::Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = false;
  }
  mesStartMove = false;
  mesStartBack = true;
}

void HeroController::HandleBackHero(float timeMore) {
  if (mesStartBack) return;
  BackHero(timeMore);
  doneMoveLeftRight = true;
  stopMoveLeftRight = true;
}

// Moves the hero one frame back towards oldPointBefore.x, after checking whether he is now inside
// one of the collected obstacles. Being inside one costs the hoverboard or ends in a crash.
void HeroController::RunBackHero() {
  if (Modules::statusGame == StatusGame::flyScene) {
    mesStartBack = false;
    return;
  }
  if (!mesStartBack) return;
  const glm::vec3 p = transform().position();
  for (const auto& weak : listCollCheck) {
    engine::BoxCollider* collider = weak.get();
    // The list was taken when the back-off began, so its boxes may since have been destroyed,
    // disabled or cleared away by ClearTheWay.
    if (!collider || !collider->enabled() || !collider->gameObject().activeInHierarchy()) continue;
    if (!collider->bounds().Contains(p)) continue;
    if (Modules::useSkis) {
      RebornSkis();
    } else {
      ColliderWithBarrier(TypeFalling::backScene);
      // Cleared only after the crash call: while the flag is set, ColliderWithBarrier does not
      // start a new back-off.
      mesStartBack = false;
    }
    break;
  }
  if (!mesStartBack) return;
  const float targetX = oldPointBefore.x;
  const float step = speedBack * engine::time().deltaTime();
  const float dx = targetX - p.x;
  // The last step is cut to the remaining distance, so the hero cannot overshoot. From x 1.0
  // towards 0 with a step of 0.3 he gets to 0.7, and from 0.2 he lands on 0 exactly, which makes
  // the test below true.
  const float x = std::abs(dx) <= step ? targetX : p.x + std::copysign(step, dx);
  transform().setPosition({x, p.y, 0.0f});
  if ((targetX - x) * static_cast<float>(sightCheckBack) <= 0.0f) SetDoneBackHero();
}

void HeroController::SetDoneBackHero() {
  RemoveSpeedSlow();
  handleJumpSkisWall = 0;
  mesStartBack = false;
  doneBackHero = true;
  const StatusGame status = Modules::statusGame;
  // The balloon scene, the bonus switch and the flying items control the height themselves;
  // gravity and a downward push would work against them.
  if (status == StatusGame::flyScene || status == StatusGame::bonusEffect || FlightActive()) return;
  transform().setPosition({oldPointBefore.x, transform().position().y, 0.0f});
  SetRigibodyNormal();
  if (status == StatusGame::play && typeAniRun == TypeAniRun::runNormal) PlayLookBackClip();
  AddForceHero(7.0f);
}

// Ends the run with the fall that fits typeDie and schedules the save-me box. On the bonus road a
// crash leads off the road instead, and a stopped game ignores it.
void HeroController::ColliderWithBarrier(TypeFalling typeDie) {
  if (Modules::statusGame == StatusGame::stop) return;
  if (Modules::useBonus) {
    SetDownBonusRoad(1);
    return;
  }
  mesStartJump = false;
  doneJumpHero = true;
  // Done directly because the CancelInvoke below would drop a pending SetBackObjectFollow, leaving
  // the camera on the gate and the gate in the scene.
  SetBackObjectFollow();
  if (!mesStartBack) {
    BackHero(1.0f);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
  }
  // Stops the delayed chaser and roof checks. It must stay ahead of the Invoke at the end, which
  // it would otherwise cancel too.
  CancelInvoke();
  float delay = 1.0f;
  switch (typeDie) {
    case TypeFalling::front:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieFront, TypeAniRun::dieFront, false, 1.0f, 0.0f, -1.0f);
      break;
    case TypeFalling::back:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1.0f, 0.0f, -1.0f);
      break;
    case TypeFalling::backScene:
      // With the game over, fallB is the state ReturnRunBasic waits for to crack the glass when
      // the clip ends; the other falls leave the screen whole.
      statusHero = StatusHero::fallB;
      CallAniNew(aniDieBackScene, TypeAniRun::dieBackScene, false, 1.0f, 0.0f, -1.0f);
      if (onCameraFollow) onCameraFollow(0.01f);  // the hero falls towards the screen
      delay = 2.0f;
      break;
    case TypeFalling::policeCatch:
      statusHero = StatusHero::fallC;
      CallAniNew(aniDieCatch, TypeAniRun::dieCatch, false, 1.0f, 0.0f, -1.0f);
      Modules::distanceEnemy = 0;
      if (onChaserMoveIn) onChaserMoveIn();
      delay = 3.0f;
      break;
  }
  if (engine::GameObject* panel = Modules::panelChallenge.get()) panel->SetActive(false);
  Modules::statusGame = StatusGame::over;
  Invoke("ShowBoxSaveMe", delay);
}

// Runs when the fall has had its time on screen. An online race cancels its room and gets no
// second chance; otherwise the box opens only if the run is still over by then.
void HeroController::ShowBoxSaveMe() {
  if (Modules::statusGame == StatusGame::stop) return;
  if (Modules::startViewOnline) {
    if (engine::GameObject* network = Modules::networkManager.get())
      engine::CallOn(*network, {}, "CancelRoom");
    return;
  }
  if (Modules::statusGame != StatusGame::over) return;
  engine::GameObject* box = Modules::mesSaveMeBox.get();
  if (!box) return;
  Open(box);
  engine::CallOn(*box, {}, "StartShowMessage");
}

void HeroController::SetStopGame() {
  SetRigibodyNormal();
  PlayIdleClip();
  statusHero = StatusHero::fallB;
  Modules::statusGame = StatusGame::stop;
  CancelInvoke();
}

void HeroController::ShowPanelCrack() {
  engine::GameObject* crack = Modules::panelCrackGlass.get();
  // ReturnRunBasic calls this every frame once the fall clip is over, so an already visible panel
  // must return here or the sound would restart each time.
  if (!crack || crack->activeSelf()) return;
  crack->SetActive(true);
  Modules::PlayAudioClipFree(Modules::audioBrokenGlass, false);
  if (onResetCameraFollow) onResetCameraFollow();
}

void HeroController::EndHoverboard() {
  RemoveProgress(TypeItems::hoverboard);
  // Without a timer panel (a board given by other means) the hoverboard ends here.
  if (Modules::useSkis && !FindPanelShowItem(TypeItems::hoverboard)) RemoveSkisItem(true);
}

void HeroController::ClearTheWay(const glm::vec3& center) {
  // Pickups are triggers: the sweep has to include them to clear them too.
  // The list is lent out of a kept one, so a sweep allocates nothing and a nested one is safe.
  static std::vector<engine::BoxCollider*> kept;
  std::vector<engine::BoxCollider*> found = std::move(kept);
  // The cleared radius grows with the game speed: a rangeReborn of 20 at speed 1.5 clears 30
  // units.
  engine::physics().OverlapSphere(center, Modules::rangeReborn * Modules::speedGame,
                                  engine::PhysicsWorld::kAllLayers, found, true);
  for (engine::BoxCollider* collider : found) {
    engine::GameObject& object = collider->gameObject();
    if (auto* barrier = object.GetComponent<BarrierInformation>()) {
      engine::GameObject* parent = barrier->parentBarrier.get();
      if (!parent || barrier->neverDestroy) continue;
      if (auto* controller = parent->GetComponent<BarrierController>()) controller->ResetBarrier();
      parent->SetActive(false);
    } else if (auto* item = object.GetComponent<ItemInformation>()) {
      const TypeItems kind = item->typeItem;
      // The gate and tunnel markers stay, because TakePickup needs them to steer the camera and to
      // switch the hoverbike permission.
      if (kind == TypeItems::nextGate || kind == TypeItems::startTunner ||
          kind == TypeItems::endTunner)
        continue;
      item->ResetItem();
      object.SetActive(false);
    }
  }
  kept = std::move(found);
}

// Trades the hoverboard for a crash: obstacles and pickups around the main character are cleared,
// the board ends and the chaser falls back to its full distance of 2.
void HeroController::RebornSkis() {
  if (engine::GameObject* effect = Modules::parSkisCollider.get()) {
    effect->transform().setPosition(transform().position());
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
  }
  Modules::PlayAudioClipFree(Modules::audioParColSkis, false);
  engine::GameObject* center = Modules::mainCharacter.get();
  ClearTheWay(center ? center->transform().position() : transform().position());
  EndHoverboard();
  Modules::distanceEnemy = 2;
  statusHero = StatusHero::run;
}

void HeroController::SetBackObjectFollow() {
  if (onResetCameraFollow) onResetCameraFollow();
  if (onCameraTarget) onCameraTarget(nullptr, -1.0f);
  if (engine::GameObject* gate = itemCamera.get()) engine::Destroy(gate);
  itemCamera = nullptr;
}

// Repeated every half second from ReStart. Open sky above the hero allows the hoverbike and a hit
// on a layer other than 0 forbids it; a hit on layer 0 leaves the last answer as it was.
void HeroController::CheckCeintBlock() {
  if (Modules::statusGame != StatusGame::play || Modules::gameGuide == "YES" || Modules::useBonus)
    return;
  engine::RaycastHit hit;
  const unsigned notHero = engine::PhysicsWorld::kAllLayers & ~LayerMask("Hero");
  if (!engine::physics().Raycast(ProbePoint(), {0.0f, 1.0f, 0.0f}, 1000.0f, notHero, hit)) {
    Modules::SetAllowHoverbike(true);
  } else if (hit.collider->gameObject().layer() != 0) {
    Modules::SetAllowHoverbike(false);
  }
}

void HeroController::OnTriggerEnter(engine::BoxCollider& other) {
  if (Modules::statusGame != StatusGame::play) return;
  TakePickup(other.gameObject());
}

// Kinds that return inside the switch are markers and skip the shared ending. The others get an
// effect, are reset and pass their kind to RunFunctionItem. The position is read first, before
// ResetItem can change the pickup.
void HeroController::TakePickup(engine::GameObject& pickup) {
  auto* item = pickup.GetComponent<ItemInformation>();
  if (!item) return;
  const TypeItems kind = item->typeItem;
  const glm::vec3 at = pickup.transform().position();
  switch (kind) {
    case TypeItems::trampoline:
    case TypeItems::roadBonus:
      transform().setPosition(at);
      break;
    case TypeItems::balloon: {
      transform().setPosition(at);
      if (engine::GameObject* old = myHotAirBalloon.get()) engine::Destroy(old);
      engine::GameObject* copy =
          engine::Instantiate(&pickup, at, pickup.transform().rotation(), &gameObject());
      if (copy) {
        // The copy rides along with the hero, so its box and item data are switched off to keep it
        // from being picked up again.
        if (auto* collider = copy->GetComponent<engine::BoxCollider>()) collider->setEnabled(false);
        if (auto* copyItem = copy->GetComponent<ItemInformation>()) copyItem->setEnabled(false);
        // The hero rides the full-size balloon, holding its bar; the pickup's token goes.
        for (engine::Transform* part : copy->transform().children())
          part->gameObject().SetActive(false);
        Modules::RemoveModelUseItem(&gameObject(), kBalloonRide);
        AttachItem(Modules::itemBalloon, kBalloonRide, false);
      }
      myHotAirBalloon = copy;
      item->ResetItem();
      break;
    }
    case TypeItems::challenge:
      valueChallenge = item->valueText;
      indexChallenge = item->indexText;
      break;
    case TypeItems::nextGate: {
      engine::GameObject* target = item->pointFllow.get();
      if (!target) return;
      itemCamera = &pickup;
      // Detached from its parent, the gate no longer moves or disappears with it;
      // SetBackObjectFollow destroys it two seconds later, or earlier on a crash.
      pickup.transform().SetParent(nullptr, true);
      if (onCameraTarget) onCameraTarget(target, 0.5f);
      Invoke("SetBackObjectFollow", 2.0f);
      return;
    }
    case TypeItems::startTunner:
      Modules::SetAllowHoverbike(false);
      return;
    case TypeItems::endTunner:
      Modules::SetAllowHoverbike(true);
      return;
    default:
      break;
  }
  auto* effects = HighItemsController::Find();
  if (kind == TypeItems::coin) {
    // Pulled coins are counted by the magnet; a taken coin has its model hidden.
    if (item->pulledByMagnet) return;
    engine::Transform* model = pickup.transform().GetChild(0);
    // A hidden model marks a coin that has already been taken, so a second trigger neither plays
    // the effect nor counts it again.
    if (model && !model->gameObject().activeSelf()) return;
    if (effects) effects->PlayEffectEatCoins(at);
  } else if (effects) {
    effects->PlayEffectEatItems(at);
  }
  item->ResetItem();
  // The trampoline and the bonus road entrance stay visible, as the hero has just been placed on
  // them.
  if (kind != TypeItems::trampoline && kind != TypeItems::roadBonus) pickup.SetActive(false);
  RunFunctionItem(kind, at.x, false);
}
