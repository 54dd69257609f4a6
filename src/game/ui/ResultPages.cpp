/*
 * Runs the pages shown after a run, and the opening of mystery boxes. StartPage shows a holder and
 * calls CallStart on the page under its MainCamera child; CallStart refills the page, so it may
 * run again on one already open. The high-score page moves a newly built hero into view, then
 * hands on to the box page if boxes are left, otherwise to the ranking. The box page works in two
 * taps: one opens the box, the next moves on. Totals and the route onward live in Modules, so they
 * must be set before the next page starts.
 */
#include "game/ui/ResultPages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/core/ScorePoints.h"
#include "game/runner/BuildHero.h"
#include "game/runner/HeroController.h"
#include "game/scenery/ShadowFixed.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RightToLeft.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

namespace {

using ui::SetText;

// Does nothing for a null object or one without an animator, so callers can pass optional pieces
// unchecked.
void Trigger(engine::GameObject* object, const char* name) {
  if (!object) return;
  if (auto* animator = object->GetComponent<engine::Animator>()) animator->SetTrigger(name);
}

// Calling this on an empty handle is harmless, which lets the pages clear their leftovers before
// making new copies. The shadow is removed through its own component while the object still
// exists, and the handle is emptied at once so that later code cannot pick up the old copy.
void DestroyCopy(engine::Weak<engine::GameObject>& copy) {
  if (engine::GameObject* old = copy.get()) {
    if (auto* shadow = old->GetComponentInChildren<ShadowFixed>(true)) shadow->RemoveShadow();
    engine::Destroy(old);
  }
  copy = nullptr;
}

// A copy of a hidden interface model (its rectangle, picture, label, animator and reward data)
// under parent, shown, placed relative to parent as the model is to its own.
engine::GameObject* CopyModel(const engine::GameObject* model, engine::GameObject* parent) {
  // Only the components and fields named below are carried over. A model that comes to rely on
  // another component, or on another property of these, needs it added here or its copies will
  // lack it.
  engine::GameObject* copy = engine::Engine::Get().CreateObject(model->name(), parent);
  copy->transform().localPosition = model->transform().localPosition;
  copy->transform().localRotation = model->transform().localRotation;
  copy->transform().localScale = model->transform().localScale;
  if (const auto* rect = model->GetComponent<engine::UIRect>()) {
    auto* r = copy->AddComponent<engine::UIRect>();
    r->anchorMin = rect->anchorMin;
    r->anchorMax = rect->anchorMax;
    r->pivot = rect->pivot;
    r->anchoredPosition = rect->anchoredPosition;
    r->sizeDelta = rect->sizeDelta;
  }
  if (const auto* image = model->GetComponent<engine::Image>()) {
    auto* i = copy->AddComponent<engine::Image>();
    i->sprite = image->sprite;
    i->color = image->color;
  }
  if (const auto* label = model->GetComponent<engine::Text>()) {
    auto* t = copy->AddComponent<engine::Text>();
    t->text = label->text;
    t->fontSize = label->fontSize;
    t->color = label->color;
    t->secondFont = label->secondFont;
  }
  if (const auto* animator = model->GetComponent<engine::Animator>()) {
    auto* a = copy->AddComponent<engine::Animator>();
    a->SetController(animator->controller());
    a->updateMode = animator->updateMode;
    a->speed = animator->speed;
  }
  if (const auto* info = model->GetComponent<ItemBonusInformation>()) {
    auto* i = copy->AddComponent<ItemBonusInformation>();
    i->codeItem = info->codeItem;
    i->indexInfo = info->indexInfo;
    i->valueItem = info->valueItem;
  }
  // The whole tree is rebuilt, children in their original order. Since each level ends by
  // activating its copy, a child hidden in the model comes out shown.
  for (const engine::Transform* child : model->transform().children())
    CopyModel(&child->gameObject(), copy);
  copy->SetActive(true);
  return copy;
}

// Just over the page's backdrop, so the page's texts stay in front.
void OverBackground(engine::GameObject* copy) {
  engine::Transform* parent = copy ? copy->transform().parent() : nullptr;
  if (!parent) return;
  const engine::Transform* background = parent->Find("Background");
  // Without a backdrop the copy goes to the very back. Otherwise it takes the place right after
  // it: with Background at 0, the copy lands at 1 and whatever stood there moves up.
  copy->transform().SetSiblingIndex(background ? background->GetSiblingIndex() + 1 : 0);
}

}  // namespace

