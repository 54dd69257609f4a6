/*
 * Shows the loading caption in the current language and steps its dots with a timer that rearms
 * itself.
 */
#include "game/core/TextLoading.h"

#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"

void TextLoading::Awake() {
  DefineOperation("UpdateText", [this] { UpdateText(); });
  if (!textLoading) textLoading = gameObject().GetComponent<engine::Text>();
}

void TextLoading::CallStart() {
  originText = AllLanguages::topLoading[static_cast<size_t>(Modules::indexLanguage)];
  // Drops a pending tick, so calling this again doesn't leave two timers running.
  CancelInvoke("UpdateText");
  numDots = 0;
  Invoke("UpdateText", 0.25f);
}

void TextLoading::UpdateText() {
  numDots = numDots + 1 == 4 ? 0 : numDots + 1;
  if (engine::Text* label = textLoading.get()) label->text = originText + std::string(numDots, '.');
  Invoke("UpdateText", 1.0f);
}
