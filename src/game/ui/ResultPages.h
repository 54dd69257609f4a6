#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

namespace engine {
struct AudioClip;
}

// The pages around a run, each on the "MainCamera" child of its holder. The high-score and box
// pages hand on to the next page; the ranking page is PageAchievement.

// Shared by every page: "play" starts the next run, "home" goes back to the menu.
class PageWithExits : public engine::Component {
 public:
  void Awake() override;
  virtual void CallStart() {}
  void ButtonPlayClick();
  void ButtonHomeClick();

 protected:
  engine::GameObject* Holder() const;
  // "play" with the page's own sound: the character page's button clicks, the others' cheer.
  void LeaveForRun(const std::shared_ptr<const engine::AudioClip>& sound);
};

class PageHighScore : public PageWithExits {
 public:
  engine::Weak<engine::Text> textHighScore;  // carries an EffectUpScore
  glm::vec3 pointBeginHero{0.0f};
  glm::vec3 pointShowHero{0.0f};
  glm::vec3 angleBeginHero{0.0f};
  float speedMove = 3.0f;
  engine::Weak<engine::GameObject> myHero;
  engine::Weak<engine::Text> textTitleHighScore;
  engine::Weak<engine::Text> textTapToContinue;
  std::string stageTemplate = "HighScoreStage";  // its camera, backdrop and stand
  engine::Weak<engine::GameObject> stageShow;

  void Awake() override;
  void Update() override;
  // However the page goes, its stage goes with it: its camera would cover every other screen.
  void OnDisable() override;
  void CallStart() override;
  void ChangeAllLanguage();
  void TapToContinue();
  void MovePageOver();
};

// On each reward model: which texts describe it and the range its amount is drawn from.
class ItemBonusInformation : public engine::Component {
 public:
  int codeItem = 0;
  int indexInfo = 0;
  glm::vec2 valueItem{0.0f};
};

class PageOpenMysteryBox : public PageWithExits {
 public:
  enum Kind { kCoins, kKeys, kHoverboards, kHeadStarts, kScoreBoosters };

  // Hidden models, copied for each box: rewards in Kind order, the box, its burst and glow.
  std::vector<engine::Weak<engine::GameObject>> listItemBonus;
  engine::Weak<engine::GameObject> containItemBonus;
  engine::Weak<engine::GameObject> mysteryBox;
  engine::Weak<engine::GameObject> effectExplosion;
  engine::Weak<engine::GameObject> effectAura;
  engine::Weak<engine::Text> textKey;
  engine::Weak<engine::Text> textCoin;
  engine::Weak<engine::Text> textBox;
  engine::Weak<engine::Text> textStatus;
  engine::Weak<engine::Text> textTitleItem;
  engine::Weak<engine::Text> textNoteItem;
  float timeCreateItem = 0.5f;
  bool openDone = false;
  bool allowTap = true;
  engine::Weak<engine::GameObject> mysteryBoxUse;
  engine::Weak<engine::GameObject> effectAuraUse;
  engine::Weak<engine::GameObject> itemBonus;

  void Awake() override;
  void Update() override;
  void CallStart() override;
  void TapScene();
  void AllowClickTap();
  void CreateItemBonus();

  // The reward kind for a roll of 0..99.
  static Kind KindForRoll(int roll);
  // Credits and saves a drawn amount of a kind; returns the amount the title shows.
  static int CreditItemBonus(Kind kind, int amount);
};

// Shows a page holder and starts the page on its "MainCamera" child.
void StartPage(engine::GameObject* holder);