void StartPage(engine::GameObject* holder) {
  if (!holder) return;
  holder->SetActive(true);
  engine::Transform* camera = holder->transform().Find("MainCamera");
  if (!camera) return;
  // The page is found by its base class, so any component derived from PageWithExits starts here
  // without being named. A holder without a MainCamera child is shown but starts nothing.
  for (const auto& component : camera->gameObject().components()) {
    if (auto* page = dynamic_cast<PageWithExits*>(component.get())) page->CallStart();
  }
}

// These names are how buttons and timed calls reach the methods. A derived page that overrides
// Awake must call this one too, or its play and home buttons have no operation to run.
void PageWithExits::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("ButtonPlayClick", [this] { ButtonPlayClick(); });
  DefineOperation("ButtonHomeClick", [this] { ButtonHomeClick(); });
}

// The page sits on a child of its holder, so hiding the parent hides the whole page. A page
// without a parent counts as its own holder.
engine::GameObject* PageWithExits::Holder() const {
  const engine::Transform* parent = transform().parent();
  return parent ? &parent->gameObject() : &gameObject();
}

void PageWithExits::ButtonPlayClick() {
  LeaveForRun(Modules::audioTapPlay);
}

// The main game is shown before this page is hidden and before PageMainGame is looked up.
// autoTapPlay is set ahead of both ways into the run, ResetGame and CheckTapNow.
void PageWithExits::LeaveForRun(const std::shared_ptr<const engine::AudioClip>& sound) {
  Modules::PlayAudioClipFree(sound, false);
  Modules::autoTapPlay = true;
  if (engine::GameObject* main = Modules::containMainGame.get()) main->SetActive(true);
  Holder()->SetActive(false);
  PageMainGame* page = PageMainGame::Find();
  if (!page) return;
  // Only one of the two calls is made. ResetGame already reaches CheckTapNow, so calling both
  // would ask for the start twice.
  if (Modules::statusGame == StatusGame::over) {
    page->ResetGame();  // ends in CheckTapNow, which starts the run
  } else {
    page->CheckTapNow();
  }
}

// Unlike play, this never calls CheckTapNow itself: the main game is shown again, and it is reset
// only if the run had ended.
void PageWithExits::ButtonHomeClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (engine::GameObject* main = Modules::containMainGame.get()) main->SetActive(true);
  Holder()->SetActive(false);
  if (Modules::statusGame == StatusGame::over) {
    if (PageMainGame* page = PageMainGame::Find()) page->ResetGame();
  }
}

void PageHighScore::Awake() {
  PageWithExits::Awake();
  DefineOperation("TapToContinue", [this] { TapToContinue(); });
  DefineOperation("MovePageOver", [this] { MovePageOver(); });
}

void PageHighScore::ChangeAllLanguage() {
  for (engine::Text* label : {textTitleHighScore.get(), textTapToContinue.get()})
    if (label) label->secondFont = false;
  SetText(textTitleHighScore, AllLanguages::otherNewHighScore.Now());
  SetText(textTapToContinue, AllLanguages::otherTapContinue.Now());
}

namespace {

// Made at the first showing, not with the scene: the window takes the first camera it finds
// as the scene's own.
engine::GameObject* MakeStage(const std::string& name) {
  auto model = engine::Engine::Get().templates.Find(name);
  if (!model) {
    engine::Log::Warning("high-score page: no stage template ", name);
    return nullptr;
  }
  engine::GameObject* stage = engine::Instantiate(model, nullptr);
  Modules::SetLayer(stage, "Stage", true);
  return stage;
}

}  // namespace

