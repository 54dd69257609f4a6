/*
 * Decides whether an unrequested advert may show at a given time.
 */
#include "game/ads/FrequencyCap.h"

namespace ads {

bool FrequencyCap::Allows(double now) const {
  if (noneBeforeFirstGameOver && !gameOverSeen_) return false;
  // Exactly secondsBetween after the last showing is already allowed.
  return !lastShown_ || now - *lastShown_ >= secondsBetween;
}

}  // namespace ads
