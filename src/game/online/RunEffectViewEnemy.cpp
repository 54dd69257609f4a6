#include "game/online/RunEffectViewEnemy.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/online/ResultOnline.h"
#include "game/ui/AllLanguages.h"

namespace {

// A win-series tier: reached at this many lifetime wins, paying up to this much in all.
struct Tier {
  int wins;
  int paidInAll;
};
// 1000, 5000 and 10000 for the three tiers; a skipped tier comes with the next.
constexpr Tier kTiers[] = {{3, 1000}, {10, 6000}, {30, 16000}};
constexpr int kMaxTotalWin = 100;
constexpr glm::vec4 kDimmed{0.35f, 0.35f, 0.35f, 1.0f};

void Show(const engine::Weak<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

WinSeriesBonus WinSeriesBonusFor(int totalWin, int bonusWin) {
  WinSeriesBonus bonus;
  bonus.bonusWin = bonusWin;
  for (int tier = 3; tier >= 1; --tier) {
    const Tier& reached = kTiers[tier - 1];
    if (totalWin < reached.wins) continue;
    if (bonusWin >= tier) break;
    const int paid = bonusWin > 0 ? kTiers[bonusWin - 1].paidInAll : 0;
    bonus = {reached.wins, reached.paidInAll - paid, tier};
    break;
  }
  return bonus;
}

RunEffectViewEnemy::RunEffectViewEnemy() {
  DefineOperation("HideEffect", [this] { HideEffect(); });
}

void RunEffectViewEnemy::ReadFields(const engine::FieldReader& fields) {
  colorWin = fields.Vec4("colorWin", colorWin);
  colorLose = fields.Vec4("colorLose", colorLose);
  timeResult = fields.Float("timeResult", timeResult);
}

RunEffectViewEnemy* RunEffectViewEnemy::Find() {
  engine::GameObject* panel = Modules::panelViewEnemy.get();
  return panel ? panel->GetComponent<RunEffectViewEnemy>() : nullptr;
}

void RunEffectViewEnemy::SetTriggers(const char* set, const char* resetA, const char* resetB) {
  auto* animator = gameObject().GetComponent<engine::Animator>();
  if (!animator || !animator->controller()) return;  // a panel without its animation
  animator->ResetTrigger(resetA);
  animator->ResetTrigger(resetB);
  animator->SetTrigger(set);
}

void RunEffectViewEnemy::ResetView() {
  // A race that ended before its panel showed keeps its result.
  if (statusRun && !raceOver_) return;
  raceOver_ = false;
  if (engine::Image* avatar = avatarEnemy.get())
    avatar->sprite = Modules::fbEnemyAvatar ? Modules::fbEnemyAvatar : Modules::iconAvatarNull;
  SetTriggers("TriClose", "TriWin", "TriLose");
  if (engine::Image* live = imageCheck.get()) {
    live->sprite = nullptr;
    live->color = glm::vec4(1.0f);
    live->setEnabled(false);  // shown again by the first frame
  }
  Show(imageLoading, true);
  if (engine::Text* text = textMessage.get()) text->text.clear();
  statusRun = false;
}

void RunEffectViewEnemy::StartView(bool gameWin) {
  if (statusRun) return;  // only the first result of a race counts
  statusRun = true;
  // The live picture dims under the result, so the words read over it.
  if (engine::Image* live = imageCheck.get()) live->color = kDimmed;
  engine::Text* text = textMessage.get();
  if (!gameWin) {
    SetTriggers("TriLose", "TriWin", "TriClose");
    if (text) {
      text->text = "YOU\nLOSE";
      text->color = colorLose;
    }
    Modules::loseNow += 1;
    mesWin = false;
  } else {
    SetTriggers("TriWin", "TriLose", "TriClose");
    if (text) {
      text->text = "YOU\nWIN";
      text->color = colorWin;
    }
    Modules::winNow += 1;
    mesWin = true;
    stringTitle.clear();
    bonusCoins = 0;
    if (Modules::totalWin < kMaxTotalWin) PayWinSeries();
  }
  if (audioEffect) Modules::PlayAudioClipFree(audioEffect, false);
  // The result screen follows the panel's animation.
  CancelInvoke("HideEffect");
  Invoke("HideEffect", timeResult);
}

void RunEffectViewEnemy::PayWinSeries() {
  Modules::totalWin += 1;
  const WinSeriesBonus bonus = WinSeriesBonusFor(Modules::totalWin, Modules::bonusWin);
  if (bonus.wins > 0) {
    bonusCoins = bonus.coins;
    Modules::bonusWin = bonus.bonusWin;
    stringTitle = AllLanguages::playWinXTimes.NowWith(bonus.wins);
  }
  Modules::SaveBonusWinFirst();
}

void RunEffectViewEnemy::HideEffect() {
  if (!statusRun || raceOver_) return;
  raceOver_ = true;
  gameObject().SetActive(false);
  Show(Modules::panelHighScoreNow, true);
  Show(containUIPlay, false);
  if (mesWin) {
    if (stopHero) stopHero();
    Modules::ShowMessageWinLose(0, stringTitle, bonusCoins);
    ShowResultModel(modelIdelWin);
  } else {
    // A race lost without a crash (the connection went) ends the run here as well, so that
    // no game over follows the result.
    if (Modules::RunGoingOn() && stopHero) stopHero();
    Modules::ShowMessageWinLose(1, "", 0);
    ShowResultModel(modelIdelLose);
  }
  if (engine::GameObject* background = Modules::parentResultOnline.get()) {
    if (auto* colors = background->GetComponent<ColorBGWinLose>()) colors->SetColor(mesWin);
    background->SetActive(true);
  }
  if (engine::GameObject* box = Modules::resultOnlineBox.get()) {
    box->SetActive(true);
    if (auto* result = box->GetComponent<MessageResultOnline>()) result->ShowMessageBox();
  }
  Modules::startViewOnline = false;
}

void RunEffectViewEnemy::ShowResultModel(const std::shared_ptr<const engine::Template>& model) {
  if (engine::GameObject* old = modelResultOnline.get()) engine::Destroy(old);
  modelResultOnline = {};
  engine::GameObject* parent = Modules::parentResultOnline.get();
  if (!model || !parent) return;
  engine::GameObject* copy = engine::Instantiate(model, parent);
  copy->transform().localPosition = glm::vec3(0.0f);
  copy->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  copy->transform().localScale = glm::vec3(1.0f);
  modelResultOnline = copy;
}
