#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Animation.h"
#include "engine/BoxCollider.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Enums.h"
#include "game/runner/HeroClips.h"

namespace engine {
class Rigidbody;
}  // namespace engine
class BarrierInformation;

// The player's character: three lanes, jump, roll, falling and landing (HeroController.cpp),
// which clip plays (HeroAnimation.cpp), and what touching the world does (HeroCollision.cpp).
// The hero stays at z = 0; the track moves. The body box is the BoxCollider on the hero's own
// object; when myCollider names a child, that child's local scale and position describe the
// box and the body collider follows them (so halving the child's height halves the body).
class HeroController : public engine::Component {
 public:
  HeroController();  // clip fields start at their scene values

  // Who is running: copied from the character model's identity.
  std::string idHero = "001";
  std::string codeBody = "N01";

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

  // The balloon flight.
  float balloonHeight = 100.0f;
  float speedBalloonFly = 1.0f;
  float speedFlying = 1.0f;
  float timeFlying = 3.0f;
  float runTimeFlying = 0.0f;
  bool isFlying = false;
  bool mesFlyBalloon = false;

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

  // Animation: the clip playing is tagged with its kind; the run kind picks the clip variants.
  engine::Weak<engine::Animation> aniHero;
  float numSpeedAni = 3.0f;
  TypeAniRun mesAniRunNow = TypeAniRun::runNormal;
  TypeAniRun typeAniRun = TypeAniRun::runNormal;
#define TRAMBOLT_CLIP_FIELD(name) std::string name;
#define TRAMBOLT_CLIP_LIST_FIELD(name, count) std::vector<std::string> name;
  TRAMBOLT_HERO_CLIPS(TRAMBOLT_CLIP_FIELD)
  TRAMBOLT_HERO_CLIP_LISTS(TRAMBOLT_CLIP_LIST_FIELD)
#undef TRAMBOLT_CLIP_FIELD
#undef TRAMBOLT_CLIP_LIST_FIELD

  // Collisions and back-off.
  TypeCollider typeCollider = TypeCollider::top;
  bool mesStartBack = false;
  bool doneBackHero = true;
  float speedBack = 1.0f;
  int sightCheckBack = 1;
  std::vector<engine::Weak<engine::BoxCollider>> listCollCheck;
  engine::Weak<engine::GameObject> itemCamera;
  engine::Weak<engine::GameObject> myHotAirBalloon;

  // Power-ups: the board model of the run (a hidden model built from a board template), the
  // board attached while the hoverboard runs, and the board hidden during a flight.
  engine::Weak<engine::GameObject> mySkis;
  engine::Weak<engine::GameObject> skisNow;
  engine::Weak<engine::GameObject> skisHide;
  std::string valueChallenge;
  int indexChallenge = -1;

  static constexpr const char* kBalloonRide = "HotAirBalloon";  // the model the hero holds

  // Hooks into the chaser, camera, bonus-road and game-over code. Unset hooks do nothing, so
  // the runner works on its own.
  std::function<void()> onResetCameraFollow;  // camera follow time back to normal
  std::function<void(float)> onCameraFollow;  // camera follow time for this jump
  // Camera follows that object (the hero when null) with that follow time.
  std::function<void(engine::GameObject*, float)> onCameraTarget;
  // Told of every pickup and booster the dispatcher applies: its kind and x position.
  std::function<void(TypeItems, float)> onRunFunctionItem;
  std::function<void()> onGameOver;        // room reset and game-over screen
  std::function<void(int)> onGuideStep;    // the first-run guide reached that step
  std::function<void()> onUpdateFarEnemy;  // the chaser drops back one stage
  std::function<void()> onChaserMoveIn;    // the chaser closes in for the catch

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

  glm::vec3 GetOldPoint() const {
    return oldPointBefore;
  }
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

  // Clips.
  void CallAniNew(const std::string& aniClip, TypeAniRun typeAni, bool loopAni, float speedMore,
                  float speedAdd, float maxSpeed);
  float CallAniMenu(const std::string& aniClip, float speedAni, bool loopAni);
  bool CheckAniRunBasic() const;
  bool CheckAniAllowReturnRun() const;
  bool CheckAniAllowJump() const;
  bool CheckAniAllowDown() const;
  bool CheckAniAllowSkis() const;
  bool IsClipOver() const;  // the clip last played has finished (or there is none)
  void PlayRunClip();
  void ChooseMoveClip(bool left);
  void ChooseJumpClip();
  void ChooseDownClip();
  void SetAniFalling();
  void SetAniAfterFall();
  void SetAniAddMagnet();
  void SetAniRemoveMagnet();
  void SetAniUseSkis();  // the clip side of taking a hoverboard
  void SetAniRemoveSkis();
  void SetAniAddRocket();
  void SetAniAddCable();
  void SetAniAddJumper();
  void SetAniAddBalloon();
  void SetAniAddBonus();
  void SetAniRemoveJumperRocketCable();
  void PlayWallRideClip(bool left);
  void PlayLookBackClip();
  void PlayIdleClip();

