#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/progression/MissionDialog.h"
#include "game/services/PictureDownloads.h"

class HeroController;

// The boxes of the main screen that are not published to Modules (those are read from there).
#define TRAMBOLT_PAGE_BOXES(X)                                                                  \
  X(mesSetting)                                                                                 \
  X(mesPauseGame)                                                                               \
  X(mesCountTime) X(getSkisBox) X(getKeysBox) X(missionsBox) X(challengeBox) X(listLanguageBox) \
      X(rateBox) X(shareFBBox) X(inviteFBBox) X(networkBox) X(roomBox) X(findOpponentsBox)

// The main screen: menu and in-run layers, the run's start, pause and the way back from the
// result pages, touches and keys turned into hero commands, and the characters on the street.
// Touch distances are in units of a 480 x 800 reference screen.
class PageMainGame : public engine::Component, public SwipeThresholdTarget {
 public:
  // Interface layers and menu counters.
  engine::Weak<engine::GameObject> containUIMenu;
  engine::Weak<engine::GameObject> containUIPlay;
  engine::Weak<engine::Text> textTotalSkis;
  engine::Weak<engine::Text> textTotalKeys;
  engine::Weak<engine::GameObject> parentSkis;
  engine::Weak<engine::GameObject> parentKey;
  engine::Weak<engine::Text> textSkis;
  engine::Weak<engine::Text> textKey;
  engine::Weak<engine::Text> textNeedKeys;
  engine::Weak<engine::Text> textTotalKeySave;
  engine::Weak<engine::GameObject> buttonPause;
  engine::Weak<engine::Text> textTapToPlay;
  engine::Weak<engine::Text> textButTopRun;
  engine::Weak<engine::Text> textButHero;
  engine::Weak<engine::Text> textButShop;
  engine::Weak<engine::Text> textButApply;
  engine::Weak<engine::Text> textButCancel;
  engine::Weak<engine::Text> textTitleBonusFirst;
  engine::Weak<engine::Text> textContentBonusFirst;
  engine::Weak<engine::Text> textButtonBonusFirst;
  // The missions and challenge dialogs and the menu buttons that open them.
  engine::Weak<engine::Text> textButMission;
  engine::Weak<engine::Text> textButChallenge;
  MissionDialog* MissionsDialog() const;
  MissionDialog* ChallengeDialog() const;
#define TRAMBOLT_BOX_FIELD(name) engine::Weak<engine::GameObject> name;
  TRAMBOLT_PAGE_BOXES(TRAMBOLT_BOX_FIELD)
#undef TRAMBOLT_BOX_FIELD

  // Characters, and the hidden power-up and board models they wear.
  engine::Weak<engine::GameObject> parentCam;  // the camera's holder, raised to the resume height
  engine::Weak<engine::GameObject> powerUpModels;
  std::shared_ptr<const engine::Template> enemyLeft;  // the police character
  engine::Weak<engine::GameObject> createEnemyLeft;
  std::shared_ptr<const engine::Template> policeCar;  // parked on the street in the menu
  engine::Weak<engine::GameObject> carPolice;
  glm::vec3 pointStartEnemyLeft{0.0f};
  glm::vec3 pointPoliceCar{0.0f};

  // Touch state.
  float minSwipeDistX = 50.0f;
  float minSwipeDistY = 50.0f;
  float originSwipeDistX = 50.0f;
  float originSwipeDistY = 50.0f;
  glm::vec2 startPos{0.0f};
  glm::vec2 oldTap{-1000.0f, -1000.0f};
  bool firstSwipe = false;
  std::string oldSwipe;

  int maxTime = 5;  // tries for the rival list
  int Runtime = 0;
  int oldValueSkis = 0;
  int oldValueKeys = 0;

  // The start animation.
  bool mesAniStart = false;
  float timeAniStart = 1.0f;
  float runTimeAniStart = 0.0f;
  glm::vec3 pointHeroTarget{0.0f};
  glm::vec3 pointEnemyLeftTarget{0.0f};
  glm::vec3 pointShowHero{0.0f, 0.0f, 0.0f};

  // Seams to the parts that build their own pieces of the run screen.
  std::function<void()> onCreateButtonItemBuys;  // booster buttons for the new run
  std::function<void()> onRestartChaser;         // the police start over behind the hero
  std::function<void()> onStartChaserRun;        // the police run in at the start

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  void ResetGame();
  void CheckTapNow();
  void ClickPlayGame(bool playAudio);
  void StartMainGame();
  void ButtonPauseGameClick();
  void ButtonOnlineClick();
  // The menu's social buttons: the share (at once when its reward is had), the invite (at
  // once, unrewarded, when the day's invite coins are spent) and the rate box.
  void ButtonShareFacebook();
  void ButtonInviteFacebook();
  void ButtonRateClick();
  // The rate box by itself, a second after the menu came back: only over the bare menu.
  void ShowRateBox();
  // A run is under way and may be paused: on the track, in the balloon or on the bonus road.
  static bool RunCanPause();
  bool CheckNoMessageShow() const;
  void CreateCharacters();
  void RestartChaser();
  void PlacePoliceCar();

  void InputButtonDown(glm::vec2 position);
  void InputButtonStay(glm::vec2 position);
  void InputButtonUp();
  void ApplySensitivityOffset(int offset) override;

  void EffectAddSkisKeys();
  void UpdateKeys();
  // The booster buttons made again from the counts now held.
  void ReCreateButtonItemBuys();
  void UpdateNeedKeys(int total);
  void ChangeAllLanguage();
  void ShowMissionsChallenge();
  void CheckAvatarEnemy();
  void UpdateAvatarEnemy();
  // The rival's picture into the next-rival panel's "Avatar"; a failure keeps the old one.
  void LoadImage(const std::string& url);

  static PageMainGame* Find();

 private:
  PictureDownloads rivalPicture_;
  bool pageUp_ = false;  // a page covered the main screen in the last frame
  HeroController* Hero() const;
  void Swipe(const char* direction);
  void UseSkis();
  bool BackResumesPause();
  void HandleTouches();
  void AdvanceStart();
  void BeginPlay();
  void OpenPage(const SceneObject& holder);
  void OpenPrompt(const engine::Weak<engine::GameObject>& box);
};
