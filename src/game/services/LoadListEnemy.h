#pragma once

#include <string_view>

#include "engine/Component.h"
#include "game/services/ScoreRequester.h"

// Before each run: the players of the country board whose scores this run is about to beat.
class LoadListEnemy : public engine::Component {
 public:
  ScoreRequester requester;  // its statusPost is this loader's own

  void Awake() override;
  void CallStart();

  // Appends the country list's rows scoring at least totalScore to the hub's opponents, in
  // answer order, but for the player's own record (its name and posted score); a score that
  // is not a whole number ends the reading there.
  static void AppendEnemies(std::string_view answer, float totalScore);
};
