// What pickups and boosters do to the hero.
#include "game/runner/HeroController.h"

void HeroController::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
  (void)useBuy;
  if (onRunFunctionItem) onRunFunctionItem(codeItem, pointXItems);
}
