/*
 * Builds the form that posts the player's record and takes in the reply. The values are read from
 * Modules when the form is built, with "Null" standing for an empty avatar or country, and an
 * accepted reply sets the win, lose and fail counters back to zero.
 */
#include "game/services/PostScore.h"

#include <cmath>

#include "game/core/Modules.h"
#include "game/services/GetCountryPlayer.h"

std::string SavedCountryCode() {
  const std::string code = GetCountryPlayer::LoadCountryCode();
  return code.empty() ? "Null" : code;
}

FormFields PostScoreForm(const std::string& deviceId, const std::string& countryCode) {
  const std::string& avatar = Modules::fbLinkAvatar;
  return {{"table", kScoreTable},
          {"idUser", deviceId},
          {"name", Modules::fbName},
          {"avatar", avatar.empty() ? "Null" : avatar},
          {"score", std::to_string(std::llround(Modules::totalScore))},
          {"country", countryCode.empty() ? "Null" : countryCode},
          {"win", std::to_string(Modules::winNow)},
          {"lose", std::to_string(Modules::loseNow)},
          {"fail", std::to_string(Modules::failNow)}};
}

bool PostAccepted(std::string_view answer) {
  return answer == "Done";
}

void ApplyPostAnswer(std::string_view answer, bool& statusPost) {
  // The flag is written on refusal too, so a true left by an earlier post does not survive a
  // failed one.
  statusPost = PostAccepted(answer);
  if (!statusPost) return;
  Modules::winNow = 0;
  Modules::loseNow = 0;
  Modules::failNow = 0;
}