void PageHighScore::CallStart() {
  // The stage is kept between showings and only hidden, so it is built again only when the handle
  // is empty. An empty template name means the page has no stage.
  if (!stageShow && !stageTemplate.empty()) stageShow = MakeStage(stageTemplate);
  ui::Show(stageShow, true);
  ChangeAllLanguage();
  CountUpScore(textHighScore.get(), Modules::totalScore);
  // A hero left from an earlier showing goes first; otherwise the handle would be overwritten and
  // the old one would stay at the root with nothing to remove it.
  DestroyCopy(myHero);
  HeroController* hero = BuildHero(Modules::codeHeroUse);
  if (!hero) return;  // no character content: the page shows the score alone
  engine::Transform& body = hero->transform();
  body.setPosition(pointBeginHero);
  body.setRotation(glm::quat(glm::radians(angleBeginHero)));
  // Left at the root: the holder is an interface canvas, which draws no models. Only the
  // page's stage camera sees it, over its own backdrop instead of the crash behind.
  myHero = &hero->gameObject();
  Modules::SetLayer(&hero->gameObject(), "Stage", true);
  hero->SetupShowMenu(1);
  hero->CallAniMenu(hero->aniRunNormal, 1.0f, true);
}

void PageHighScore::Update() {
  if (engine::GameObject* hero = myHero.get()) {
    engine::Transform& body = hero->transform();
    const glm::vec3 gap = pointShowHero - body.position();
    const float step = speedMove * engine::time().deltaTime();
    const float distance = glm::length(gap);
    // Moves at speedMove units per second and lands exactly on the target. With a speed of 3 and a
    // frame of 0.02 s the step is 0.06, so a gap of 0.05 snaps to the end. The same test catches a
    // gap of zero, which would otherwise be divided by its own length.
    body.setPosition(distance <= step ? pointShowHero : body.position() + gap / distance * step);
  }
  if (engine::input().GetKeyDown(engine::Key::Back)) TapToContinue();
}

void PageHighScore::OnDisable() {
  ui::Show(stageShow, false);
}

void PageHighScore::TapToContinue() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  MovePageOver();
}

// The hero stands at the scene root, outside the holder, so hiding the holder would leave it
// behind; it has to be destroyed here. The next page is the box page while at least one won box is
// waiting, otherwise the ranking.
void PageHighScore::MovePageOver() {
  DestroyCopy(myHero);
  ui::Show(stageShow, false);
  Holder()->SetActive(false);
  if (Modules::totalMysteryBox >= 1) {
    // Must be set before StartPage, because the box page's CallStart reads it at once to work out
    // its counter.
    Modules::nextPageOpenBox = "ShowAchievement";
    StartPage(Modules::containOpenBox.get());
  } else {
    StartPage(Modules::containAchievement.get());
  }
}

void PageOpenMysteryBox::Awake() {
  PageWithExits::Awake();
  DefineOperation("TapScene", [this] { TapScene(); });
  DefineOperation("AllowClickTap", [this] { AllowClickTap(); });
  DefineOperation("CreateItemBonus", [this] { CreateItemBonus(); });
}

// Puts up one closed box and returns the page to its first-tap state. It runs on entry and again
// from TapScene for each further box, so it clears the copies and reward texts of the box before.
void PageOpenMysteryBox::CallStart() {
  openDone = false;
  allowTap = true;
  SetText(textKey, std::to_string(Modules::totalKey));
  SetText(textCoin, std::to_string(Modules::totalCoin));
  // A box bought in the shop is on the page without being counted among the boxes won.
  const bool bought = Modules::nextPageOpenBox == "ShopItems";
  // With no won boxes left, a bought one still shows 1 here.
  SetText(textBox, std::to_string(Modules::totalMysteryBox + (bought ? 1 : 0)));
  engine::GameObject* holder = Modules::containOpenBox.get();
  if (!holder) holder = Holder();
  DestroyCopy(mysteryBoxUse);
  if (const engine::GameObject* model = mysteryBox.get()) mysteryBoxUse = CopyModel(model, holder);
  DestroyCopy(effectAuraUse);
  if (const engine::GameObject* model = effectAura.get()) effectAuraUse = CopyModel(model, holder);
  // The glow behind the box, both behind the texts.
  OverBackground(mysteryBoxUse.get());
  // The order of these two calls matters. Both insert right after the backdrop, so the glow,
  // placed second, pushes the box one step forward and ends up behind it.
  OverBackground(effectAuraUse.get());
  DestroyCopy(itemBonus);
  for (engine::Text* label : {textTitleItem.get(), textNoteItem.get()})
    if (label) label->gameObject().SetActive(false);
  if (engine::Text* status = textStatus.get()) status->secondFont = false;
  SetText(textStatus, AllLanguages::otherTapOpen.Now());
}

