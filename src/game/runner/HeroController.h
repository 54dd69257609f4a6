#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Enums.h"

namespace engine {
class BoxCollider;
class Rigidbody;
}  // namespace engine

// The player's character: three lanes, jump, roll, falling and landing. The hero stays at
// z = 0; the track moves. The body box is the BoxCollider on the hero's own object; when
// myCollider names a child, that child's local scale and position describe the box and the
// body collider follows them (so halving the child's height halves the body).
class HeroController : public engine::Component {
 public:
  // Scene objects.
  engine::Weak<engine::GameObject> pointCheckRay;
  engine::Weak<engine::GameObject> myCollider;

  float originScaleY = 1.0f;
  float originScaleX = 1.0f;
  float originPointY = 0.5f;

  // Scene tuning.
  float moveLeftRight = 5.0f;
  float speedMoveLeftRight = 1.0f;
  float speedMoveBack = 1.0f;
  float jumpNormalHeight = 5.0f;
  float speedJumpNormal = 1.0f;
  float jumpPowerHeight = 7.0f;
  float speedJumpPower = 1.0f;
  float jumpRocketHeight = 20.0f;
  float speedJumpRocket = 1.0f;
  float jumpJumperHeight = 20.0f;
  float speedJumpJumper = 1.0f;
  float jumpCableHeight = 20.0f;
  float speedJumpCable = 1.0f;
  float jumpBonusHeight = 10.0f;
  float speedJumpBonus = 1.0f;

  float numSpeedAct = 2.0f;
  StatusHero statusHero = StatusHero::run;
  int onlyShowMenu = 0;

  int numberLaneOld = 0;
  int numberLaneNew = 0;
  glm::vec3 oldPointBefore{0.0f};
  bool mesStartMove = false;
  bool doneMoveLeftRight = true;
  bool stopMoveLeftRight = false;
  float speedMove = 1.0f;
  int sightCheckMove = 1;
  int addMoreMove = 0;  // 0 none, 1 left, 2 right, 3 up, 4 down

  bool mesStartJump = false;
  bool doneJumpHero = true;
  float speedJump = 1.0f;
  float maxHeightJump = 100.0f;
  float timeBeginJump = 1.0f;
  float timeLerpJump = 100.0f;
  float timeFallNormal = 0.2f;
  float countTimeFallNormal = 0.0f;
  float timeFallPower = 0.3f;
  float countTimeFallPower = 0.0f;
  float timeFallJumper = 2.0f;
  float countTimeFallJumper = 0.0f;

  bool checkFalling = false;
  bool isDown = false;
  int handleJumpSkisWall = 0;  // 0 none, 1 left wall, 2 right wall
  int checkEnterExitCol = 0;
  bool overBonusRoad = false;
  bool hideMeshBonus = false;

  // Run kind of the run clip; the animation code reads it.
  TypeAniRun typeAniRun = TypeAniRun::runNormal;

  // Back-off state owned by the collision handling; read here to refuse gestures.
  bool mesStartBack = false;
  bool doneBackHero = true;

  // Hooks into the animation, power-up, collision, chaser and game-over code. Unset hooks do
  // nothing, so the movement runs on its own.
  std::function<void()> onChooseMoveClip;     // lane-change clip
  std::function<void()> onChooseJumpClip;     // jump clip
  std::function<void()> onChooseDownClip;     // roll clip
  std::function<void()> onPlayFallClip;       // fall clip
  std::function<void()> onPlayRunClip;        // run clip for the current run kind
  std::function<bool()> allowJumpByClip;      // false while a jump clip plays
  std::function<bool()> isOneShotClipOver;    // a non-run clip (roll, jump...) has finished
  std::function<void()> onResetCameraFollow;  // camera follow time back to normal
  std::function<void(float)> onCameraFollow;  // camera follow time for this jump
  std::function<void(float)> onStartBackOff;  // wall-ride back-off with that extra time
  std::function<bool()> isFlyingItemShown;    // a jetpack or hoverbike timer is running
  std::function<void()> onEndFlyingItem;      // trampoline/jetpack/hoverbike ends at the fall
  std::function<void()> onGameOver;           // room reset and game-over screen
  std::function<void()> onFallBonusRoad;      // fall from the bonus road
  std::function<void(int)> onGuideStep;       // the first-run guide reached that step
  std::function<void()> onUpdateFarEnemy;     // the chaser drops back (timed from ReStart)
  std::function<void()> onCheckCeintBlock;    // periodic ceiling check (timed from ReStart)

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  void MoveLeft(bool checkMoreMove);
  void MoveRight(bool checkMoreMove);
  void MoveUp(bool checkMoreMove);
  void MoveDown(bool checkMoreMove);

  void ReStart();
  void ResetStatus();
  void SetupShowMenu(int indexValue);

  glm::vec3 GetOldPoint() const { return oldPointBefore; }
  float GetGroundNear() const;
  bool CheckNearGround(float heightCheck) const;

  void MoveHero(bool moveLeft);
  void RunMoveHero();
  void SetDoneMoveLeftRight();
  void JumpHero();
  void RunJumpHero();
  void SetFallJumpHero();
  bool ResetDown(bool addFore, bool checkDown);
  bool SetFallingAfterAction(bool addFore, bool checkDown);
  void AddForceHero(float value);
  void RemoveForceHero(bool sleep);
  void SetRigibodyNormal();
  void HandleOnTerrain();
  void ReturnRunBasic();
  void SetReturnRunBasic(bool autoReturn);
  void AutoControlLast();
  void RemoveSpeedSlow();

  // The body collider's current height and centre height (what a roll halves).
  float ColliderScaleY() const;
  float ColliderPointY() const;

 private:
  engine::Rigidbody* Body() const;
  engine::BoxCollider* BodyCollider() const;
  void SetColliderShape(float scaleY, float pointY);
  glm::vec3 ProbePoint() const;
  bool FlyingItemActive() const;
  void MoveSideways(bool left, bool checkMoreMove);
  void SetAniFalling();
  void AdvanceGuide(int fromStep);
  static void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }
};