  // Power-ups: every pickup and booster ends here (HeroPowerUps.cpp).
  void RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy);
  void UseSkis();  // the player calls up a hoverboard (double tap)
  void RemovePowerItem();
  void RemoveMagnetItem(bool setAni);
  void RemoveXPointItem();
  void RemoveSkisItem(bool setAni);
  void RemoveRocketItem(bool setAni);
  void RemoveCableItem(bool setAni);
  void RemoveJumperItem(bool setAni);
  // Closes every timer panel of that kind, with its end action unless told otherwise.
  void RemoveProgress(TypeItems codeItem, bool handle = true);
  void SetLaneFollowItem(float pointItems);
  void CreateEffectItemFly(float speedMore);
  void RemoveEffectItemFly();
  void UpdateXPoint();
  void ResetItemUse();  // strips the item models at a revive
  void RemoveGuide();   // the end of the first-run guide

  // The balloon flight and the bonus road (HeroSequences.cpp).
  void StartBalloon(float pointXItems);
  void FlyBalloon();
  void RunFlyBalloon();
  void SetFallBalloon();
  void LandBalloon(engine::GameObject* ground);  // touched down on ground
  void DestroyBalloon();
  void StartBonusRoad(float pointXItems);
  void RunBonusEffect();  // held at the top while the bonus road is laid
  void TakeBonusBox();
  void SetDownBonusRoad(int typeAni);  // 0 fell off, 1 crashed, 2 took the bonus box
  void CheckEffectBonusDone();

  // Collisions.
  TypeCollider ClassifyContact(const engine::Collision& collision,
                               const BarrierInformation* barrier) const;
  void ColliderWithBarrier(TypeFalling typeDie);
  void ColliderObjectSlowSpeed();
  void GetCollWhenBack();
  void BackHero(float timeMore);
  void HandleBackHero(float timeMore);
  void RunBackHero();
  void SetDoneBackHero();
  void RebornSkis();
  // Hides the barriers and pickups within rangeReborn x speedGame of center (saves, revives).
  static void ClearTheWay(const glm::vec3& center);
  void ShowBoxSaveMe();
  void SetStopGame();
  void ShowPanelCrack();
  void SetBackObjectFollow();
  void CheckCeintBlock();
  void UpdateFarEnemy();  // the chaser falls back one stage
  void OnTriggerEnter(engine::BoxCollider& other) override;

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
  void AdvanceGuide(int fromStep);
  void ReadClipFields(const engine::FieldReader& fields);
  void SideContact(TypeCollider face, const BarrierInformation* barrier);
  void EndHoverboard();
  void LeaveSlowingObstacle(const engine::GameObject& obstacle);
  // Pitch of the run camera: lowered while a flight climbs, back to the run's when it ends.
  static void LowerCameraPitch(float degreesPerSecond);
  static void ResetCameraPitch();
  // Power-ups (HeroPowerUps.cpp).
  void DefinePowerUpOperations();
  bool FlyingItemShown() const;  // a jetpack or hoverbike timer panel is up
  void EndFlyingItem();          // the flight in use ends at the fall
  void ShowHiddenSkis();
  void PlaySkisSparks(bool leftSide);
  void SetColliderScaleX(float scaleX);
  engine::GameObject* AttachItem(const engine::Weak<engine::GameObject>& item, const char* nameItem,
                                 bool autoScale);
  void EndFlightsForRocketOrCable(bool rocket);
  void TakeMissionItem();
  void TakeChallengeLetter();
  void TakePickup(engine::GameObject& pickup);
  void EndFlightsForBalloon();
  void EndPowerUpsForBonus();
  void ShowHeroParts(bool show);
  std::vector<engine::Weak<engine::GameObject>> hiddenForBonus_;
  std::vector<engine::BoxCollider*> backOffOverlaps_;  // kept: the sweep allocates nothing
  double backStartTime_ = -1.0;  // physics time of the scrape that started the back-off
  static void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }
};
