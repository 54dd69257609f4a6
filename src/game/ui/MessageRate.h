#pragma once

#include "game/ui/MessageSocialPrompt.h"

// The rate box: it opens the game's store page and remembers that the player went there.
class MessageRate : public MessageSocialPrompt {
 public:
  MessageRate()
      : MessageSocialPrompt(
            {AllLanguages::menuRate, AllLanguages::menuNoteRate, AllLanguages::menuButtonRate},
            "ButtonRateClick") {}
  void ButtonRateClick() {
    Act();
    ButtonCloseClick();
  }

 protected:
  void Act() override;
};
