// The in-run booster buttons, the power-up timer panels and the free-reward dialogs.
#include "game/ui/ItemBoosters.h"

#include "game/ui/Icons.h"
#include "game/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/UI.h"
#include "game/ads/AdManager.h"
#include "game/core/EnumFields.h"
#include "game/runner/HeroController.h"
#include "game/track/ButtonItemBuy.h"

using engine::GameObject;
using engine::Log;
using nlohmann::json;

// A negative language index reads the first text, so -1 gives entry 0. There is no upper check:
// indexLanguage must stay below the number of texts in an entry.
const std::string& LocalText(const AllLanguages::Texts& entry) {
  return entry[static_cast<std::size_t>(std::max(Modules::indexLanguage, 0))];
}

namespace {

// Null while there is no main character, or when it has no HeroController. Callers test for this
// before they use or end a power-up.
HeroController* Hero() {
  GameObject* object = Modules::mainCharacter.get();
  return object ? object->GetComponent<HeroController>() : nullptr;
}

// Null when the child is absent or has no Text, so callers can fill in optional labels with a
// single test.
engine::Text* LabelOf(GameObject* parent, const char* name) {
  GameObject* child = Modules::GetChildObject(parent, name);
  return child ? child->GetComponent<engine::Text>() : nullptr;
}

engine::Image* PictureOf(GameObject* parent, const char* name) {
  GameObject* child = Modules::GetChildObject(parent, name);
  return child ? child->GetComponent<engine::Image>() : nullptr;
}

// Both triggers are cleared before the new one is set. Otherwise a close still waiting in the
// animator could play after a reopen, or the other way round.
void Trigger(GameObject& object, const char* trigger) {
  auto* animator = object.GetComponent<engine::Animator>();
  if (!animator) return;
  animator->ResetTrigger("TriOpen");
  animator->ResetTrigger("TriClose");
  animator->SetTrigger(trigger);
}

// These kinds run their timers down even in flight; PanelShowUseItem::FixedUpdate holds the others
// still meanwhile.
bool FlightKind(TypeItems kind) {
  return kind == TypeItems::jetpack || kind == TypeItems::hoverbike;
}

// A kept copy's place in its holder, as the template it was made from lays it out.
void LayOutAsTemplate(GameObject& copy, const GameObject& source) {
  const auto* from = source.GetComponent<engine::UIRect>();
  auto* rect = copy.GetComponent<engine::UIRect>();
  // Only the anchored position is put back, since that is what row offsets and falls change during
  // use.
  if (from && rect) rect->anchoredPosition = from->anchoredPosition;
}

// Falls at speed towards target, never rises; true once there.
bool Settle(engine::UIRect* rect, float target, float speed) {
  // With no rect there is nothing to move, so it counts as arrived and the caller stops waiting.
  if (!rect) return true;
  float& y = rect->anchoredPosition.y;
  // The max keeps a long step from overshooting. At y 60 with target 52, speed 600 and a 0.02 s
  // step, the fall would reach 48 and is held at 52.
  if (y > target) y = std::max(target, y - speed * engine::time().deltaTime());
  return y <= target;
}

// Days since 1970-01-01 of a civil date, for any field values (a saved date may be anything).
long long DaysFromCivil(long long y, long long m, long long d) {
  // The year is counted from March, which puts the leap day last: January and February belong to
  // the year before.
  y -= m <= 2 ? 1 : 0;
  // Division truncates towards zero, so negative years are shifted by 399 first to land in the
  // right 400-year era. Year -1 gives era -1 and yoe 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // Day of the March-based year, from 0 on 1 March. 1 January has month offset 10: (1530 + 2) / 5
  // + 1 - 1 = 306.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the days in 400 years, and 719468 moves day 0 from 1 March of year 0 to 1970-01-01.
  // For that date era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Seconds on one continuous scale, so two times can be subtracted across month and year ends; no
// time zone enters. 1970-01-02 00:01:05 gives 86465.
long long SecondsOf(const engine::LocalDateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL +
         t.second;
}

}  // namespace

// --- timer panels ---------------------------------------------------------------------------

Picture IconItem(int index) {
  // An index outside the list, negative ones included, gives an empty picture instead of reading
  // past the end.
  const auto& icons = Modules::listIconItem;
  return index >= 0 && index < static_cast<int>(icons.size()) ? icons[static_cast<size_t>(index)]
                                                              : nullptr;
}

// The list is a snapshot of plain pointers that own nothing. Panels opened or put away later do
// not change it.
std::vector<PanelShowUseItem*> PanelsShowItem() {
  std::vector<PanelShowUseItem*> panels;
  ForEachPanelShowItem([&](PanelShowUseItem* panel) { panels.push_back(panel); });
  return panels;
}

// Clears the column without ending any power-up: it goes straight to PutAway and skips the hero
// calls that DestroyPanel makes.
void PutAwayPanelsShowItem() {
  GameObject* holder = Modules::containMesItems.get();
  if (!holder) return;
  for (engine::Transform* child : holder->transform().children()) {
    GameObject& object = child->gameObject();
    auto* panel = object.GetComponent<PanelShowUseItem>();
    // Anything in the holder that is not a timer panel is not kept for reuse, so it is destroyed.
    if (!panel) {
      // Spares are already put away, and a panel awaiting destruction must not be kept for a later
      // pickup, so both are passed over.
      engine::Destroy(&object);
    } else if (!panel->spare() && !object.destroyRequested()) {
      panel->PutAway();
    }
  }
}

// The first panel showing this kind wins; null means none is showing. SetPanelShowItem relies on
// this to hold one panel for each kind.
PanelShowUseItem* FindPanelShowItem(TypeItems codeItem) {
  PanelShowUseItem* found = nullptr;
  ForEachPanelShowItem([&](PanelShowUseItem* panel) {
    if (!found && panel->codeItemNow == codeItem) found = panel;
  });
  return found;
}

// Shows the timer of a power-up just taken. A kind already on show only gets fresh time; otherwise
// a kept or new panel goes into the lowest free slot. Even slots are the left column, odd ones the
// right, and slot / 2 is the row counted from the bottom.
void SetPanelShowItem(TypeItems codeItem, const Picture& icon) {
  GameObject* holder = Modules::containMesItems.get();
  if (!holder) {
    Log::Warning("power-up ", TypeItemsName(codeItem), ": no timer panel holder");
    return;
  }
  // The panel keeps its slot, icon and number. It may be halfway through closing: TriOpen turns
  // the animation back and ResetTime calls off the pending DestroyPanel.
  if (PanelShowUseItem* panel = FindPanelShowItem(codeItem)) {
    Trigger(panel->gameObject(), "TriOpen");
    panel->ResetTime(Modules::GetTimeItemUse(codeItem));
    return;
  }
  // Booster buttons stand in the left column while the player holds any.
  const bool rightOnly = Modules::totalHeadStart > 0 || Modules::totalScoreBooster > 0;
  const auto used = [](int slot) {
    bool taken = false;
    ForEachPanelShowItem([&](PanelShowUseItem* panel) { taken |= panel->numberSlot == slot; });
    return taken;
  };
  // The search tries 0, 1, 2, 3 and so on, or only 1, 3, 5 when the left column is reserved. With
  // 0 and 1 taken it gives slot 2, the left column's second row; right only, with 1 taken, it
  // gives 3.
  int slot = rightOnly ? 1 : 0;
  while (used(slot)) slot += rightOnly ? 2 : 1;

  const bool left = slot % 2 == 0;
  GameObject* source =
      (left ? Modules::panelShowEatItemsLeft : Modules::panelShowEatItemsRight).get();
  PanelShowUseItem* panel = nullptr;
  // A panel put away earlier is preferred; a new copy is built further down only when none is kept
  // for this template.
  GameObject* copy =
      source ? engine::Engine::Get().TakeKeptAsNew(holder, *source, holder->transform().position(),
                                                   glm::quat(1, 0, 0, 0))
             : nullptr;
  if (copy) {
    // Drawn over the others and laid out from the template, as a new copy would be.
    copy->SetActive(true);
    panel = copy->GetComponent<PanelShowUseItem>();
    // Wipes the last use. It has to come before the slot, kind and time are set below, or it would
    // erase them.
    panel->TakeOut();
    LayOutAsTemplate(*copy, *source);
  } else {
    // A fresh copy needs no TakeOut, but the template data holds no PanelShowUseItem, so the
    // component is added here.
    copy =
        engine::Instantiate(source, holder->transform().position(), glm::quat(1, 0, 0, 0), holder);
    if (!copy) {
      Log::Warning("power-up ", TypeItemsName(codeItem), ": no timer panel template");
      return;
    }
    panel = copy->AddComponent<PanelShowUseItem>();
  }
  panel->left = left;
  if (auto* rect = copy->GetComponent<engine::UIRect>()) {
    // Read before the row offset is added, while the rect still stands where the template puts it.
    // FixedUpdate measures every later row from this base, so a base that included an offset would
    // count it twice.
    panel->baseY = rect->anchoredPosition.y;
    // Slot 5 is row 2, so it starts two row heights above the base.
    rect->anchoredPosition.y = panel->baseY + PanelShowUseItem::kRowHeight * (slot / 2);
  }
  panel->numberSlot = slot;
  panel->codeItemNow = codeItem;
  // ResetTime stores the same range again and draws the actual length from it.
  panel->timeUseItem = Modules::GetTimeItemUse(codeItem);
  panel->ResetTime(panel->timeUseItem);
  if (engine::Image* picture = PictureOf(copy, "Icon")) picture->sprite = icon;
  if (engine::Text* number = LabelOf(copy, "Number")) {
    // The hoverboard shows one less than totalSkis, so 3 reads as "2". The other kinds get empty
    // text, which also wipes a number left on a reused panel.
    number->text =
        codeItem == TypeItems::hoverboard ? std::to_string(Modules::totalSkis - 1) : std::string();
  }
  Trigger(*copy, "TriOpen");
}

void PanelShowUseItem::Awake() {
  // SetClosePanel and ResetTime schedule and cancel this operation by its name, so the three
  // spellings must agree.
  DefineOperation("DestroyPanel", [this] { DestroyPanel(); });
  if (engine::Image* bar = PictureOf(&gameObject(), "RunTime")) imgProgressBar = bar;
}

// Starts the countdown afresh. The range's x and y are its shortest and longest length in seconds;
// a whole number between them is drawn, with negatives taken as zero, and turned into the count of
// fixed steps that runTimeCool climbs to.
void PanelShowUseItem::ResetTime(glm::vec2 timeUse) {
  timeUseItem = timeUse;
  const float seconds = std::round(engine::random().Range(timeUse.x, timeUse.y));
  totalTime = Modules::SecondsToTimePerFrame(static_cast<int>(std::max(seconds, 0.0f)));
  runTimeCool = 0;
  // Undoes an earlier RemovePanel(false), so that this new stretch ends the power-up when it runs
  // out.
  handleContent = true;
  // Taken again while closing: the power-up goes on, so the close is called off.
  if (closing_ && !destroyed_) {
    CancelInvoke("DestroyPanel");
    closing_ = false;
  }
  if (engine::Image* bar = imgProgressBar.get()) bar->fillAmount = 1.0f;
}

void PanelShowUseItem::FixedUpdate() {
  if (destroyed_) return;
  // The slot may drop while the panel is on show, when DestroyPanel closes the gap below it. The
  // panel then slides down to its new row instead of jumping.
  Settle(gameObject().GetComponent<engine::UIRect>(), baseY + kRowHeight * (numberSlot / 2),
         kDropSpeed);
  if (Modules::statusGame == StatusGame::over) {
    // A crash takes every panel away; the revive clears the power-ups itself.
    destroyed_ = true;
    PutAway();
    return;
  }
  engine::Image* bar = imgProgressBar.get();
  // Also guards the division below: a total of zero leaves here. The step keeps running while the
  // close animation plays, so closing_ makes sure the close is scheduled once.
  if (runTimeCool >= totalTime) {
    if (bar) bar->fillAmount = 0.0f;
    if (!closing_) SetClosePanel();
    return;
  }
  // While any of these is set, ordinary power-ups stand still: a magnet with 100 steps left still
  // has 100 when the flight ends. Jetpack and hoverbike panels count on every step that gets this
  // far, whatever the game status.
  const bool flying = Modules::useRocket || Modules::useJumper || Modules::useCable;
  if (FlightKind(codeItemNow) || (Modules::statusGame == StatusGame::play && !flying))
    ++runTimeCool;
  if (bar) {
    // The share of time left: with 500 steps in all and 125 gone, the bar stands at 0.75.
    bar->fillAmount = std::clamp(
        static_cast<float>(totalTime - runTimeCool) / static_cast<float>(totalTime), 0.0f, 1.0f);
  }
}

// The panel stays in its slot for kCloseTime while the animation plays, and the power-up ends only
// with DestroyPanel after that. In between, ResetTime can still call the close off.
void PanelShowUseItem::SetClosePanel() {
  closing_ = true;
  Trigger(gameObject(), "TriClose");
  Invoke("DestroyPanel", kCloseTime);
}

// Nothing goes at once: the count is moved to its end and the next FixedUpdate starts the close.
// With handle false the panel leaves without DestroyPanel telling the hero to end the power-up.
void PanelShowUseItem::RemovePanel(bool handle) {
  handleContent = handle;
  runTimeCool = totalTime;
}

void PanelShowUseItem::DestroyPanel() {
  if (destroyed_) return;
  // Set before the hero is called, so a call that comes back here returns at once and the power-up
  // is not ended twice.
  destroyed_ = true;
  if (handleContent) {
    // The jetpack and the hoverbike end when the hero comes down without their panel.
    HeroController* hero = Hero();
    // A missing hero is only logged; the panel still gives up its slot and is put away.
    if (!hero) {
      Log::Warning("timer panel: no hero to end power-up ", TypeItemsName(codeItemNow));
    } else if (codeItemNow == TypeItems::sneaker) {
      hero->RemovePowerItem();
    } else if (codeItemNow == TypeItems::magnet) {
      hero->RemoveMagnetItem(true);
    } else if (codeItemNow == TypeItems::xpoint) {
      hero->RemoveXPointItem();
    } else if (codeItemNow == TypeItems::hoverboard) {
      hero->RemoveSkisItem(true);
    }
  }
  // Panels above this one in the same column move down a row, which is two slots since columns
  // alternate. With 0, 2 and 4 on the left, ending 2 turns 4 into 2; the right column is
  // untouched.
  ForEachPanelShowItem([this](PanelShowUseItem* other) {
    if (other == this || other->destroyed_) return;
    if (other->numberSlot % 2 == numberSlot % 2 && other->numberSlot > numberSlot)
      other->numberSlot -= 2;
  });
  PutAway();
}

// The object is kept, not destroyed, so SetPanelShowItem can take it again. The spare mark lets
// PutAwayPanelsShowItem skip it, and TakeOut clears it.
void PanelShowUseItem::PutAway() {
  spare_ = true;
  engine::Engine::Get().Recycle(&gameObject());
}

// Puts the fields back to a new panel's state, since no constructor or Awake is run by hand for a
// reused one. A field added to the class that changes during use must be reset here too, or it
// carries over into the next power-up.
void PanelShowUseItem::TakeOut() {
  numberSlot = 0;
  codeItemNow = TypeItems::coin;
  timeUseItem = glm::vec2(0.0f);
  totalTime = 0;
  runTimeCool = 0;
  handleContent = true;
  baseY = 0.0f;
  closing_ = false;
  destroyed_ = false;
  spare_ = false;
  // Handles taken before it was put away read as null, as for a destroyed panel.
  imgProgressBar = PictureOf(&gameObject(), "RunTime");
}

// --- booster buttons ------------------------------------------------------------------------

void ButtonItemBuy::ReadFields(const engine::FieldReader& fields) {
  // The current values go in as fallbacks, so data that leaves a field out keeps what was there.
  codeItem = fields.String("codeItem", codeItem);
  rowHeight = fields.Float("rowHeight", rowHeight);
}

void ButtonItemBuy::Awake() {
  // These names are called from elsewhere as text: the button's press, the timed Invoke calls and
  // RemoveGameGuide. Renaming one means changing its callers as well.
  DefineOperation("ClickButton", [this] { ClickButton(); });
  DefineOperation("AddForeDown", [this] { AddForeDown(); });
  DefineOperation("RemoveGuide", [this] { RemoveGuide(); });
  // RemoveGameGuide invokes this through the booster it is handed, with this exact spelling.
  DefineOperation("AudoHideChallenge", [] {
    if (GameObject* panel = Modules::panelChallenge.get()) panel->SetActive(false);
  });
  // Runs kCloseTime after CloseButton, when the closing animation has had its time; the remaining
  // buttons then drop.
  DefineOperation("HideButton", [this] {
    // Put away for the next booster the player gets.
    engine::Engine::Get().Recycle(&gameObject());
    AddForeDown();
  });
}

// Without this a reused button could go on falling towards the landing place of its last use.
void ButtonItemBuy::TakeOut() {
  dropping_ = false;
  dropTo_ = 0.0f;
}

void ButtonItemBuy::SetNumber(int total) {
  if (engine::Text* number = LabelOf(&gameObject(), "Number")) number->text = std::to_string(total);
}

void ButtonItemBuy::CloseButton() {
  Trigger(gameObject(), "TriClose");
  Invoke("HideButton", PanelShowUseItem::kCloseTime);
}

// Spends one booster. The click sounds even when the press is refused; the checks that follow
// leave quietly, and the count is lowered and saved before the hero starts the effect.
void ButtonItemBuy::ClickButton() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (Modules::statusGame != StatusGame::play) return;
  HeroController* hero = Hero();
  if (!hero) {
    Log::Warning("booster ", codeItem, ": no hero to use it on");
    return;
  }
  const float heroX = hero->transform().position().x;
  if (codeItem == "headStart") {
    // Matches the lock drawn over the button: while the hoverbike is not allowed, a head start
    // cannot be spent.
    if (!Modules::allowUseHoverbike) return;
    // During the first-run guide the button answers at step 5 only. That press moves to step 6,
    // changes the text, saves the guide as finished and leaves its panel up for one more second.
    if (Modules::gameGuide == "YES") {
      if (Modules::stepGuide != 5) return;
      Modules::stepGuide = 6;
      SetGuideText(LocalText(AllLanguages::playBeginMove));
      ShowGuideIcon(false);
      Modules::gameGuide = "NO";
      Modules::SaveGameGuide();
      Invoke("RemoveGuide", 1.0f);
    }
    if (Modules::totalHeadStart < 1) return;
    Modules::totalHeadStart -= 1;
    Modules::SaveHeadStart();
    SetNumber(Modules::totalHeadStart);
    hero->RunFunctionItem(TypeItems::hoverbike, heroX, true);
    // The last one closes the button: from 1 the count falls to 0, and HideButton follows after
    // the animation.
    if (Modules::totalHeadStart == 0) CloseButton();
  } else if (codeItem == "scoreBooster") {
    // The score booster stays unusable for the whole guide, with no step that lets it through.
    if (Modules::gameGuide == "YES" || Modules::totalScoreBooster < 1) return;
    Modules::totalScoreBooster -= 1;
    Modules::SaveScoreBooster();
    SetNumber(Modules::totalScoreBooster);
    hero->RunFunctionItem(TypeItems::scoreBooster, heroX, true);
    if (Modules::totalScoreBooster == 0) CloseButton();
  }
}

