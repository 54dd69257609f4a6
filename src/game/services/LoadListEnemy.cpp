#include "game/services/LoadListEnemy.h"

#include <charconv>
#include <cmath>

#include "game/core/Modules.h"

namespace {

bool WholeNumber(std::string_view text, long long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

void LoadListEnemy::Awake() {
  requester.Attach(*this);
}

void LoadListEnemy::CallStart() {
  requester.statusPost = false;
  Modules::fbAvatarEnemy.clear();
  Modules::fbNameEnemy.clear();
  Modules::fbHighScore.clear();
  // Any other choice takes the friends' scores, which come with the social features.
  if (Modules::countryEnemy != 1) return;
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
    if (score == posted && row.name == Modules::fbName) continue;
    Modules::fbNameEnemy.push_back(row.name);
    Modules::fbHighScore.push_back(static_cast<float>(score));
    Modules::fbAvatarEnemy.push_back(row.avatar);
  }
}
