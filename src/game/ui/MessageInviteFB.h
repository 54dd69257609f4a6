#pragma once

#include "game/ui/MessageSocialPrompt.h"

// The invite box: it sends the invitation, and the answer pays the coins for the friends invited.
class MessageInviteFB : public MessageSocialPrompt {
 public:
  MessageInviteFB()
      : MessageSocialPrompt({AllLanguages::menuInvite, AllLanguages::menuNoteInvite,
                             AllLanguages::menuButtonInvite},
                            "ButtonInviteClick") {}
  void ButtonInviteClick() {
    Act();
    ButtonCloseClick();
  }

 protected:
  void Act() override;
};