void ButtonItemBuy::RemoveGuide() {
  // The button hands itself over as the timer because it defines "AudoHideChallenge", which the
  // guide's removal schedules.
  RemoveGameGuide(*this);
}

// Called once this button is put away: the holder's buttons of another kind fall into the room it
// leaves.
void ButtonItemBuy::AddForeDown() {
  engine::Transform* holder = transform().parent();
  if (!holder) return;
  for (engine::Transform* child : holder->children()) {
    auto* other = child->gameObject().GetComponent<ButtonItemBuy>();
    if (other && other != this && other->codeItem != codeItem) other->Drop();
  }
}

// Works out where the button lands and starts the fall; FixedUpdate carries it out. Each call
// measures again from the present positions, so it may be called in mid-fall.
void ButtonItemBuy::Drop() {
  auto* rect = gameObject().GetComponent<engine::UIRect>();
  engine::Transform* holder = transform().parent();
  if (!rect || !holder) return;
  // Lands on the highest shown button below it, or at the foot of the stack.
  const float y = rect->anchoredPosition.y;
  // Zero is the foot of the stack and stands when no button is found below.
  float floor = 0.0f;
  for (engine::Transform* child : holder->children()) {
    const GameObject& object = child->gameObject();
    auto* other = object.GetComponent<ButtonItemBuy>();
    auto* otherRect = object.GetComponent<engine::UIRect>();
    // Hidden buttons and those about to be destroyed hold no place, so they cannot stop the fall.
    if (!other || other == this || !otherRect || !object.activeSelf() || object.destroyRequested())
      continue;
    // A button that is itself falling counts by where it will land, not by where it is now;
    // otherwise this one would stop too high.
    const float otherY = other->dropping_ ? other->dropTo_ : otherRect->anchoredPosition.y;
    // With rowHeight 120, this button at 240 and another at 0, the landing place is 120. Buttons
    // at the same height or above are ignored.
    if (otherY < y) floor = std::max(floor, otherY + rowHeight);
  }
  // The min keeps a drop from ever lifting the button: with a landing place of 120 and y at 100 it
  // stays at 100.
  dropTo_ = std::min(floor, y);
  dropping_ = true;
}

