/*
 * Makes a chaser repeat the hero's path and actions with a delay. ReStart has to come first, since
 * it finds the hero and measures the offset to it. From then on FixedUpdate records the hero's
 * position and status side by side and takes out the oldest pair once enough are stored. Update
 * eases x and y towards that delayed point and changes the clip, while depth is handled apart: a
 * change of Modules::distanceEnemy starts a slide in z that runs over the following frames.
 */
#include "game/runner/EnemyController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"

namespace {

// Set in Awake, so a later chaser replaces an earlier one; being weak, it does not keep the chaser
// alive.
engine::Weak<engine::Component> current;

// The chaser sits still while the run is not under way.
bool Idle() {
  const StatusGame status = Modules::statusGame;
  // The over and stop states are not idle, so the chaser can still close in and play its reaction
  // after the hero goes down.
  return engine::time().timeScale == 0.0f || status == StatusGame::menu ||
         status == StatusGame::start || status == StatusGame::pause;
}

float MoveTowards(float from, float to, float maxStep) {
  // Landing exactly on the target prevents overshoot: from -30 towards -8 with a step of 0.5 gives
  // -29.5, but from -8.3 it gives -8.
  if (std::abs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

EnemyController* EnemyController::Find() {
  return dynamic_cast<EnemyController*>(current.get());
}

void EnemyController::ReadFields(const engine::FieldReader& fields) {
  if (engine::GameObject* model = fields.Has("aniEnemy") ? fields.Object("aniEnemy") : nullptr)
    aniEnemy = model->GetComponent<engine::Animation>();
  aniRun = fields.String("aniRun", aniRun);
  aniJump = fields.String("aniJump", aniJump);
  aniFall = fields.String("aniFall", aniFall);
  aniStan = fields.String("aniStan", aniStan);
  aniAttack = fields.String("aniAttack", aniAttack);
  aniIdleStart = fields.String("aniIdleStart", aniIdleStart);
  numEditSpeed = fields.Float("numEditSpeed", numEditSpeed);
  timeDelayFollow = fields.Int("timeDelayFollow", timeDelayFollow);
  // Awake casts this value to size_t for reserve, where a negative number would turn into a huge
  // one.
  if (timeDelayFollow < 1) {
    fields.Warn("timeDelayFollow",
                std::to_string(timeDelayFollow) + " is no number of steps; using 1");
    timeDelayFollow = 1;
  }
  playAudio = fields.Bool("playAudio", playAudio);
  speedMoveNearFar = fields.Int("speedMoveNearFar", speedMoveNearFar);
  pointZNear = fields.Float("pointZNear", pointZNear);
  pointZFar = fields.Float("pointZFar", pointZFar);
  pointX = fields.Float("pointX", pointX);
}

void EnemyController::Awake() {
  current = this;
  if (!aniEnemy) aniEnemy = gameObject().GetComponent<engine::Animation>();
  // FixedUpdate removes one sample for each it adds once the delay is reached, so the queues never
  // need more room than this.
  stepHero.reserve(static_cast<size_t>(timeDelayFollow));
  aniHero.reserve(static_cast<size_t>(timeDelayFollow));
}

void EnemyController::ReStart(bool firstStart) {
  overGame = false;
  // Samples of the previous run would otherwise be replayed at the start of this one.
  stepHero.clear();
  aniHero.clear();
  engine::GameObject* main = Modules::mainCharacter.get();
  HeroController* hero = main ? main->GetComponent<HeroController>() : nullptr;
  myHero = hero;
  if (hero) {
    // The hero tells the chaser it chases of the catch.
    engine::Weak<engine::Component> self(this);
    // The weak reference makes the callback do nothing if the chaser is gone before the hero.
    // Passing false keeps the chaser's current x.
    hero->onChaserMoveIn = [self] {
      if (auto* chaser = dynamic_cast<EnemyController*>(self.get())) chaser->SetNearFarPoint(false);
    };
  } else {
    engine::Log::Warning("EnemyController: no hero to chase");
  }
  // A fresh placement: no stale move or stage change carries over into this run.
  mesMoveNearFar = false;
  // With both values equal, Update sees no stage change and starts neither a slide nor its sound.
  oldDistanceEnemy = Modules::distanceEnemy;
  SetNearFarPoint(true);
  // Measured after the placement above, because FixedUpdate subtracts it from recorded hero
  // positions. With the hero at x 2 and pointX 0 the offset is 2, so a hero at x 5 later gives the
  // chaser x 3.
  if (hero) detalPoint = hero->transform().position() - transform().position();
  mesRunAniNow = mesRunAniOld = StatusHero::run;
  if (!firstStart)
    CallAniNew(aniRun, StatusHero::run, true, 1.0f, Modules::moreSpeedAni, Modules::maxSpeedAni);
}

// Jumps to the depth of the current stage at once, where MoveNearFarFollow slides there. Stages 0
// and 1 both count as near.
void EnemyController::SetNearFarPoint(bool newPointX) {
  glm::vec3 at = transform().position();
  if (newPointX) at.x = pointX;
  if (HeroController* hero = myHero.get()) at.y = hero->transform().position().y;
  const bool near = Modules::distanceEnemy < 2;
  at.z = near ? pointZNear : pointZFar;
  transform().setPosition(at);
  // Update eases towards this point, so an old target would pull the chaser away again.
  pointNewEnemy = at;
  if (near) {
    ShowMesh();
  } else {
    HideMesh();
  }
}

void EnemyController::ShowMesh() {
  if (Modules::useBonus) return;
  // Only the children are switched, so this component's own object stays active and keeps
  // following while hidden.
  for (engine::Transform* child : transform().children()) child->gameObject().SetActive(true);
}

void EnemyController::HideMesh() {
  for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
}

void EnemyController::FixedUpdate() {
  if (Idle()) return;
  HeroController* hero = myHero.get();
  if (!hero) return;
  stepHero.push_back(hero->transform().position());
  aniHero.push_back(hero->statusHero);
  // With a delay of 10, nine steps only collect; the tenth uses the first sample.
  if (static_cast<int>(stepHero.size()) < timeDelayFollow) return;
  // Once the run is over the target is the hero's GetOldPoint, taken without the offset.
  const glm::vec3 target =
      Modules::statusGame == StatusGame::over ? hero->GetOldPoint() : stepHero.front() - detalPoint;
  // Keeps the present z, which belongs to the near and far slide.
  pointNewEnemy = {target.x, target.y, transform().position().z};
  mesRunAniNow = aniHero.front();
  stepHero.erase(stepHero.begin());
  aniHero.erase(aniHero.begin());
}

void EnemyController::Update() {
  if (Idle()) return;
  const StatusGame status = Modules::statusGame;
  // overGame lets the reaction start once per run; until the hero shows one of the three fall
  // kinds below, this is tried again each frame.
  if ((status == StatusGame::over || status == StatusGame::stop) && !overGame) {
    const HeroController* hero = myHero.get();
    const StatusHero fall = hero ? hero->statusHero : StatusHero::run;
    if (fall == StatusHero::fallC) {
      CallAniNew(aniAttack, fall, false, 1.0f, 0.0f, -1.0f);
      overGame = true;
    } else if (fall == StatusHero::fallA || fall == StatusHero::fallB) {
      CallAniNew(aniStan, fall, false, 1.0f, 0.0f, -1.0f);
      overGame = true;
    }
  }
  // Stage 0 is not remembered, so going 1, 0, 1 starts no slide.
  if (Modules::distanceEnemy != oldDistanceEnemy && Modules::distanceEnemy != 0) {
    oldDistanceEnemy = Modules::distanceEnemy;
    MoveNearFarFollow();
  }
  RunMoveNearFarFollow();
  // A frame of 0.02 s closes 0.4 of the gap; from 0.05 s on the cap closes it fully instead of
  // overshooting.
  const float step = std::min(1.0f, 20.0f * engine::time().deltaTime());
  glm::vec3 at = transform().position();
  at.x += (pointNewEnemy.x - at.x) * step;
  at.y += (pointNewEnemy.y - at.y) * step;
  transform().setPosition(at);
  if (mesRunAniNow != mesRunAniOld && status == StatusGame::play) {
    PlayAnimation();
    mesRunAniOld = mesRunAniNow;
  }
  ReturnRunBasic();
}

void EnemyController::MoveNearFarFollow() {
  speedMove = static_cast<float>(speedMoveNearFar) * Modules::speedGame;
  if (Modules::distanceEnemy == 2) {
    if (playAudio) Modules::PlayAudioClipFree(Modules::audioPoFar, false);
    pointFinalMove = pointZFar;
    // The sign of travel along z, which RunMoveNearFarFollow uses to detect arrival.
    sightCheckMove = -1;
  } else if (Modules::distanceEnemy == 1) {
    if (playAudio) Modules::PlayAudioClipFree(Modules::audioPoNear, false);
    pointFinalMove = pointZNear;
    sightCheckMove = 1;
    // Shown before the slide so the approach is visible; hiding waits until the far point is
    // reached.
    ShowMesh();
  }
  mesMoveNearFar = true;
}

void EnemyController::RunMoveNearFarFollow() {
  if (!mesMoveNearFar) return;
  glm::vec3 at = transform().position();
  at.z = MoveTowards(at.z, pointFinalMove, speedMove * engine::time().deltaTime());
  transform().setPosition(at);
  // Going from -8 to -30 with sign -1, z -20 gives 10 and the slide goes on; z -30 gives 0 and
  // ends it.
  if ((pointFinalMove - at.z) * static_cast<float>(sightCheckMove) <= 0.0f) {
    mesMoveNearFar = false;
    if (Modules::distanceEnemy == 2) HideMesh();
  }
}

void EnemyController::PlayAnimation() {
  switch (mesRunAniNow) {
    case StatusHero::fall:
      CallAniNew(aniFall, StatusHero::fall, false, 1.0f, 0.0f, -1.0f);
      break;
    case StatusHero::jump:
      CallAniNew(aniJump, StatusHero::jump, false, 1.0f, 0.0f, -1.0f);
      break;
    case StatusHero::run:
      CallAniNew(aniRun, StatusHero::run, true, 1.0f, Modules::moreSpeedAni, Modules::maxSpeedAni);
      break;
    default:
      break;
  }
}

void EnemyController::ReturnRunBasic() {
  if (Modules::statusGame == StatusGame::over) return;
  const engine::Animation* animation = aniEnemy.get();
  // Starts the clip of the current action again when the last one has run out; a fall is left in
  // its final pose.
  if (animation && !animation->IsPlaying() && mesRunAniNow != StatusHero::fall) PlayAnimation();
}

void EnemyController::CallAniNew(const std::string& aniClip, StatusHero typeAni, bool loopAni,
                                 float speedMore, float speedAdd, float maxSpeed) {
  engine::Animation* animation = aniEnemy.get();
  // An unusable clip leaves both the playing clip and mesRunAniNow as they were.
  if (!animation || aniClip.empty() || !animation->HasClip(aniClip)) return;
  mesRunAniNow = typeAni;
  // With numEditSpeed 0.75, speedMore 1 and speedAdd 0.5 the speed is 1.25, which a maxSpeed of 1
  // cuts to 1; a maxSpeed of -1 leaves it uncapped.
  float speed = numEditSpeed * speedMore + speedAdd;
  if (maxSpeed != -1.0f && speed > maxSpeed) speed = maxSpeed;
  animation->Play(aniClip, speed, loopAni);
}

float EnemyController::CallAniMenu(const std::string& aniClip, float speedAni) {
  engine::Animation* animation = aniEnemy.get();
  // Refusing speeds of zero or less also protects the division below.
  if (!animation || aniClip.empty() || !animation->HasClip(aniClip) || speedAni <= 0.0f)
    return 0.0f;
  animation->Play(aniClip, speedAni);
  return animation->clipLength(aniClip) / speedAni;
}

EnemyController* BuildChaser(engine::GameObject* parent) {
  auto source = engine::Engine::Get().templates.Find("PoliceChaser");
  if (!source) {
    engine::Log::Warning("content: no PoliceChaser template, no chaser");
    return nullptr;
  }
  engine::GameObject* chaser = engine::Instantiate(source, parent);
  auto* controller = chaser->GetComponent<EnemyController>();
  if (!controller) engine::Log::Warning("content: PoliceChaser has no EnemyController, no chase");
  return controller;
}
