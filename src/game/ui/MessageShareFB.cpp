/*
 * Hands the sharing to Modules; whoever calls Act closes the box afterwards.
 */
#include "game/ui/MessageShareFB.h"

#include "game/core/Modules.h"

void MessageShareFB::Act() {
  Modules::ClickShareFB();
}