void ButtonItemBuy::FixedUpdate() {
  if (dropping_ && Settle(gameObject().GetComponent<engine::UIRect>(), dropTo_, dropSpeed))
    dropping_ = false;
}

// Puts one booster button on screen, from a kept copy if there is one, and returns it. Null means
// there was no holder, no template or no copy; the caller owns nothing, as the button belongs to
// the holder.
GameObject* CallButtonItemBuy(GameObject* buttonTemplate, glm::vec2 point, const Picture& icon,
                              int total, const std::string& codeItem) {
  GameObject* holder = Modules::containButtonBuy.get();
  if (!holder) {
    Log::Warning("booster ", codeItem, ": no holder for its button");
    return nullptr;
  }
  if (!buttonTemplate) return nullptr;
  // A button put away earlier comes back laid out from the template, as a new copy would be.
  GameObject* button = engine::Engine::Get().TakeKeptAsNew(
      holder, *buttonTemplate, holder->transform().position(), glm::quat(1, 0, 0, 0));
  ButtonItemBuy* booster = nullptr;
  if (button) {
    // The position must be restored before point is added further down, or a reused button would
    // climb by its old offset each time.
    LayOutAsTemplate(*button, *buttonTemplate);
    button->SetActive(true);
    booster = button->GetComponent<ButtonItemBuy>();
    booster->TakeOut();
  } else {
    button = engine::Instantiate(buttonTemplate, holder->transform().position(),
                                 glm::quat(1, 0, 0, 0), holder);
    if (!button) return nullptr;
    // The template names the press operation but holds no ButtonItemBuy, so a fresh copy is given
    // one here.
    booster = button->AddComponent<ButtonItemBuy>();
  }
  // An offset from the template's place, not an absolute position.
  if (auto* rect = button->GetComponent<engine::UIRect>()) rect->anchoredPosition += point;
  booster->codeItem = codeItem;
  if (engine::Image* picture = PictureOf(button, "Icon")) picture->sprite = icon;
  if (engine::Text* number = LabelOf(button, "Number")) number->text = std::to_string(total);
  if (GameObject* lock = Modules::GetChildObject(button, "IconLock")) {
    // Only the head start can be locked, so the score booster's overlay is switched off whole.
    lock->SetActive(codeItem == "headStart");
    if (codeItem == "headStart") {
      // A new button shows the lock as it stands now; later changes come through the hub.
      if (auto* picture = lock->GetComponent<engine::Image>())
        picture->setEnabled(!Modules::allowUseHoverbike);
      // The lock object itself stays active, and its image and parts are switched instead. The
      // lock can so appear or vanish without the object being turned off.
      for (engine::Transform* part : lock->transform().children())
        part->gameObject().SetActive(!Modules::allowUseHoverbike);
      if (engine::Image* padlock = PictureOf(button, "Padlock")) padlock->sprite = LockIcon();
    }
  }
  Trigger(*button, "TriOpen");
  return button;
}

