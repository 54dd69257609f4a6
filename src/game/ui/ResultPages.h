#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

// The pages around a run, each on the "MainCamera" child of its holder. The ranking page shows
// the totals until its leaderboards arrive; the high-score and box pages hand on to the next
// page; the character page and the shop are holders with their way back for now.

// Shared by every page: "play" starts the next run, "home" goes back to the menu.
class PageWithExits : public engine::Component {
 public:
  void Awake() override;
  virtual void CallStart() {}
  void ButtonPlayClick();
  void ButtonHomeClick();

 protected:
  engine::GameObject* Holder() const;
};

class PageAchievement : public PageWithExits {
 public:
  engine::Weak<engine::Text> textHighScore;
  engine::Weak<engine::Text> textCoin;
  engine::Weak<engine::Text> textScoreRun;
  void CallStart() override;
};

class PageHighScore : public PageWithExits {
 public:
  engine::Weak<engine::Text> textHighScore;
  engine::Weak<engine::Text> textTitle;
  void Awake() override;
  void CallStart() override;
  void ButtonContinue();
};

class PageOpenMysteryBox : public PageWithExits {
 public:
  engine::Weak<engine::Text> textBoxes;
  void Awake() override;
  void CallStart() override;
  void ButtonContinue();
};

class PageConstructHero : public PageWithExits {};
class PageShopItems : public PageWithExits {};

// Shows a page holder and starts the page on its "MainCamera" child.
void StartPage(engine::GameObject* holder);
