#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "game/core/Enums.h"

using SceneObject = engine::Weak<engine::GameObject>;
using Label = engine::Weak<engine::Text>;
using Picture = std::shared_ptr<const engine::Texture>;
using Clip = std::shared_ptr<const engine::AudioClip>;
using SoundPlayer = engine::Weak<engine::AudioSource>;

struct ListMissionsClass {
  Picture icon;       // shown for the mission
  SceneObject model;  // the pickup model on the track
};

struct ListChallengeClass {
  std::string value;  // a letter
  SceneObject model;  // the pickup model for that letter
};

// Where the track controller reports the place a run ended, for the next run to resume.
class TrackPositionSource {
 public:
  virtual ~TrackPositionSource() = default;
  // (scene kind, segment index, chain position, ground height under the hero)
  virtual glm::vec4 GetPointRunTerrain() = 0;
  // The segment codes that GetPointRunTerrain listed, joined by ';'.
  virtual const std::string& ListCodeTerrain() const = 0;
};

// The main screen's swipe thresholds, which the sensitivity setting shifts.
class SwipeThresholdTarget {
 public:
  virtual ~SwipeThresholdTarget() = default;
  virtual void ApplySensitivityOffset(int offset) = 0;
};

std::string DefaultServiceAddress();
std::string DefaultStorePage();
std::string DefaultIconAddress();

#include "game/core/ModulesFields.h"

// The game's shared state: every subsystem reads and writes these fields directly.
// Everything runs on the main thread, so nothing here is locked.
struct Modules {
#define MODULES_DECLARE(type, name, init) static inline type name = init;
  MODULES_SCALAR_FIELDS(MODULES_DECLARE)
  MODULES_OTHER_FIELDS(MODULES_DECLARE)
#undef MODULES_DECLARE

  // Wiring to the components that provide these services once they exist.
  static inline engine::Weak<engine::Component> trackPositionSource;   // a TrackPositionSource
  static inline engine::Weak<engine::Component> swipeThresholdTarget;  // a SwipeThresholdTarget

  // Back to the values of a fresh process (tests and restarts).
  static void ResetFields();
  // Points every web-service link at this base address (ending in '/').
  static void SetServiceAddress(const std::string& address);

  // Utilities.
  static int IntParseFast(std::string_view value);
  // value + amount, held at the largest or smallest int instead of running past it. Every
  // counter that grows and every price taken goes through it.
  static int SaturatingAdd(int value, long long amount);
  static int SecondsToTimePerFrame(int seconds);
  static glm::vec2 GetTimeItemUse(TypeItems codeItem);
  static engine::GameObject* GetChildObject(engine::GameObject* obj, std::string_view name);
  // The child at that place among its siblings; null when there is none.
  static engine::GameObject* GetChildObject(engine::GameObject* obj, int index);
  static void SetLayer(engine::GameObject* parent, std::string_view layerName,
                       bool includeChildren);
  static void SetAllRenderer(engine::GameObject* tran, const std::vector<std::string>& nameStop,
                             bool status);
  static void PlayAudioClipFree(const Clip& audio, bool typeCoin);
  static void PlayAudioClipLoop(const Clip& audio, engine::GameObject* tran);
  static int SensitivityOffset(int sensitivity);
  static void UpdateValueSensitivity();
  static void SetAllowHoverbike(bool valueSet);
  static void ShowPanelEffectAddPoint(int pointAdd, const glm::vec3& location,
                                      engine::GameObject* parent, float timeDestroy);
  static void RewardKeysSkis();
  // Pays a reward of that kind (0 coins, 1 keys, 2 hoverboards, 3 head starts, 4 score
  // boosters) and shows it on the bonus panel (Rewards.cpp).
  static void BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus,
                                     const glm::vec3& pointShow);
  // What a coin reward of that amount pays: at least 100, in whole hundreds, halves to the
  // even hundred (Rewards.cpp).
  static int CoinsPaidFor(int valueBonus);
  // Missions and challenges (progression/MissionsHub.cpp): the active record read into the
  // run's progress, started over; the in-run panels refreshed from that progress.
  static void ResetMissions();
  static void ResetChallenge();
  static void UpdateValueMissions();
  static void UpdateValueChallenge();
  // The banner of the bonus road: 2 when the road turns round and runs forwards.
  static void ShowMessageBonusRoad(int typeMessage);
  // The race's big result text: 0 a win, 1 a loss; a title and bonus pay the coins
  // (online/ResultOnline.cpp).
  static void ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus);

  // The social network (services/SocialHub.cpp): the share, which unlocks the reward
  // character whatever the dialog's outcome; whether that character is unlocked; the coins for
  // the friends an app request's answer names, within the day's invite allowance.
  static void ClickShareFB();
  static bool CheckReceivedFB();
  static void RewardInviteFB(const std::string& answer);

  // The run flow (RunFlow.cpp).
  // A run is on: played, in a flight to another scene, or on the bonus road.
  static bool RunGoingOn();
  static void ResetGame();
  static bool HandleReborn();  // false when the keys are short
  static void RebornGame();
  static void ShowBonusFirst();
  static void HandleGameOver();
  // Keeps a run left before its game over: its track place, best score and coins, saved.
  static void BankRun();
  static void CheckShowAds();

  // Item models on the character (PowerUpParts.cpp).
  static engine::GameObject* SetModelUseItem(engine::GameObject* tran, const std::string& codeBody,
                                             engine::GameObject* itemAdd,
                                             const std::string& nameItem, bool autoScale);
  static void RemoveModelUseItem(engine::GameObject* tran, const std::string& nameItem);
  static engine::GameObject* HideModelUseItem(engine::GameObject* tran,
                                              const std::string& nameItem);

  // Saved progress.
  static void LoadDataSave();
  static void SaveNewDateTime(const std::string& firstSave);
  static engine::LocalDateTime LoadOldDateTime(const std::string& firstSave);
  static void UpdateIndexRunTerrain();

  static void SaveScore();
  static void SaveCoin();
  static void SaveKey();
  static void SaveSkis();
  static void SaveHeadStart();
  static void SaveScoreBooster();
  static void SaveBodyHero();
  static void SaveSkisHero();
  static void SaveLevelRocket();
  static void SaveLevelPower();
  static void SaveLevelMagnet();
  static void SaveLevelXPoint();
  static void SaveLevelCable();
  static void SaveLevelSkis();
  static void SaveListHeroUnlock();
  static void SaveListSkisUnlock();
  static void SaveGameGuide();
  static void SaveSettingValue();
  static void SaveCheckLanguage();
  static void SaveRateGame();
  static void SaveBonusWinFirst();
  static void SaveBonusFacebook();
  static void SaveCheckInviteFB();
  static void SaveNetworkNamePlay();
  static void SaveNetworkNameRoom();
  static void SaveDataMissions();
  static void SaveDataChallenge();
  static void SaveDataMissionsOld();
  static void SaveDataChallengeOld();
  static void SaveIndexTypeTerrain();
  static void SaveIndexRunTerrain();
  static void SavePointRunTerrain();
  static void SavePointHeroTerrain();
  static void SaveCodeRunTerrain();
  // Keys, hoverboards, head starts and score boosters picked up on the track count without a
  // write; this writes their four entries (at the end of a run and when the game quits).
  static void SavePickedUpItems();
};