// Takes the buttons away at once, with no closing animation and no drop of the others.
void PutAwayButtonItemBuys() {
  GameObject* holder = Modules::containButtonBuy.get();
  if (!holder) return;
  for (engine::Transform* child : holder->transform().children())
    engine::Engine::Get().Recycle(&child->gameObject());
}

// Builds the buttons for the boosters the player holds; a kind with none gets no button. The score
// booster stands at 120 above a head start, or at 0 when it is alone.
void CreateButtonItemBuys(GameObject* buttonTemplate) {
  constexpr float kSecondSlot = 120.0f;
  const bool headStart = Modules::totalHeadStart > 0;
  if (headStart) {
    CallButtonItemBuy(buttonTemplate, {0.0f, 0.0f}, Modules::iconHeadStart, Modules::totalHeadStart,
                      "headStart");
  }
  if (Modules::totalScoreBooster >= 1) {
    CallButtonItemBuy(buttonTemplate, {0.0f, headStart ? kSecondSlot : 0.0f},
                      Modules::iconScoreBooster, Modules::totalScoreBooster, "scoreBooster");
  }
  // Comes after the buttons: each was drawn with the flag as it stood, and this turns it off.
  // ClickButton then refuses the head start until the hoverbike is allowed.
  Modules::SetAllowHoverbike(false);
}