void PageOpenMysteryBox::Update() {
  if (engine::input().GetKeyDown(engine::Key::Back)) TapScene();
}

// The first tap opens the box and schedules the reward; a tap after the reward is shown leaves for
// the next box or page. openDone tells the two apart, and allowTap drops taps made while the box
// is opening. The Back key takes the same path.
void PageOpenMysteryBox::TapScene() {
  if (!allowTap) return;
  if (!openDone) {
    allowTap = false;
    Modules::PlayAudioClipFree(Modules::audioOpenBox, false);
    if (engine::GameObject* box = mysteryBoxUse.get()) {
      Trigger(box, "TriOpen");
      engine::Destroy(box, 0.4f);
    }
    if (const engine::GameObject* model = effectExplosion.get()) {
      // The burst removes itself; the page keeps no hold on it.
      engine::GameObject* burst = CopyModel(model, nullptr);
      // The burst has no parent, so the position copied from the model, which was relative to the
      // model's parent, is replaced by the origin with no rotation.
      burst->transform().localPosition = glm::vec3(0.0f);
      burst->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // With the default 0.5 s the reward is created, and openDone set, before taps are allowed at 1
    // s. A timeCreateItem above 1 s would let a second tap open the box again before its reward
    // exists.
    Invoke("CreateItemBonus", timeCreateItem);
    Invoke("AllowClickTap", 1.0f);
    return;
  }
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (Modules::totalMysteryBox >= 1) {
    CallStart();
    return;
  }
  if (Modules::nextPageOpenBox == "ShopItems") {
    StartPage(Modules::containShopItem.get());
  } else {
    // An unknown route is only logged; the player still reaches the ranking instead of being stuck
    // on this page.
    if (Modules::nextPageOpenBox != "ShowAchievement")
      engine::Log::Warning("box page: unknown next page \"", Modules::nextPageOpenBox,
                           "\", going to the ranking");
    StartPage(Modules::containAchievement.get());
  }
  Holder()->SetActive(false);
}

void PageOpenMysteryBox::AllowClickTap() {
  allowTap = true;
}

// The limits are running sums, so the chances are 40, 20, 15, 15 and 10 in a hundred. A roll of 59
// gives keys and 60 gives hoverboards. Changing one limit changes the share of both neighbours.
PageOpenMysteryBox::Kind PageOpenMysteryBox::KindForRoll(int roll) {
  if (roll < 40) return kCoins;
  if (roll < 60) return kKeys;
  if (roll < 75) return kHoverboards;
  if (roll < 90) return kHeadStarts;
  return kScoreBoosters;
}

int PageOpenMysteryBox::CreditItemBonus(Kind kind, int amount) {
  // Adds first, without overflowing, and then trims the stored total to the cap. The amount itself
  // is left as it was drawn.
  auto capped = [amount](int& total, int cap) {
    total = std::min(Modules::SaturatingAdd(total, amount), cap);
  };
  switch (kind) {
    case kCoins:
      // Whole hundreds, at least one; halves go to the even hundred.
      amount = static_cast<int>(std::nearbyint(std::max(amount, 100) / 100.0)) * 100;
      Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, amount);
      Modules::SaveCoin();
      break;
    case kKeys:
      Modules::totalKey = Modules::SaturatingAdd(Modules::totalKey, amount);
      Modules::SaveKey();
      break;
    case kHoverboards:
      capped(Modules::totalSkis, Modules::maxHoverboard);
      Modules::SaveSkis();
      break;
    case kHeadStarts:
      capped(Modules::totalHeadStart, Modules::maxHeadstart);
      Modules::SaveHeadStart();
      break;
    case kScoreBoosters:
      capped(Modules::totalScoreBooster, Modules::maxScorebooster);
      Modules::SaveScoreBooster();
      break;
  }
  return amount;
}

