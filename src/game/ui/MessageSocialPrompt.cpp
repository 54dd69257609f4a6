/*
 * Connects the box's close and action operations and writes its three captions when
 * StartShowMessage runs. The action calls the derived class's Act first and then takes the same
 * closing path as the close operation.
 */
#include "game/ui/MessageSocialPrompt.h"

#include "engine/GameObject.h"
#include "game/core/Modules.h"
#include "game/ui/Boxes.h"

namespace {

void Write(const engine::Weak<engine::Text>& label, const AllLanguages::Texts& entry,
           bool secondFont) {
  // A label that is unset or already gone is skipped.
  if (engine::Text* text = label.get()) {
    text->secondFont = secondFont;
    text->text = entry.Now();
  }
}

}  // namespace

void MessageSocialPrompt::Awake() {
  DefineOperation("ButtonCloseClick", [this] { ButtonCloseClick(); });
  DefineOperation(action_, [this] {
    Act();
    ButtonCloseClick();
  });
}

void MessageSocialPrompt::StartShowMessage() {
  Write(textTitle, captions_.title, false);
  Write(textNote, captions_.note, true);
  Write(textButton, captions_.button, false);
}

void MessageSocialPrompt::ButtonCloseClick() {
  boxes::Close(&gameObject());
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}