// --- the first-run guide --------------------------------------------------------------------

void SetGuideText(const std::string& text) {
  if (engine::Text* label = LabelOf(Modules::panelGameGuide.get(), "TextGuide")) label->text = text;
}

// Switches the picture only; the icon's object stays as it is.
void ShowGuideIcon(bool show) {
  if (engine::Image* icon = PictureOf(Modules::panelGameGuide.get(), "IconItemBuy"))
    icon->setEnabled(show);
}

// Ends the guide's display and brings up the panels for missions and challenge where there is data
// for them. The component passed in must define "AudoHideChallenge", since the two-second hide
// runs on it.
void RemoveGameGuide(engine::Component& timer) {
  if (GameObject* guide = Modules::panelGameGuide.get()) guide->SetActive(false);
  if (!Modules::dataMissionsUse.empty()) {
    // The values are refreshed before the panel is shown, so it does not open with old ones.
    Modules::UpdateValueMissions();
    if (GameObject* panel = Modules::panelMissions.get()) panel->SetActive(true);
  }
  if (!Modules::dataChallengeUse.empty()) {
    Modules::UpdateValueChallenge();
    if (GameObject* panel = Modules::panelChallenge.get()) panel->SetActive(true);
    timer.Invoke("AudoHideChallenge", 2.0f);
  }
}

// --- free-reward dialogs --------------------------------------------------------------------

CooldownKey::CooldownKey()
    : CooldownBox({"GetKey", "Key", &AllLanguages::menuGetKeys, &AllLanguages::menuNoteKeys}) {}

