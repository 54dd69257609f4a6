#pragma once

// The shop: single-use items bought one at a time up to their caps, and six upgrade levels that
// lengthen the power-ups. Every purchase is charged and saved on the spot; the prices of the
// single-use items are the digits on their price labels, upgrade prices follow the level.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/ui/ResultPages.h"

class PageShopItems : public PageWithExits {
 public:
  engine::Weak<engine::Text> textKey;
  engine::Weak<engine::Text> textCoin;
  engine::Weak<engine::Text> textHighScore;       // carries an EffectUpScore
  engine::Weak<engine::GameObject> panelBuyItem;  // lies over the upgrades tab
  engine::Weak<engine::GameObject> panelUpgrades;
  engine::Weak<engine::Text> textBuyItemA, textBuyItemB, textUpgradeA, textUpgradeB;
  engine::Weak<engine::Text> textSingleUse, textPlay;
  std::vector<engine::Weak<engine::Text>> textBuy;
  engine::Weak<engine::Text> textHoverboard, textHoverboardNote;
  engine::Weak<engine::Text> textChestBox, textChestBoxNote;
  engine::Weak<engine::Text> textHeadStart, textHeadStartNote;
  engine::Weak<engine::Text> textScoreBooster, textScoreBoosterNote;
  engine::Weak<engine::Text> textJetpack, textJetpackNote;
  engine::Weak<engine::Text> textSuperSneaker, textSuperSneakerNote;
  engine::Weak<engine::Text> textMagnet, textMagnetNote;
  engine::Weak<engine::Text> textMultiplier, textMultiplierNote;
  engine::Weak<engine::Text> textHoverbike, textHoverbikeNote;
  engine::Weak<engine::Text> textHoverboardU, textHoverboardUNote;
  std::vector<engine::Weak<engine::GameObject>> listSingleItems;

  void Awake() override;
  void Update() override;
  void CallStart() override;
  void ChangeAllLanguage();
  void UpdateCoins();
  void UpdateKeys();
  void ButtonBuyItemClick();
  void ButtonUpgradesClick();
  void ButtonGoHomeClick() { ButtonHomeClick(); }
  void ButtonRankClick();

  // The page of the game's shop holder, if it is built.
  static PageShopItems* Find();
  // For the state dump: shown, the tab on top and each entry's visible status line.
  nlohmann::json DescribeState() const;
};

// The stock line of a single-use entry.
class BuyItemController : public engine::Component {
 public:
  int codeItem = 0;
  engine::Weak<engine::Text> textTotal;

  void Start() override { LoadDataNow(); }
  void LoadDataNow();
};

class ButtonBuyItem : public engine::Component {
 public:
  int codeItem = 2;  // 2 hoverboard, 3 mystery box, 4 head start, 5 score booster
  engine::Weak<engine::Text> textCost;
  engine::Weak<engine::Text> textNote;
  engine::Weak<engine::Text> textCoin;
  glm::vec4 colorNotCoin{1.0f, 0.25f, 0.2f, 1.0f};
  glm::vec4 originColorNote{1.0f};

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void ButtonClick();
  void ReturnValueTotal();

 private:
  void Refuse(const std::string& message);
};

// On an upgrade entry: the price of the next level and the level bar.
class UpgradesController : public engine::Component {
 public:
  int codeItem = 0;
  engine::Weak<engine::Image> progressBox;
  engine::Weak<engine::Text> textCost;
  engine::Weak<engine::Text> textNote;
  float maxCost = 256000.0f;

  void Start() override;
  void LoadDataNow();
  // min(250 x 2^(level+1), maxCost).
  static float PriceOfLevel(int level, float maxCost);
};

// The buy button of an upgrade, two levels below its UpgradesController.
class ButtonUpgradesItem : public engine::Component {
 public:
  int codeItem = 0;  // 0 jetpack, 1 sneakers, 2 magnet, 3 multiplier, 4 hoverbike, 5 hoverboard
  engine::Weak<engine::GameObject> progressBox;
  engine::Weak<engine::Text> textCost;
  engine::Weak<engine::Text> textNote;
  engine::Weak<engine::Text> textCoin;
  glm::vec4 colorError{1.0f, 0.25f, 0.2f, 1.0f};
  glm::vec4 originColorNote{1.0f};

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void ButtonClick();
  void ShowError(const std::string& text);
  void ReturnValueTotal();
};

// A list row that grows from a closed to an open height when tapped, closing the other rows of
// its list. The row is the object two levels above the button; its rectangle's height is the
// row's height, and the list's rows are stacked top down again after every change.
class ButtonDownItem : public engine::Component {
 public:
  engine::Weak<engine::GameObject> listItems;
  float minHeightItem = 80.0f;
  float maxHeightItem = 160.0f;
  int timeRun = 10;
  bool statusOpen = false;
  engine::Weak<engine::GameObject> objParent;
  engine::Weak<engine::ScrollView> myScrollrect;
  float pointWorld = -1.0f;
  float originElas = 0.0f, originDeceler = 0.0f;
  engine::Weak<engine::UIRect> layoutEdit;
  float stepRun = 0.0f;
  bool mesRun = false;
  int runTime = 0;
  int typeRun = 1;
  bool pullUp = false;
  // Shown only while the row is fully open (the part the closed height would spill).
  engine::Weak<engine::GameObject> detailItem;
  engine::Weak<engine::Image> arrowItem;  // points the way the next tap moves the row
  float spacingItem = 6.0f;               // gap between stacked rows

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void ButtonClick();
  void ButtonDown();
  void ButtonUp();
};

// Stacks the rows (children with a rectangle) of a list from its top edge, `spacing` apart.
void StackRows(engine::GameObject* list, float spacing);

// Builds the shop holder (its own canvas, the page on its "MainCamera" child), hidden, and
// publishes it to Modules::containShopItem.
PageShopItems* BuildShopPage();
