/*
 * Drives the boxes that interrupt a run: save-me, buying keys, the first bonus, pause and the
 * countdown back into play. Save-me either revives the hero, opens the key box when that fails, or
 * declines, and declining leads to the bonus or to game over. Pausing sets the time scale to 0,
 * and each way out of the pause box must lead to it being 1 again, either directly or at the end
 * of the countdown.
 */
#include "game/ui/RunMessages.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Boxes.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/Widgets.h"

namespace {

using ui::SetText;

void Button() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

}  // namespace

void MessageSaveMe::Awake() {
  DefineOperation("ButtonSaveMeClick", [this] { ButtonSaveMeClick(); });
  DefineOperation("PanelOutsideClick", [this] { PanelOutsideClick(); });
  DefineOperation("StartShowMessage", [this] { StartShowMessage(); });
}

void MessageSaveMe::StartShowMessage() {
  SetText(textSaveMe, AllLanguages::playSaveMe.Now());
  SetText(textButUpVideo, AllLanguages::menuUpVideo.Now());
  SetText(totalTextKey, std::to_string(Modules::totalKey));
  // The price doubles with timeSaveMe: 0 costs 1 key, 3 costs 8. The limit of 30 keeps the shift
  // within a positive int. MessageBuyKeys computes the same price, so the two must change
  // together.
  SetText(textKey, std::to_string(1 << std::min(Modules::timeSaveMe, 30)));
  if (engine::Image* icon = iconCooldown.get()) icon->fillAmount = 1.0f;
  totalTime = Modules::SecondsToTimePerFrame(timeCooldown);
  tunTime = 0;
  mesShow = true;
}

void MessageSaveMe::FixedUpdate() {
  if (!mesShow) return;
  // Time is counted in fixed steps; at 50 of 200 the icon is three quarters full. Running out
  // counts as a tap outside. Testing before the division also means a total of 0 never reaches it.
  if (tunTime >= totalTime) {
    PanelOutsideClick();
    return;
  }
  ++tunTime;
  if (engine::Image* icon = iconCooldown.get())
    icon->fillAmount = 1.0f - static_cast<float>(tunTime) / static_cast<float>(totalTime);
}

void MessageSaveMe::ButtonSaveMeClick() {
  // Refuses a second tap, or one made after the time has run out but before the next step closes
  // the box.
  if (!mesShow || tunTime >= totalTime) return;
  Button();
  if (!Modules::HandleReborn()) {
    engine::GameObject* box = Modules::mesNotEnoughKey.get();
    boxes::Open(box);
    if (box) {
      if (auto* buy = box->GetComponent<MessageBuyKeys>()) buy->StartShowMessage();
    }
  }
  boxes::Close(&gameObject());
  tunTime = 0;
  // Stops FixedUpdate, which would otherwise go on counting and decline a run that was just saved
  // or passed to the key box.
  mesShow = false;
}

void MessageSaveMe::PanelOutsideClick() {
  if (!mesShow) return;
  // Cleared before declining, so one showing can be declined only once.
  mesShow = false;
  Decline();
  gameObject().SetActive(false);
}

// Shared with the key box, so refusing there ends the same way as refusing here. Closing
// MessageBonusFirst then leads on to HandleGameOver.
void MessageSaveMe::Decline() {
  if (Modules::bonusFirst < 1) {
    Modules::ShowBonusFirst();
  } else {
    Modules::HandleGameOver();
  }
}

void MessageBuyKeys::Awake() {
  DefineOperation("ButtonApply", [this] { ButtonApply(); });
  DefineOperation("ButtonCancel", [this] { ButtonCancel(); });
}

void MessageBuyKeys::StartShowMessage() {
  const int price = 1 << std::min(Modules::timeSaveMe, 30);
  if (PageMainGame* page = PageMainGame::Find()) {
    page->UpdateNeedKeys(price);
    page->UpdateKeys();
  }
  const bool canPay = Modules::totalKey >= price;
  ui::Show(buttonApply, canPay);
  engine::GameObject* apply = buttonApply.get();
  engine::GameObject* cancel = buttonCancel.get();
  const auto* applyRect = apply ? apply->GetComponent<engine::UIRect>() : nullptr;
  if (auto* rect = cancel ? cancel->GetComponent<engine::UIRect>() : nullptr) {
    // Opposite Accept (whichever side the language puts it), or alone in the middle.
    const float x = canPay && applyRect ? 1.0f - applyRect->anchorMin.x : 0.5f;
    // Both anchors get the same x, so the button keeps its width. With Accept at 0.3, Cancel goes
    // to 0.7.
    rect->anchorMin.x = rect->anchorMax.x = x;
  }
}