// The parts are the name the last reward's time is saved under, the reward's own name, and the
// title and note texts. The texts are held by address and looked up at each opening, so a change
// of language shows next time.
CooldownSkis::CooldownSkis()
    : CooldownBox({"GetSkis", "Skis", &AllLanguages::menuGetHoverboard,
                   &AllLanguages::menuNoteHoverboard}) {}

void CooldownBox::ReadFields(const engine::FieldReader& fields) {
  // Zero or less means no wait: UpdateTime then treats the reward as ready.
  secondsCooldown = fields.Int("secondsCooldown", secondsCooldown);
}

CooldownBox::CooldownBox(Kind kind) : kind_(kind) {
  // Callable while the dialog is still hidden, as the menu opens it.
  DefineOperation("ShowMessageBox", [this] { ShowMessageBox(); });
  // ShowMessageBox repeats this every second by name, and CloseBox cancels it by the same name.
  DefineOperation("UpdateTime", [this] { UpdateTime(); });
  DefineOperation("ButtonCloseClick", [this] { ButtonCloseClick(); });
  DefineOperation("ButtonViewAdsClick", [this] { ButtonViewAdsClick(); });
  DefineOperation("HideBox", [this] {
    if (GameObject* box = messageBox.get()) box->SetActive(false);
  });
}

void CooldownBox::Awake() {
  // A dialog given no box of its own opens and closes the object it sits on; one set beforehand is
  // kept.
  if (!messageBox) messageBox = &gameObject();
}

// Any reward other than "Key" reads the hoverboard count. Turning the name into a string makes
// this a comparison of text.
int CooldownBox::Total() const {
  return std::string(kind_.reward) == "Key" ? Modules::totalKey : Modules::totalSkis;
}

// Opens the dialog, or refreshes it if already open, and starts the one-second countdown updates.
void CooldownBox::ShowMessageBox() {
  if (GameObject* box = messageBox.get()) {
    // The box is switched on before its animator is given the trigger.
    box->SetActive(true);
    Trigger(*box, "TriOpen");
  }
  // A close within the last kCloseTime may still have its hide pending, which would make the
  // reopened box vanish.
  CancelInvoke("HideBox");
  if (engine::Text* title = textTitle.get()) {
    title->secondFont = false;
    title->text = LocalText(*kind_.title);
  }
  if (engine::Text* info = textInfo.get()) {
    info->secondFont = true;
    info->text = LocalText(*kind_.info);
  }
  if (engine::Text* status = textStatus.get()) status->secondFont = false;
  // The first repeat comes a second later, so the bar and status are brought up to date now.
  UpdateTime();
  // Opening twice would otherwise leave two repeating timers running.
  CancelInvoke("UpdateTime");
  InvokeRepeating("UpdateTime", 1.0f, 1.0f);
}

// Compares the clock with the saved time of the last reward, then sets the status text, the bar
// and whether the watch button answers. Since the time is saved, the wait also goes on while the
// dialog is closed.
void CooldownBox::UpdateTime() {
  const long long elapsed = SecondsOf(engine::device().clock.Now()) -
                            SecondsOf(Modules::LoadOldDateTime(kind_.timeStamp));
  if (elapsed < 0) {
    // The clock was set back: the wait starts again from now.
    Log::Info("reward ", kind_.reward, ": the clock is behind the last reward; waiting again");
    Modules::SaveNewDateTime(kind_.timeStamp);
    allowClick = false;
    CloseBox();
    return;
  }
  // With a 300 s wait and 75 s gone this is 0.25. A wait of zero or less skips the division and
  // counts as ready.
  const float fraction = secondsCooldown > 0
                             ? static_cast<float>(elapsed) / static_cast<float>(secondsCooldown)
                             : 1.0f;
  allowClick = fraction >= 1.0f;
  if (engine::Text* status = textStatus.get())
    status->text =
        LocalText(allowClick ? AllLanguages::menuClickView : AllLanguages::menuPleaseWait);
  // The elapsed time keeps growing after the wait is over, so the bar is capped at full.
  if (engine::Image* bar = runProgress.get()) bar->fillAmount = std::min(fraction, 1.0f);
}

// Grants the reward and starts the next wait. The order matters: the new time is saved first, so
// the UpdateTime at the end finds the wait restarted and locks the button against a second press.
void CooldownBox::ButtonViewAdsClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (!allowClick) return;
  Modules::SaveNewDateTime(kind_.timeStamp);
  // RewardKeysSkis is passed no argument, so the reward is named in this shared field before the
  // call.
  Modules::itemBonusViewAds = kind_.reward;
  // The reward does not wait for the video.
  if (AdManager* manager = AdManager::instance.get()) manager->ShowAd("");
  Modules::RewardKeysSkis();
  // Read after the reward is granted, so the menu shows the new total.
  if (engine::Text* label = textNumMenu.get()) label->text = std::to_string(Total());
  UpdateTime();
}

void CooldownBox::ButtonCloseClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  CloseBox();
}

// Shared by the close button and the clock check. The box stays active for kCloseTime so its
// animation can be seen, and HideBox then switches it off.
void CooldownBox::CloseBox() {
  CancelInvoke("UpdateTime");
  if (GameObject* box = messageBox.get()) Trigger(*box, "TriClose");
  Invoke("HideBox", PanelShowUseItem::kCloseTime);
}

// --- building the widgets -------------------------------------------------------------------

namespace {

// Opens and closes on "TriOpen" and "TriClose" from any state.
const json& PopupController() {
  // Parsed on the first call and shared after that by the panel, button and dialog animators. The
  // trigger names must match those the Trigger helper sends.
  static const json controller = json::parse(R"({
    "name": "popup",
    "states": [{"name": "Open"}, {"name": "Close"}],
    "transitions": [{"from": "Any", "to": "Open", "trigger": "TriOpen"},
                    {"from": "Any", "to": "Close", "trigger": "TriClose"}]})");
  return controller;
}

