#pragma once

#include "engine/Component.h"
#include "engine/Text.h"
#include "game/ui/AllLanguages.h"

// What the share, invite and rate boxes share: a title, a note and one button, filled in the
// player's language as the box opens, and the close that plays the button sound.
class MessageSocialPrompt : public engine::Component {
 public:
  engine::Weak<engine::Text> textTitle;
  engine::Weak<engine::Text> textNote;
  engine::Weak<engine::Text> textButton;

  void Awake() override;
  void StartShowMessage();
  void ButtonCloseClick();

 protected:
  struct Captions {
    const AllLanguages::Texts& title;
    const AllLanguages::Texts& note;
    const AllLanguages::Texts& button;
  };
  // `action` names the box's button operation, which calls Act and then closes the box.
  MessageSocialPrompt(const Captions& captions, const char* action)
      : captions_(captions), action_(action) {}
  virtual void Act() = 0;

 private:
  Captions captions_;
  const char* action_;
};
