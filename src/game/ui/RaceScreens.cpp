/*
 * Builds the online race's interface up front and leaves it hidden. The component fields that need
 * images, labels or callbacks are filled in here, and the finished roots are published through
 * Modules so that other code can show them. The two callbacks look up their target when they run,
 * so they do not depend on a hero or page that existed at build time.
 */
#include "game/ui/RaceScreens.h"

#include "engine/Animator.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/online/ResultOnline.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/runner/HeroController.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

void BuildViewEnemyPanel(PageMainGame& page, GameObject* play) {
  // Left, under the timer panels' band, clear of the lanes the hero runs in.
  GameObject* panel = ui::At(play, "PanelViewEnemy", {0.13f, 0.615f}, {124, 184});
  ui::Panel(panel, ui::kPanel);
  panel->SetActive(false);
  panel->AddComponent<engine::Animator>();
  auto* view = panel->AddComponent<RunEffectViewEnemy>();
  // The picture is 60 × 80; twice that less the frame.
  GameObject* frame = ui::At(panel, "Live", {0.5f, 0.42f}, {108, 144});
  ui::Panel(frame, {0.0f, 0.0f, 0.0f, 1.0f});
  // Under the live picture, so the first frame covers it.
  GameObject* loading = ui::At(frame, "Loading", {0.5f, 0.5f}, {48, 48});
  ui::Panel(loading, ui::kButton, RingIcon());
  view->imageLoading = loading;
  view->imageCheck = ui::Panel(ui::Fill(frame, "ImageLive"), ui::kWhite);
  view->avatarEnemy = ui::Panel(ui::At(panel, "Avatar", {0.5f, 0.915f}, {26, 26}), ui::kWhite);
  view->textMessage = ui::Label(panel, "TextMessage", {0.5f, 0.42f}, {116, 120}, "", 34.0f);
  view->containUIPlay = page.containUIPlay;
  // The hero is looked up at the moment of the call, not captured, so a character replaced since
  // the panel was built is still the one stopped. With no character, or one without a
  // HeroController, nothing happens.
  view->stopHero = [] {
    engine::GameObject* object = Modules::mainCharacter.get();
    if (auto* hero = object ? object->GetComponent<HeroController>() : nullptr) hero->SetStopGame();
  };
  Modules::panelViewEnemy = panel;
}

// The three roots are siblings made from back to front: background, win/lose text, result box.
// Changing the order of creation changes which one covers the others.
void BuildRaceResult(PageMainGame& /*page*/, GameObject* canvas) {
  GameObject* background = ui::Fill(canvas, "ParentResultOnline");
  background->SetActive(false);
  auto* colors = background->AddComponent<ColorBGWinLose>();
  colors->matBackground = ui::Panel(background, ui::kPanel);
  colors->matGlow =
      ui::Panel(ui::At(background, "Glow", {0.5f, 0.6f}, {460, 460}), ui::kWhite, GlowIcon());
  Modules::parentResultOnline = background;

  // Child 0 a band behind the words, child 1 the headline, the title and the coins.
  GameObject* effect = ui::Fill(canvas, "PanelTextEffectWinLose");
  effect->SetActive(false);
  ui::Panel(ui::Widget(effect, "Band", {0.0f, 0.7f}, {1.0f, 0.7f}, {0, 0}, {0, 250}),
            {0.0f, 0.0f, 0.0f, 0.35f});
  GameObject* texts = ui::Fill(effect, "Texts");
  ui::Label(texts, "Headline", {0.5f, 0.76f}, {520, 90}, "", 60.0f)->secondFont = false;
  ui::Label(texts, "Title", {0.5f, 0.68f}, {500, 56}, "", 34.0f);
  ui::Label(texts, "Coins", {0.5f, 0.625f}, {460, 50}, "", 32.0f, ui::kButton);
  Modules::panelTextEffectWinLose = effect;

  GameObject* box = ui::Fill(canvas, "ResultOnlineBox");
  box->SetActive(false);
  auto* result = box->AddComponent<MessageResultOnline>();
  GameObject* okay = ui::At(box, "ButtonOkay", {0.5f, 0.16f}, {260, 84});
  ui::Panel(okay, ui::kButton);
  auto* button = okay->AddComponent<engine::Button>();
  // The click is passed by name to the box, not to the button's own object, because
  // MessageResultOnline sits on the box. The string must match the operation's name exactly.
  button->operation = "ButtonOkayClick";
  button->target = box;
  GameObject* caption = ui::Fill(okay, "Text");
  caption->GetComponent<engine::UIRect>()->sizeDelta = {-8.0f, -4.0f};
  auto* label = caption->AddComponent<engine::Text>();
  // The caption is read in the language current at build time. The label is also handed to the
  // result component below, which can then rewrite it.
  label->text = AllLanguages::playBonusButton.Now();
  label->fontSize = 34.0f;
  label->color = ui::kDark;
  result->textButOkay = label;
  result->resetMainScreen = [] {
    if (PageMainGame* main = PageMainGame::Find()) main->ResetGame();
  };
  Modules::resultOnlineBox = box;
}