json PopupAnimator() {
  return {{"type", "Animator"}, {"fields", {{"controller", PopupController()}}}};
}

// Both anchors are the same point, so the rect does not stretch with its parent and sizeDelta is
// its actual size.
json Rect(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  return {{"type", "UIRect"},
          {"fields",
           {{"anchorMin", {anchor.x, anchor.y}},
            {"anchorMax", {anchor.x, anchor.y}},
            {"pivot", {pivot.x, pivot.y}},
            {"anchoredPosition", {position.x, position.y}},
            {"sizeDelta", {size.x, size.y}}}}};
}

json ImageData(glm::vec4 color, float fill = 1.0f) {
  return {{"type", "Image"},
          {"fields", {{"color", {color.r, color.g, color.b, color.a}}, {"fillAmount", fill}}}};
}

json TextData(float size) {
  return {{"type", "Text"}, {"fields", {{"fontSize", size}, {"text", ""}}}};
}

json Node(const char* name, json components, json children = json::array()) {
  return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// A hidden model under holder, built from template data, so copies can be made of it.
GameObject* HiddenCopySource(const json& data, GameObject* holder) {
  // The model is not switched off itself; it is hidden by its inactive holder. A copy placed under
  // an active holder therefore shows without a SetActive call.
  auto source = std::make_shared<const engine::Template>(engine::Template::FromJson(data));
  return engine::Instantiate(source, holder);
}

// The left column's panels stand against the holder's left edge, the right one's against its
// right edge, leaving the middle of the road (and the hero) clear.
json TimerPanel(const char* name, bool left) {
  // The one value serves as anchor and pivot, so the panel's own edge meets the holder's: 0 for
  // left, 1 for right.
  const float edge = left ? 0.0f : 1.0f;
  const json rect = {{"type", "UIRect"},
                     {"fields",
                      {{"anchorMin", {edge, 0.0f}},
                       {"anchorMax", {edge, 0.0f}},
                       {"pivot", {edge, 0.0f}},
                       {"anchoredPosition", {0.0f, 0.0f}},
                       {"sizeDelta", {PanelShowUseItem::kPanelWidth, 52.0f}}}}};
  // Stretched across the panel, right of the icon.
  auto strip = [](float y, float height) {
    // The anchors span the parent's width, so the -60 is taken off it. A panel 200 wide gives a
    // strip of 140 from 54 to 194, which leaves 6 free on the right.
    return json{{"type", "UIRect"},
                {"fields",
                 {{"anchorMin", {0.0f, 0.5f}},
                  {"anchorMax", {1.0f, 0.5f}},
                  {"pivot", {0.0f, 0.5f}},
                  {"anchoredPosition", {54.0f, y}},
                  {"sizeDelta", {-60.0f, height}}}}};
  };
  // "Icon", "RunTime" and "Number" are looked up by these names when a panel is filled in, so they
  // must stay the same in both places.
  return Node(
      name, json::array({rect, ImageData({0, 0, 0, 0.45f}), PopupAnimator()}),
      json::array({Node("Icon", json::array({Rect({0, 0.5f}, {0, 0.5f}, {4, 0}, {44, 44}),
                                             ImageData({1, 1, 1, 1})})),
                   Node("RunTimeBack", json::array({strip(-10, 12), ImageData({0, 0, 0, 0.5f})})),
                   Node("RunTime", json::array({strip(-10, 12), ImageData({1, 0.82f, 0.25f, 1})})),
                   Node("Number", json::array({strip(10, 26), TextData(22)}))}));
}

// "ClickButton" must match the operation ButtonItemBuy defines, and the names "Icon", "Number",
// "IconLock" and "Padlock" those CallButtonItemBuy looks for. The lock is as large as the button,
// so it covers it fully.
json BoosterButton() {
  return Node(
      "ButtonItemBuy",
      json::array({Rect({0.5f, 0}, {0.5f, 0}, {0, 0}, {110, 110}),
                   ImageData({0.12f, 0.16f, 0.3f, 0.85f}),
                   {{"type", "Button"}, {"fields", {{"operation", "ClickButton"}}}},
                   PopupAnimator()}),
      json::array(
          {Node("Icon", json::array({Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 8}, {76, 76}),
                                     ImageData({1, 1, 1, 1})})),
           Node("Number", json::array({Rect({1, 0}, {1, 0}, {-6, 4}, {60, 32}), TextData(26)})),
           Node("IconLock",
                json::array({Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 110}),
                             ImageData({0, 0, 0, 0.6f})}),
                json::array({Node("Padlock",
                                  json::array({Rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 48}),
                                               ImageData({0.85f, 0.85f, 0.9f, 1})}))}))}));
}

GameObject* Make(const char* name, GameObject* parent) {
  return engine::Engine::Get().CreateObject(name, parent);
}

using ui::Widget;

