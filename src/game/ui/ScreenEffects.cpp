/*
 * Small UI behaviours for menus, in-run panels and score texts. Some publish named operations in
 * Awake, which buttons, animations or Invoke can then call; others recompute their look on fixed
 * or late updates from stored state or from Modules. CountUpScore is the way in to the score
 * count-up: it arms the effect on the label, and the fixed updates then carry it to the final
 * value. Engine objects are looked up at use and checked for null, so a missing part usually just
 * skips the effect.
 */
#include "game/ui/ScreenEffects.h"

#include "game/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/core/ScorePoints.h"
#include "game/ui/Icons.h"
#include "game/ui/RightToLeft.h"

void CallAniRandom::ReadFields(const engine::FieldReader& fields) {
  if (engine::GameObject* holder = fields.Has("myAnimator") ? fields.Object("myAnimator") : nullptr)
    myAnimator = holder->GetComponent<engine::Animator>();
  nameTrigger = fields.String("nameTrigger", nameTrigger);
  timeRandom = fields.Vec2("timeRandom", timeRandom);
}

void CallAniRandom::Awake() {
  if (!myAnimator) myAnimator = gameObject().GetComponent<engine::Animator>();
  // The operation must be defined before Schedule, which invokes it by this name.
  DefineOperation("PlayAnimation", [this] { PlayAnimation(); });
  Schedule();
}

void CallAniRandom::Schedule() {
  // Sorting the two ends lets timeRandom be given in either order.
  const float low = std::min(timeRandom.x, timeRandom.y);
  const float high = std::max(timeRandom.x, timeRandom.y);
  Invoke("PlayAnimation", engine::random().Range(low, high));
}

void CallAniRandom::PlayAnimation() {
  const engine::Transform* parent = transform().parent();
  const engine::GameObject* main = Modules::containMainGame.get();
  // Looks only at this object's and its parent's own flags, plus the main screen's full hierarchy;
  // a hidden grandparent outside that screen goes unnoticed.
  const bool shown = gameObject().activeSelf() && (!parent || parent->gameObject().activeSelf()) &&
                     main && main->activeInHierarchy();
  if (shown) {
    if (engine::Animator* animator = myAnimator.get()) animator->SetTrigger(nameTrigger);
  }
  // Rearmed even when nothing was played, otherwise one hidden moment would end the chain for
  // good.
  Schedule();
}

void RunEffectPanel::ReadFields(const engine::FieldReader& fields) {
  startOpen = fields.Bool("startOpen", startOpen);
  timeRun = fields.Float("timeRun", timeRun);
}

void RunEffectPanel::Awake() {
  DefineOperation("CallClose", [this] { CallClose(); });
  // Without startOpen the panel gets neither the opening trigger nor the timed destruction, so
  // timeRun has no effect.
  if (!startOpen) return;
  if (auto* animator = gameObject().GetComponent<engine::Animator>())
    animator->SetTrigger("TriOpen");
  engine::Destroy(&gameObject(), timeRun);
}

void RunEffectPanel::CallClose() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>())
    animator->SetTrigger("TriClose");
}

void EffectUpScore::Awake() {
  // The resting look is taken once here, not in StartEffect, so restarting halfway through cannot
  // adopt a tinted, enlarged state as normal.
  if (const auto* label = gameObject().GetComponent<engine::Text>()) {
    startColor_ = label->color;
    startSize_ = label->fontSize;
  }
  timeHalfEffect = timeEffect / 2;
}

void EffectUpScore::StartEffect(float score) {
  score_ = score;
  shown_ = 0.0f;
  // Zero arms the effect; a negative step means idle.
  step_ = 0;
}

void CountUpScore(engine::Text* label, float score) {
  if (!label) return;
  if (auto* effect = label->gameObject().GetComponent<EffectUpScore>()) {
    effect->StartEffect(score);
  } else {
    label->text = ScoreText(score);
  }
}

