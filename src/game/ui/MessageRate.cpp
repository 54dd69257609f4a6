/*
 * Opens the store page, then marks the visit in Modules and saves it.
 */
#include "game/ui/MessageRate.h"

#include "engine/Device.h"
#include "engine/Engine.h"
#include "game/core/Modules.h"

void MessageRate::Act() {
  engine::device().OpenAddress(Modules::linkChange + Modules::linkStoreGame);
  Modules::clickRate = 1;
  Modules::SaveRateGame();
}