// Anchor point and position are taken from the parent's middle, so {0, 0} is its centre.
engine::Text* AddLabel(GameObject* parent, const char* name, glm::vec2 position, glm::vec2 size,
                       float fontSize) {
  GameObject* object = Widget(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* text = object->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  return text;
}

// Builds a reward dialog in code, hidden from the start. Box must be one of the CooldownBox kinds,
// as the message box, labels and bar built here are handed to its fields.
template <class Box>
Box* BuildRewardBox(GameObject* canvas, const char* name) {
  GameObject* root = Widget(canvas, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root->SetActive(false);
  root->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.55f};
  root->AddComponent<engine::Animator>()->SetController(
      std::make_shared<const engine::AnimatorController>(
          engine::AnimatorController::FromJson(PopupController())));
  GameObject* panel = Widget(root, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 440});
  panel->AddComponent<engine::Image>()->color = ui::kBoxPanel;
  auto* box = root->AddComponent<Box>();
  // The whole root is the box, so the dark backdrop opens and closes together with the panel.
  box->messageBox = root;
  // The title keeps clear of the close button in the corner.
  box->textTitle = AddLabel(panel, "TextTitle", {0, 170}, {390, 60}, 30.0f);
  box->textInfo = AddLabel(panel, "TextInfo", {0, 80}, {460, 110}, 24.0f);
  Widget(panel, "ProgressBack", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {360, 24})
      ->AddComponent<engine::Image>()
      ->color = {0.0f, 0.0f, 0.0f, 0.5f};
  // Smaller than its backing by 8 each way and centred on the same point, which leaves an even
  // border of 4.
  GameObject* bar = Widget(panel, "RunProgress", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {352, 16});
  auto* barImage = bar->AddComponent<engine::Image>();
  barImage->color = {1.0f, 0.82f, 0.25f, 1.0f};
  box->runProgress = barImage;
  // The presses are aimed at the root, because the dialog component that defines the operations
  // sits there and not on the buttons.
  auto button = [&](const char* buttonName, glm::vec2 at, glm::vec2 size, const char* operation) {
    GameObject* object = Widget(panel, buttonName, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    object->AddComponent<engine::Image>()->color = ui::kApply;
    auto* press = object->AddComponent<engine::Button>();
    press->operation = operation;
    press->target = root;
    return object;
  };
  // The status reads as the caption of the watch button.
  GameObject* watch = button("ButtonViewAds", {0, -130}, {300, 84}, "ButtonViewAdsClick");
  box->textStatus = AddLabel(watch, "TextStatus", {0, 0}, {284, 78}, 26.0f);
  // Spans 196 to 244 across and 166 to 214 up, 6 inside the panel's top right corner. The title
  // ends at 195, just short of it.
  GameObject* close = button("ButtonClose", {220, 190}, {48, 48}, "ButtonCloseClick");
  AddLabel(close, "TextClose", {0, 0}, {48, 48}, 26.0f)->text = "X";
  return box;
}

}  // namespace

// Readies the holders, the hidden models and a stock of spare panels. The timer panel models go
// into Modules, where SetPanelShowItem finds them; the booster button's model is returned in the
// widgets for the caller to pass on.
ItemWidgets BuildItemPanels(GameObject* canvas) {
  ItemWidgets widgets;
  // Holders the run screen has laid out already are kept. Otherwise both take the lower part
  // of the screen, the booster buttons on the left: while the player holds boosters the timer
  // panels keep to the right column.
  GameObject* panels = Modules::containMesItems.get();
  if (!panels) {
    panels = Widget(canvas, "ContainMesItems", {0, 0}, {1, 0}, {0, 170}, {-20, 360});
    panels->GetComponent<engine::UIRect>()->pivot = {0.5f, 0.0f};
    Modules::containMesItems = panels;
  }
  GameObject* buttons = Modules::containButtonBuy.get();
  if (!buttons) {
    // The height of 240 takes two buttons 120 apart, the spacing CreateButtonItemBuys uses.
    buttons = Widget(canvas, "ContainButtonBuy", {0, 0}, {0, 0}, {20, 170}, {130, 240});
    buttons->GetComponent<engine::UIRect>()->pivot = {0.0f, 0.0f};
    Modules::containButtonBuy = buttons;
  }
  GameObject* models = Make("ItemPanelModels", canvas);
  // Switched off before the models are made under it, so they never show.
  models->SetActive(false);
  Modules::panelShowEatItemsLeft =
      HiddenCopySource(TimerPanel("PanelShowEatItemsLeft", true), models);
  Modules::panelShowEatItemsRight =
      HiddenCopySource(TimerPanel("PanelShowEatItemsRight", false), models);
  // Panels enough for every power-up at once wait from the start, so a run's pickups build
  // nothing.
  constexpr int kSparePanels = 3;
  // Three for each column, six in all, since a panel can only be reused from the template of its
  // own side.
  for (GameObject* source :
       {Modules::panelShowEatItemsLeft.get(), Modules::panelShowEatItemsRight.get()}) {
    for (int i = 0; i < kSparePanels; ++i) {
      GameObject* copy = engine::Instantiate(source, panels->transform().position(),
                                             glm::quat(1, 0, 0, 0), panels);
      // Each spare is made in the real holder and put away at once, where TakeKeptAsNew can later
      // find it.
      if (copy) copy->AddComponent<PanelShowUseItem>()->PutAway();
    }
  }
  widgets.containMesItems = panels;
  widgets.containButtonBuy = buttons;
  widgets.panelShowBuyItems = HiddenCopySource(BoosterButton(), models);
  widgets.cooldownKey = BuildRewardBox<CooldownKey>(canvas, "CooldownKey");
  widgets.cooldownSkis = BuildRewardBox<CooldownSkis>(canvas, "CooldownSkis");
  return widgets;
}

// CooldownBox is not entered itself: it needs a Kind to be built, which its two derived dialogs
// supply.
void RegisterBoosterComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ButtonItemBuy>("ButtonItemBuy");
  ComponentRegistry::Register<PanelShowUseItem>("PanelShowUseItem");
  ComponentRegistry::Register<CooldownKey>("CooldownKey");
  ComponentRegistry::Register<CooldownSkis>("CooldownSkis");
}
