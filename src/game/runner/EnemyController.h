#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Enums.h"

class HeroController;

// The police character that chases the hero. It replays the hero's own path and actions a few
// physics steps late, and moves between a near and a far depth with the hub's chase stage
// (distanceEnemy: 0 caught, 1 near and shown, 2 far and hidden).
class EnemyController : public engine::Component {
 public:
  engine::Weak<engine::Animation> aniEnemy;  // the root's own Animation when not named
  std::string aniRun = "police_aniRun";
  std::string aniJump = "police_aniJump";
  std::string aniFall = "police_aniFall";
  std::string aniStan = "police_aniStan";
  std::string aniAttack = "police_aniAttack";
  std::string aniIdleStart = "police_aniIdleStart";
  float numEditSpeed = 0.75f;
  StatusHero mesRunAniNow = StatusHero::run;
  StatusHero mesRunAniOld = StatusHero::run;
  glm::vec3 detalPoint{0.0f};
  int timeDelayFollow = 10;  // physics steps
  bool playAudio = true;
  std::vector<glm::vec3> stepHero;  // oldest first
  std::vector<StatusHero> aniHero;
  int speedMoveNearFar = 15;
  float pointZNear = -8.0f;
  float pointZFar = -30.0f;
  float pointX = 0.0f;
  int oldDistanceEnemy = 1;
  bool mesMoveNearFar = false;
  bool overGame = false;
  engine::Weak<HeroController> myHero;
  glm::vec3 pointNewEnemy{0.0f};
  float speedMove = 1.0f;
  float pointFinalMove = 1.0f;
  int sightCheckMove = 1;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

  // Run start and revive: chases the main character from now on (its catch moves the chaser
  // in); firstStart leaves the clip alone.
  void ReStart(bool firstStart);
  void SetNearFarPoint(bool newPointX);
  void ShowMesh();
  void HideMesh();
  void MoveNearFarFollow();
  void RunMoveNearFarFollow();
  void PlayAnimation();
  void ReturnRunBasic();
  void CallAniNew(const std::string& aniClip, StatusHero typeAni, bool loopAni, float speedMore,
                  float speedAdd, float maxSpeed);
  // Plays a clip at that speed for the menu and the run start; its playing time in seconds.
  float CallAniMenu(const std::string& aniClip, float speedAni);

  // The chaser built last (null once it is destroyed).
  static EnemyController* Find();
};

// The police character of the content (template "PoliceChaser") under parent; null, with a log
// line, when the content has none or EnemyController is not a registered component type.
EnemyController* BuildChaser(engine::GameObject* parent = nullptr);
