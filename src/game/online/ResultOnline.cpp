/*
 * Fills the result screen of an online race and closes it again. RunEffectViewEnemy::HideEffect
 * opens it: ShowMessageWinLose writes the headline and credits the bonus, SetColor tints the
 * backdrop, and ShowMessageBox labels the button. ButtonOkayClick then banks the run and hides the
 * box. The coin total and the effect panel are shared through Modules.
 */
#include "game/online/ResultOnline.h"

#include <functional>
#include <string>

#include "engine/Animation.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/online/SendViewEnemyNew.h"
#include "game/ui/AllLanguages.h"

namespace {

// Gives null for a missing holder or a missing child, so callers test each text on its own and a
// partial layout still shows the rest.
engine::Text* TextAt(engine::Transform* holder, std::size_t index) {
  if (!holder || holder->children().size() <= index) return nullptr;
  return holder->children()[index]->gameObject().GetComponent<engine::Text>();
}

}  // namespace

void ColorBGWinLose::ReadFields(const engine::FieldReader& fields) {
  winBackground = fields.Vec4("winBackground", winBackground);
  loseBackground = fields.Vec4("loseBackground", loseBackground);
  winGlow = fields.Vec4("winGlow", winGlow);
  loseGlow = fields.Vec4("loseGlow", loseGlow);
}

void ColorBGWinLose::SetColor(bool win) {
  if (engine::Image* background = matBackground.get())
    background->color = win ? winBackground : loseBackground;
  if (engine::Image* glow = matGlow.get()) glow->color = win ? winGlow : loseGlow;
}

MessageResultOnline::MessageResultOnline() {
  DefineOperation("ButtonOkayClick", [this] { ButtonOkayClick(); });
}

void MessageResultOnline::ShowMessageBox() {
  if (engine::Text* okay = textButOkay.get()) {
    okay->secondFont = false;
    okay->text = AllLanguages::playBonusButton.Now();
  }
}

void MessageResultOnline::ButtonOkayClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Modules::CheckShowAds();
  // Banking comes before resetMainScreen, because that makes the main screen ready for a new run.
  Modules::BankRun();
  gameObject().SetActive(false);
  Modules::autoTapPlay = false;
  if (resetMainScreen) resetMainScreen();
}

void Modules::ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus) {
  engine::GameObject* effect = panelTextEffectWinLose.get();
  if (!effect) return;
  effect->SetActive(true);
  const auto& children = effect->transform().children();
  // The panel's second child holds the texts in a fixed order: headline, bonus title, coins.
  engine::Transform* texts = children.size() > 1 ? children[1] : nullptr;
  if (engine::Text* headline = TextAt(texts, 0)) {
    if (typeMessage == 0) {
      headline->color = {0.0f, 1.0f, 0.0f, 1.0f};
      headline->text = AllLanguages::playYouWin.Now();
    } else if (typeMessage == 1) {
      headline->color = {1.0f, 0.0f, 0.0f, 1.0f};
      headline->text = AllLanguages::playYouLose.Now();
    }
    headline->secondFont = false;
  }
  engine::Text* title = TextAt(texts, 1);
  engine::Text* coins = TextAt(texts, 2);
  // The bonus lines need both an amount and a title; a loss passes "" and 0, which hides them. A
  // third win with no tier paid yet brings 1000, shown as "+1000" and the word for coins.
  const bool bonus = valueBonus >= 1 && !textTitle.empty();
  for (engine::Text* line : {title, coins})
    if (line) line->gameObject().SetActive(bonus);
  if (bonus) {
    if (title) title->text = textTitle;
    if (coins) coins->text = "+" + std::to_string(valueBonus) + " " + AllLanguages::playCoins.Now();
    // The coins are credited here, not where the bonus is worked out, so each call with a bonus
    // pays it; HideEffect's raceOver_ keeps that to one call per race.
    totalCoin = SaturatingAdd(totalCoin, valueBonus);
    SaveCoin();
  }
  if (auto* animation = effect->GetComponent<engine::Animation>())
    animation->Play("TextEffectWinLoseRun");
}

void RegisterResultComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<RunEffectViewEnemy>("RunEffectViewEnemy");
  ComponentRegistry::Register<ColorBGWinLose>("ColorBGWinLose");
  ComponentRegistry::Register<MessageResultOnline>("MessageResultOnline");
  RegisterViewComponents();
}