void MessageBuyKeys::ButtonApply() {
  if (!Modules::HandleReborn()) {
    MessageSaveMe::Decline();
    Button();
  }
  boxes::Close(&gameObject());
}

void MessageBuyKeys::ButtonCancel() {
  MessageSaveMe::Decline();
  boxes::Close(&gameObject());
  Button();
}

void MessageBonusFirst::Awake() {
  DefineOperation("ButtonCloseBox", [this] { ButtonCloseBox(); });
}

void MessageBonusFirst::ButtonCloseBox() {
  gameObject().SetActive(false);
  Modules::HandleGameOver();
  Button();
}

void MessagePauseGame::Awake() {
  DefineOperation("ButtonCloseClick", [this] { ButtonCloseClick(); });
  DefineOperation("ButtonHomeClick", [this] { ButtonHomeClick(); });
}

void MessagePauseGame::ShowMessageBox() {
  UpdateLanguages();
  engine::time().timeScale = 0.0f;
}

void MessagePauseGame::UpdateLanguages() {
  SetText(textSetting, AllLanguages::playSetting.Now());
  SetText(textGoHome, AllLanguages::playGoHome.Now());
  SetText(textButUpVideo, AllLanguages::menuUpVideo.Now());
}

// Time stays frozen while the countdown runs; UpdateCountTime restarts it at the end.
void MessagePauseGame::ButtonCloseClick() {
  boxes::Close(&gameObject());
  if (engine::GameObject* count = countTimeResume.get()) {
    count->SetActive(true);
    if (auto* timer = count->GetComponent<MessageTimeCount>()) {
      if (effectCount) timer->effectTimeShow = effectCount;
      timer->StartCount();
    }
  } else {
    engine::time().timeScale = 1.0f;  // no countdown in this scene: resume at once
  }
  Button();
}

void MessagePauseGame::ButtonHomeClick() {
  Modules::CheckShowAds();
  engine::time().timeScale = 1.0f;
  // The run is banked and its items saved before ResetGame starts the game afresh. autoTapPlay is
  // cleared first as well, where the play button sets it.
  Modules::BankRun();
  Modules::SavePickedUpItems();
  gameObject().SetActive(false);
  Modules::autoTapPlay = false;
  if (PageMainGame* page = PageMainGame::Find()) page->ResetGame();
}

void MessageTimeCount::StartCount() {
  SetText(textStartIn, AllLanguages::playStartIn.Now());
  engine::GameObject* effect =
      effectTimeShow ? engine::Instantiate(effectTimeShow, &gameObject()) : nullptr;
  auto* count = effect ? effect->GetComponent<UpdateCountTime>() : nullptr;
  if (!count) {
    // Nothing to count with: resume at once rather than leave the game frozen.
    if (effect) engine::Destroy(effect);
    engine::time().timeScale = 1.0f;
    gameObject().SetActive(false);
    return;
  }
  effect->transform().localPosition = pointShow;
  count->parentMe = &gameObject();
  count->timeBegin = numberBegin;
  SetText(count->myText, std::to_string(numberBegin));
}

void UpdateCountTime::Awake() {
  if (!myText) myText = gameObject().GetComponent<engine::Text>();
  DefineOperation("UpdateValueCount", [this] { UpdateValueCount(); });
}

void UpdateCountTime::Start() {
  SetText(myText, std::to_string(timeBegin));
}

// One call per number. From 3 it shows 2, then 1, and the third call reaches 0, restarts time,
// hides the countdown box and removes this object.
void UpdateCountTime::UpdateValueCount() {
  --timeBegin;
  SetText(myText, std::to_string(timeBegin));
  if (timeBegin >= 1) return;
  engine::time().timeScale = 1.0f;
  if (engine::GameObject* box = parentMe.get()) box->SetActive(false);
  engine::Destroy(&gameObject());
}
