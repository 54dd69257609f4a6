#pragma once

#include "game/ui/MessageSocialPrompt.h"

// The share box: it offers the reward character for sharing the game.
class MessageShareFB : public MessageSocialPrompt {
 public:
  MessageShareFB()
      : MessageSocialPrompt(
            {AllLanguages::menuShare, AllLanguages::menuNoteShare, AllLanguages::menuButtonShare},
            "ButtonShareClick") {}
  void ButtonShareClick() {
    Act();
    ButtonCloseClick();
  }

 protected:
  void Act() override;
};
