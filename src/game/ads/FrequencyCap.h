#pragma once

#include <optional>

namespace ads {

// How often a network shows adverts the player did not ask for (interstitials and the video
// placements), as real networks cap them: none until the first game over, then at most one
// every secondsBetween seconds. Rewarded videos are asked for and never capped. Times are the
// game's unscaled seconds. Uncapped until configured (content/ads.json).
class FrequencyCap {
 public:
  float secondsBetween = 0.0f;
  bool noneBeforeFirstGameOver = false;

  bool Allows(double now) const;
  void Shown(double now) { lastShown_ = now; }
  void GameOver() { gameOverSeen_ = true; }

 private:
  bool gameOverSeen_ = false;
  std::optional<double> lastShown_;
};

}  // namespace ads
