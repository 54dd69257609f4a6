#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Text.h"
#include "game/ui/AllLanguages.h"

// Keeps a caption that is laid out once (a page title, a button, an advert) in the player's
// language: written when it shows and again as soon as the language changes.
class LocalisedText : public engine::Component {
 public:
  const AllLanguages::Texts* entry = nullptr;

  void OnEnable() override { Refresh(); }
  void Update() override;
  void Refresh();

 private:
  int shown_ = -1;
};

namespace ui {

// Gives the label its entry's text now and in every later language.
engine::Text* Localise(engine::Text* label, const AllLanguages::Texts& entry);

}  // namespace ui