// Rolls a kind, shows a copy of its model, draws an amount from the range on that copy, then
// credits and saves it before writing the texts. The listItemBonus order must match Kind, since
// the rolled kind is used directly as the index.
void PageOpenMysteryBox::CreateItemBonus() {
  if (engine::GameObject* aura = effectAuraUse.get()) {
    if (auto* animator = aura->GetComponent<engine::Animator>()) {
      animator->ResetTrigger("TriOpen");
      animator->SetTrigger("TriOpen");
    }
  }
  const Kind kind = KindForRoll(engine::random().Range(0, 100));
  DestroyCopy(itemBonus);
  const engine::GameObject* model = static_cast<size_t>(kind) < listItemBonus.size()
                                        ? listItemBonus[static_cast<size_t>(kind)].get()
                                        : nullptr;
  engine::GameObject* holder = containItemBonus.get();
  // Fallbacks for a reward without a model or its information: the texts are chosen by kind and
  // the range is 0 to 0. Coins then still give 100, through the minimum in CreditItemBonus, and
  // the other kinds give 0.
  int indexInfo = static_cast<int>(kind);
  glm::vec2 range{0.0f};
  if (model && holder) {
    engine::GameObject* copy = CopyModel(model, holder);
    copy->transform().localPosition = glm::vec3(0.0f);
    copy->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    itemBonus = copy;
    Trigger(holder, "TriOpen");
    if (const auto* info = copy->GetComponent<ItemBonusInformation>()) {
      indexInfo = info->indexInfo;
      range = info->valueItem;
    }
  } else {
    engine::Log::Warning("box page: no model for reward ", static_cast<int>(kind));
  }
  // Sorting the ends lets a model state its range in either order.
  const float drawn =
      engine::random().Range(std::min(range.x, range.y), std::max(range.x, range.y));
  const int shown = CreditItemBonus(kind, static_cast<int>(std::nearbyint(drawn)));
  // Coins and keys are the only rewards with a counter on this page, so only those two are
  // refreshed.
  if (kind == kCoins) SetText(textCoin, std::to_string(Modules::totalCoin));
  if (kind == kKeys) SetText(textKey, std::to_string(Modules::totalKey));

  for (engine::Text* label : {textTitleItem.get(), textNoteItem.get()})
    if (label) label->gameObject().SetActive(true);
  if (engine::Text* title = textTitleItem.get()) title->secondFont = false;
  if (engine::Text* note = textNoteItem.get()) note->secondFont = true;
  // Items are written as "3x name", coins and keys as "300 name". indexInfo must be a valid index
  // in both text lists used below.
  const bool counted = kind == kHoverboards || kind == kHeadStarts || kind == kScoreBoosters;
  SetText(textTitleItem,
          std::to_string(shown) + (counted ? "x " : " ") +
              AllLanguages::otherNameItemBonus[static_cast<size_t>(indexInfo)].Now());
  SetText(textNoteItem, AllLanguages::otherInfoItemBonus[static_cast<size_t>(indexInfo)].Now());
  // The counter keeps showing this box until the next one is put up.
  Modules::totalMysteryBox = std::max(Modules::totalMysteryBox - 1, 0);
  SetText(textStatus, AllLanguages::otherTapContinue.Now());
  // Set last, once the reward is credited and the box counted off, so the next accepted tap moves
  // on.
  openDone = true;
}
