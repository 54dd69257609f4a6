#include "game/ui/ScreenEffects.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"

void CallAniRandom::ReadFields(const engine::FieldReader& fields) {
  if (engine::GameObject* holder = fields.Has("myAnimator") ? fields.Object("myAnimator") : nullptr)
    myAnimator = holder->GetComponent<engine::Animator>();
  nameTrigger = fields.String("nameTrigger", nameTrigger);
  timeRandom = fields.Vec2("timeRandom", timeRandom);
}

void CallAniRandom::Awake() {
  if (!myAnimator) myAnimator = gameObject().GetComponent<engine::Animator>();
  DefineOperation("PlayAnimation", [this] { PlayAnimation(); });
  Schedule();
}

void CallAniRandom::Schedule() {
  const float low = std::min(timeRandom.x, timeRandom.y);
  const float high = std::max(timeRandom.x, timeRandom.y);
  Invoke("PlayAnimation", engine::random().Range(low, high));
}

void CallAniRandom::PlayAnimation() {
  const engine::Transform* parent = transform().parent();
  const engine::GameObject* main = Modules::containMainGame.get();
  const bool shown = gameObject().activeSelf() && (!parent || parent->gameObject().activeSelf()) &&
                     main && main->activeInHierarchy();
  if (shown) {
    if (engine::Animator* animator = myAnimator.get()) animator->SetTrigger(nameTrigger);
  }
  Schedule();
}

void RunEffectPanel::ReadFields(const engine::FieldReader& fields) {
  startOpen = fields.Bool("startOpen", startOpen);
  timeRun = fields.Float("timeRun", timeRun);
}

void RunEffectPanel::Awake() {
  DefineOperation("CallClose", [this] { CallClose(); });
  if (!startOpen) return;
  if (auto* animator = gameObject().GetComponent<engine::Animator>())
    animator->SetTrigger("TriOpen");
  engine::Destroy(&gameObject(), timeRun);
}

void RunEffectPanel::CallClose() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>())
    animator->SetTrigger("TriClose");
}
