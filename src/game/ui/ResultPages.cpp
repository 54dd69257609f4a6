#include "game/ui/ResultPages.h"

#include <cmath>
#include <string>

#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/PageMainGame.h"

namespace {

std::string Whole(float value) {
  return std::to_string(static_cast<long long>(std::floor(value)));
}

void SetText(const engine::Weak<engine::Text>& label, const std::string& text) {
  if (engine::Text* l = label.get()) l->text = text;
}

}  // namespace

void StartPage(engine::GameObject* holder) {
  if (!holder) return;
  holder->SetActive(true);
  engine::Transform* camera = holder->transform().Find("MainCamera");
  if (!camera) return;
  for (const auto& component : camera->gameObject().components()) {
    if (auto* page = dynamic_cast<PageWithExits*>(component.get())) page->CallStart();
  }
}

void PageWithExits::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("ButtonPlayClick", [this] { ButtonPlayClick(); });
  DefineOperation("ButtonHomeClick", [this] { ButtonHomeClick(); });
}

engine::GameObject* PageWithExits::Holder() const {
  const engine::Transform* parent = transform().parent();
  return parent ? &parent->gameObject() : &gameObject();
}

void PageWithExits::ButtonPlayClick() {
  Modules::PlayAudioClipFree(Modules::audioTapPlay, false);
  Modules::autoTapPlay = true;
  if (engine::GameObject* main = Modules::containMainGame.get()) main->SetActive(true);
  Holder()->SetActive(false);
  PageMainGame* page = PageMainGame::Find();
  if (!page) return;
  if (Modules::statusGame == StatusGame::over) {
    page->ResetGame();  // ends in CheckTapNow, which starts the run
  } else {
    page->CheckTapNow();
  }
}

void PageWithExits::ButtonHomeClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (engine::GameObject* main = Modules::containMainGame.get()) main->SetActive(true);
  Holder()->SetActive(false);
  if (Modules::statusGame == StatusGame::over) {
    if (PageMainGame* page = PageMainGame::Find()) page->ResetGame();
  }
}

void PageAchievement::CallStart() {
  SetText(textHighScore, Whole(Modules::totalScore));
  SetText(textCoin, std::to_string(Modules::totalCoin));
  SetText(textScoreRun, Whole(Modules::scorePlayer));
}

void PageHighScore::Awake() {
  PageWithExits::Awake();
  DefineOperation("ButtonContinue", [this] { ButtonContinue(); });
}

void PageHighScore::CallStart() {
  SetText(textTitle, AllLanguages::otherNewHighScore.Now());
  SetText(textHighScore, Whole(Modules::totalScore));
}

void PageHighScore::ButtonContinue() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Holder()->SetActive(false);
  if (Modules::totalMysteryBox >= 1) {
    Modules::nextPageOpenBox = "ShowAchievement";
    StartPage(Modules::containOpenBox.get());
  } else {
    StartPage(Modules::containAchievement.get());
  }
}

void PageOpenMysteryBox::Awake() {
  PageWithExits::Awake();
  DefineOperation("ButtonContinue", [this] { ButtonContinue(); });
}

void PageOpenMysteryBox::CallStart() {
  SetText(textBoxes, std::to_string(Modules::totalMysteryBox));
}

void PageOpenMysteryBox::ButtonContinue() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Holder()->SetActive(false);
  StartPage(Modules::nextPageOpenBox == "ShopItems" ? Modules::containShopItem.get()
                                                    : Modules::containAchievement.get());
}
