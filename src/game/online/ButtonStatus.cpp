/*
 * Switches a button between its two states, with taps and colours changed together in Apply.
 */
#include "game/online/ButtonStatus.h"

#include "engine/UI.h"

void ButtonStatus::Enable() {
  Apply(true);
}

void ButtonStatus::Disable() {
  Apply(false);
}

void ButtonStatus::Apply(bool enable) {
  enabledLook_ = enable;
  // Each part is looked up separately, so a missing one is skipped and the others still change.
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->interactable = enable;
  if (engine::Image* background = myBackground.get())
    background->color = enable ? enableColorBackground : disableColorBackground;
  const glm::vec4 ink = enable ? enableColorText : disableColorText;
  if (engine::Text* text = myText.get()) text->color = ink;
  if (engine::Image* icon = myIcon.get()) icon->color = ink;
}

// Callers must test for null.
ButtonStatus* StatusOf(const engine::Weak<engine::GameObject>& button) {
  engine::GameObject* object = button.get();
  return object ? object->GetComponent<ButtonStatus>() : nullptr;
}
