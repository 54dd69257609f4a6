#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Template.h"
#include "engine/Text.h"

// What a win pays of the win series: the wins the tier is named after (0: none), its coins
// (a skipped tier paid with the next) and the tier paid after it.
struct WinSeriesBonus {
  int wins = 0;
  int coins = 0;
  int bonusWin = 0;
};
// totalWin after the win, bonusWin before it.
WinSeriesBonus WinSeriesBonusFor(int totalWin, int bonusWin);

// The opponent view panel of a race: the other player's live picture, then the race's result,
// counted once, with the win-series bonus; when its animation has played, the result screen.
class RunEffectViewEnemy : public engine::Component {
 public:
  engine::Weak<engine::Text> textMessage;
  glm::vec4 colorWin{0.0f, 1.0f, 0.0f, 1.0f};
  glm::vec4 colorLose{1.0f, 0.0f, 0.0f, 1.0f};
  std::shared_ptr<const engine::AudioClip> audioEffect;
  engine::Weak<engine::Image> avatarEnemy;
  engine::Weak<engine::Image> imageCheck;
  engine::Weak<engine::GameObject> imageLoading;
  engine::Weak<engine::Animator> myAni;
  bool statusRun = false;
  engine::Weak<engine::GameObject> modelResultOnline;
  bool mesWin = true;
  std::string stringTitle;
  int bonusCoins = 0;
  // How long the win or lose animation plays before the result screen.
  float timeResult = 2.0f;
  // The hero's poses on the result background; none shows nothing there.
  std::shared_ptr<const engine::Template> modelIdelWin;
  std::shared_ptr<const engine::Template> modelIdelLose;
  // The main screen's, set by whoever lays out the panel.
  engine::Weak<engine::GameObject> containUIPlay;
  std::function<void()> stopHero;

  RunEffectViewEnemy();
  void ReadFields(const engine::FieldReader& fields) override;

  void ResetView();
  void StartView(bool gameWin);
  void HideEffect();

  // The one on Modules::panelViewEnemy, if any.
  static RunEffectViewEnemy* Find();

 private:
  void SetTriggers(const char* set, const char* resetA, const char* resetB);
  void PayWinSeries();
  void ShowResultModel(const std::shared_ptr<const engine::Template>& model);

  bool raceOver_ = false;  // the result screen of the race shown has opened
};