void EffectUpScore::FixedUpdate() {
  if (step_ < 0) return;
  auto* label = gameObject().GetComponent<engine::Text>();
  if (!label) return;
  ++step_;
  // The last step writes the exact score, so rounding gathered in shown_ never stays on screen.
  if (step_ >= timeEffect) {
    label->text = ScoreText(score_);
    label->color = startColor_;
    label->fontSize = startSize_;
    step_ = -1;
    return;
  }
  shown_ += score_ / static_cast<float>(timeEffect);
  label->text = ScoreText(shown_);
  // Rises to 1 at the midpoint and falls again: with timeEffect 20 and half 10, steps 5, 10 and 15
  // give 0.5, 1 and 0.5. The minimum of 1 keeps the divisor from being zero.
  const int half = std::max(1, timeHalfEffect);
  const float toward = step_ <= half
                           ? static_cast<float>(step_) / static_cast<float>(half)
                           : static_cast<float>(timeEffect - step_) / static_cast<float>(half);
  label->color = glm::mix(startColor_, colorEffect, toward);
  label->fontSize = startSize_ + addSizeFont * toward;
}

void AutoDisableMe::ReadFields(const engine::FieldReader& fields) {
  if (engine::GameObject* holder = fields.Has("imageCheck") ? fields.Object("imageCheck") : nullptr)
    imageCheck = holder->GetComponent<engine::Image>();
}

void AutoDisableMe::FixedUpdate() {
  const engine::Image* image = imageCheck.get();
  // One way only: a sprite arriving later does not switch the object back on here.
  if (!image || !image->sprite) gameObject().SetActive(false);
}

void CheckActiveMain::OnEnable() {
  if (engine::GameObject* pool = Modules::poolTerrains.get()) pool->SetActive(true);
}

void CheckActiveMain::OnDisable() {
  if (engine::GameObject* pool = Modules::poolTerrains.get()) pool->SetActive(false);
}

void DeactiveMessageBox::Awake() {
  DefineOperation("PlayAudioShow",
                  [] { Modules::PlayAudioClipFree(Modules::audioShowMessage, false); });
  DefineOperation("DeactiveBox", [this] { gameObject().SetActive(false); });
}

void DisableMe::Awake() {
  DefineOperation("DisableObjects", [this] { gameObject().SetActive(false); });
}

void PlayAudioOnEnable::OnEnable() {
  Modules::PlayAudioClipFree(Modules::audioBonusText, false);
}

void GuideArrow::Awake() {
  if (const auto* rect = gameObject().GetComponent<engine::UIRect>())
    rest_ = rect->anchoredPosition;
}

void GuideArrow::LateUpdate() {
  const glm::vec3 way = transform().localRotation * glm::vec3(-1.0f, 0.0f, 0.0f);
  // The turn from "left", anticlockwise, in quarters.
  const float degrees = glm::degrees(std::atan2(way.y, way.x)) - 180.0f;
  // C++ remainders keep the sign, hence the added 4: an arrow turned to point down gives -270
  // degrees, -3 quarters, then 1.
  const int turns = ((static_cast<int>(std::lround(degrees / 90.0f)) % 4) + 4) % 4;
  if (auto* image = gameObject().GetComponent<engine::Image>()) image->sprite = ArrowIcon(turns);
  auto* rect = gameObject().GetComponent<engine::UIRect>();
  if (!rect) return;
  // Unscaled time keeps the arrow moving while game time is stopped.
  const float phase = static_cast<float>(std::fmod(engine::time().unscaledTime, period) / period);
  // Eases from 0 to 1 at half the period and back, so a nudge of 10 peaks 10 units along the
  // arrow.
  const float out = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
  rect->anchoredPosition = rest_ + glm::vec2(way.x, way.y) * nudge * out;
}

void RivalProgress::LateUpdate() {
  auto* bar = gameObject().GetComponent<engine::Image>();
  if (!bar) return;
  const float target = Modules::totalScoreNow;
  // With no positive target the bar shows full, which also avoids dividing by zero; 450 points
  // towards 600 fill 0.75.
  bar->fillAmount = target > 0.0f ? std::clamp(Modules::scorePlayer / target, 0.0f, 1.0f) : 1.0f;
}

void MirrorInRightToLeft::OnEnable() {
  ui::FollowReadingDirection(&gameObject());
}
