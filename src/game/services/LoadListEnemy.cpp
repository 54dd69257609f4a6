/*
 * Fills the parallel opponent lists in Modules (name, score, avatar) ahead of a run. CallStart
 * empties them and then takes one of two ways: unless countryEnemy is 1 it drives the social
 * controller through two timed operations that re-invoke themselves, otherwise it posts the
 * player's record, waits for the acknowledgement and parses the country list. Awake has to run
 * first, because it defines the operations that Invoke and CancelInvoke name.
 */
#include "game/services/LoadListEnemy.h"

#include <charconv>
#include <cmath>

#include "engine/Social.h"
#include "game/core/Modules.h"
#include "game/services/FacebookController.h"

namespace {

constexpr float kRetrySeconds = 1.0f;

bool WholeNumber(std::string_view text, long long& value) {
  // from_chars stops at the first character it cannot use, so "12a" leaves end short of the text's
  // end and is refused; a number too large for long long is refused through ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

void LoadListEnemy::Awake() {
  requester.Attach(*this);
  DefineOperation("PostScoreFriends", [this] { PostScoreFriends(); });
  DefineOperation("GetScoreFriends", [this] { GetScoreFriends(); });
}

FacebookController* LoadListEnemy::Controller() {
  return FacebookController::On(fbController);
}

void LoadListEnemy::PostScoreFriends() {
  FacebookController* controller = Controller();
  if (!controller || !engine::social().isLoggedIn()) {
    Invoke("PostScoreFriends", kRetrySeconds);
    return;
  }
  controller->PostScore(true);
}

void LoadListEnemy::GetScoreFriends() {
  FacebookController* controller = Controller();
  if (!controller || !controller->GetScoresAfterPost()) Invoke("GetScoreFriends", kRetrySeconds);
}

void LoadListEnemy::CallStart() {
  // Without this an acknowledgement left from an earlier run would let AfterPost ask for the list
  // before the new post is answered.
  requester.statusPost = false;
  Modules::fbAvatarEnemy.clear();
  Modules::fbNameEnemy.clear();
  Modules::fbHighScore.clear();
  CancelInvoke("PostScoreFriends");
  CancelInvoke("GetScoreFriends");
  if (Modules::countryEnemy != 1) {
    // The friends' scores: the social controller fills the lists from its board.
    if (FacebookController* controller = Controller()) {
      controller->isPostDone = false;
      controller->isGetDone = false;
      controller->getEnemy = true;
    }
    PostScoreFriends();
    GetScoreFriends();
    return;
  }
  requester.PostScore();
  requester.AfterPost([this] {
    requester.RequestList(TopListKind::country, [](const std::string& answer) {
      AppendEnemies(answer, Modules::totalScore);
    });
  });
}

void LoadListEnemy::AppendEnemies(std::string_view answer, float totalScore) {
  const TopList list = ParseTopList(answer);
  // The player's own record, just posted, is no opponent: beating it is the best-score target
  // the panel shows when there are no rivals.
  const long long posted = std::llround(totalScore);
  for (const ScoreRow& row : list.rows) {
    long long score = 0;
    if (!WholeNumber(row.score, score)) return;
    if (static_cast<double>(score) < static_cast<double>(totalScore)) continue;
    // With totalScore 120.6 the record was posted as 121, which passes the test above, so the name
    // and rounded score together pick it out; a rival who also has 121 stays.
    if (score == posted && row.name == Modules::fbName) continue;
    Modules::fbNameEnemy.push_back(row.name);
    Modules::fbHighScore.push_back(static_cast<float>(score));
    Modules::fbAvatarEnemy.push_back(row.avatar);
  }
}
