#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "GeocodeQuery.h"
#include "Store.h"

namespace score {

// The most a request may bring: larger headers are answered 431, larger bodies 413.
inline constexpr size_t kHeaderLimit = 8 * 1024;
inline constexpr size_t kBodyLimit = 16 * 1024;

// What a request asks for, once it passed the one check every request goes through.
enum class RequestKind { Health, Post, World, Country, Multiplayer, Missions, Challenge, Geocode, Refused };

// Limits of the fields; a name or avatar past its length is cut, the others are refused.
struct FieldLimits {
  size_t idUserBytes = 128;
  size_t nameBytes = 64;
  size_t avatarBytes = 512;
  long long maxScore = 1'000'000'000;
  int maxCounter = 1000;  // win, lose and fail of one post
  int maxListRows = 100;
  int defaultListRows = 30;
};

struct CheckedRequest {
  RequestKind kind = RequestKind::Refused;
  int status = 200;     // for Refused: the HTTP status to answer
  std::string refusal;  // for Refused: the short text to answer
  ScorePost post;       // for Post
  std::string country;  // for Country
  int limit = 30;       // for the lists
  // For Geocode: the point asked for, nothing when latlng is missing or malformed.
  std::optional<GeoPoint> point;
};

// The script names under the base path.
inline constexpr std::string_view kPostScript = "PostScoreQZ.php";
inline constexpr std::string_view kWorldScript = "GetScoreQZ.php";
inline constexpr std::string_view kCountryScript = "GetScoreCountryQZ.php";
inline constexpr std::string_view kMultiplayerScript = "GetDataMultiplayerQZ.php";
inline constexpr std::string_view kTable = "useTrambolt";
// The day's mission and challenge, each with a table of its own.
inline constexpr std::string_view kMissionsScript = "GetMissions.php";
inline constexpr std::string_view kChallengeScript = "GetChallenge.php";
inline constexpr std::string_view kMissionsTable = "MissionsiRun";
inline constexpr std::string_view kChallengeTable = "ChallengeiRun";

// Checks a request's method, path and form; basePath starts and ends with '/'.
CheckedRequest CheckRequest(std::string_view method, std::string_view target, std::string_view body,
                            std::string_view basePath, const FieldLimits& limits = {});

// A shown text cleaned for the list format: no ';', CR, LF or control characters, at most
// maxBytes long without splitting a UTF-8 character.
std::string CleanShownText(std::string_view text, size_t maxBytes);

}  // namespace score
