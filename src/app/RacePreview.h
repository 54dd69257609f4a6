#pragma once

#include <optional>

#include "engine/Object.h"
#include "game/online/SendViewEnemyNew.h"

// A developer's look at the race screens in one game, without a room service or a second
// player: the next run is a race whose opponent picture is the player's own, looped back, and
// after some seconds of play it ends as a win or a loss. TRAMBOLT_RACE_PREVIEW=view (no end),
// win:SECONDS or lose:SECONDS. Not a way to play: nothing reaches the room service.
class RacePreview {
 public:
  static std::optional<RacePreview> FromEnvironment();
  // Once a frame, before the engine ticks.
  void Step();

 private:
  bool ends_ = false;
  bool win_ = false;
  double endAfter_ = 0.0;
  bool racing_ = false;
  bool ended_ = false;
  double playedFor_ = 0.0;
  int looped_ = 0;
  engine::Weak<SendViewEnemyNew> writer_;
};
