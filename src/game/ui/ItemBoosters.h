#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "game/core/Enums.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"

class CooldownKey;
class CooldownSkis;

// The timer panel of one power-up: an icon and a bar that drains in physics steps. Panels
// stand in two columns under Modules::containMesItems (even slots left, odd slots right,
// row = slot / 2); when one closes, the panels above it in its column drop one row.
class PanelShowUseItem : public engine::Component {
 public:
  static constexpr float kRowHeight = 60.0f;  // reference pixels
  static constexpr float kPanelWidth = 190.0f;
  static constexpr float kDropSpeed = 900.0f;
  static constexpr float kCloseTime = 0.3f;  // the closing animation

  int numberSlot = 0;
  TypeItems codeItemNow = TypeItems::coin;
  glm::vec2 timeUseItem{0.0f};
  int totalTime = 0;  // physics steps
  int runTimeCool = 0;
  engine::Weak<engine::Image> imgProgressBar;
  bool handleContent = true;  // closing also ends the power-up on the hero

  void Awake() override;
  void FixedUpdate() override;

  // Draws a fresh duration from the range (whole seconds) and starts the bar over full.
  void ResetTime(glm::vec2 timeUse);
  void SetClosePanel();
  void DestroyPanel();
  // Closes at the next physics step; the power-up ends with it only when handle is true.
  void RemovePanel(bool handle);

  bool closing() const { return closing_; }
  float baseY = 0.0f;  // height of row 0; a panel above its row falls onto it

  // A closed panel is kept hidden under the holder for the next power-up instead of being
  // destroyed, so that a pickup in play builds nothing; it is then out of the panel list.
  bool spare() const { return spare_; }
  bool left = false;  // built from the left column's template
  // Back in use, as a freshly added panel.
  void TakeOut();
  void PutAway();

 private:
  bool closing_ = false;
  bool destroyed_ = false;
  bool spare_ = false;
};

// A new run starts without timer panels: each is put away for the run's power-ups (anything
// else under the holder is destroyed).
void PutAwayPanelsShowItem();
// The live timer panels (those not yet removed), in the order they stand under the holder.
std::vector<PanelShowUseItem*> PanelsShowItem();
// Visits the same panels in the same order without gathering them; visit must not add or
// remove children of the holder.
template <class Visit>
void ForEachPanelShowItem(Visit&& visit) {
  engine::GameObject* holder = Modules::containMesItems.get();
  if (!holder) return;
  for (engine::Transform* child : holder->transform().children()) {
    if (child->gameObject().destroyRequested()) continue;
    auto* panel = child->gameObject().GetComponent<PanelShowUseItem>();
    if (panel && !panel->spare()) visit(panel);
  }
}
PanelShowUseItem* FindPanelShowItem(TypeItems codeItem);
// Shows the timer panel of a power-up, or restarts the one already up.
void SetPanelShowItem(TypeItems codeItem, const Picture& icon);
// Entry of Modules::listIconItem, none when the list is short.
Picture IconItem(int index);

// The free-reward dialog of the menu: a reward once every secondsCooldown seconds, counted from
// the saved time stamp of the last one.
class CooldownBox : public engine::Component {
 public:
  int secondsCooldown = 15;
  engine::Weak<engine::Image> runProgress;
  engine::Weak<engine::Text> textNumMenu;  // the menu's count of the reward
  engine::Weak<engine::GameObject> messageBox;
  bool allowClick = false;
  engine::Weak<engine::Text> textTitle;
  engine::Weak<engine::Text> textInfo;
  engine::Weak<engine::Text> textStatus;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;

  void ShowMessageBox();
  void UpdateTime();
  void ButtonCloseClick();
  void ButtonViewAdsClick();

 protected:
  struct Kind {
    const char* timeStamp;  // the saved time stamp ("GetKey", "GetSkis")
    const char* reward;     // Modules::itemBonusViewAds
    const AllLanguages::Texts* title;
    const AllLanguages::Texts* info;
  };
  explicit CooldownBox(Kind kind);

 private:
  void CloseBox();
  int Total() const;
  Kind kind_;
};

class CooldownKey : public CooldownBox {
 public:
  CooldownKey();
};

class CooldownSkis : public CooldownBox {
 public:
  CooldownSkis();
};

// A text entry in the player's language.
const std::string& LocalText(const AllLanguages::Texts& entry);

// The first-run guide panel: its "TextGuide" label and the "IconItemBuy" pointer.
void SetGuideText(const std::string& text);
void ShowGuideIcon(bool show);
// Ends the guide: hides its panel and brings back the mission and challenge banners; the
// challenge banner hides again 2 s later through timer's "AudoHideChallenge" operation.
void RemoveGameGuide(engine::Component& timer);

// The run screen's power-up widgets, built by code the way the scene editor would lay them.
struct ItemWidgets {
  engine::GameObject* containMesItems = nullptr;
  engine::GameObject* containButtonBuy = nullptr;
  engine::GameObject* panelShowBuyItems = nullptr;  // hidden booster button to copy
  CooldownKey* cooldownKey = nullptr;
  CooldownSkis* cooldownSkis = nullptr;
};
// Builds, under canvas, the two hidden timer panel models, the hidden booster button model and
// the two hidden reward dialogs, and the timer panel and booster button holders unless
// Modules::containMesItems / containButtonBuy exist already; publishes them to Modules.
ItemWidgets BuildItemPanels(engine::GameObject* canvas);

// A booster button made from buttonTemplate under Modules::containButtonBuy at (x, y), with
// its code, icon and count; opens at once.
engine::GameObject* CallButtonItemBuy(engine::GameObject* buttonTemplate, glm::vec2 point,
                                      const Picture& icon, int total, const std::string& codeItem);
// The booster buttons of a new run: the head start at the foot when the player has any, the
// score booster above it (or at the foot); the head start starts locked.
void CreateButtonItemBuys(engine::GameObject* buttonTemplate);
// Takes every booster button away, kept for the buttons made next.
void PutAwayButtonItemBuys();

void RegisterBoosterComponents();
