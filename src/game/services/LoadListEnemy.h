#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/services/ScoreRequester.h"

class FacebookController;

// Before each run: the players whose scores this run is about to beat, from the country board
// or, in friends mode, from the friends' scores on the social network.
class LoadListEnemy : public engine::Component {
 public:
  ScoreRequester requester;                       // its statusPost is this loader's own
  engine::Weak<engine::GameObject> fbController;  // taken from the hub when not set

  void Awake() override;
  void CallStart();

  // Appends the country list's rows scoring at least totalScore to the hub's opponents, in
  // answer order, but for the player's own record (its name and posted score); a score that
  // is not a whole number ends the reading there.
  static void AppendEnemies(std::string_view answer, float totalScore);

 private:
  FacebookController* Controller();
  // Each tries again after 1 s until it can: logged in, then the post done.
  void PostScoreFriends();
  void GetScoreFriends();
};
