/*
 * Rewrites a label whenever an update finds the chosen language differs from the one last shown,
 * reusing a component the label already has.
 */
#include "game/ui/LocalisedText.h"

#include "engine/GameObject.h"
#include "game/core/Modules.h"

void LocalisedText::Update() {
  if (shown_ != Modules::indexLanguage) Refresh();
}

void LocalisedText::Refresh() {
  auto* label = gameObject().GetComponent<engine::Text>();
  if (!label || !entry) return;
  label->text = entry->Now();
  shown_ = Modules::indexLanguage;
}

namespace ui {

engine::Text* Localise(engine::Text* label, const AllLanguages::Texts& entry) {
  if (!label) return label;
  auto* localised = label->gameObject().GetComponent<LocalisedText>();
  if (!localised) localised = label->gameObject().AddComponent<LocalisedText>();
  // Only the address is kept, so the entry must outlive the label's component.
  localised->entry = &entry;
  localised->Refresh();
  return label;
}

}  // namespace ui
