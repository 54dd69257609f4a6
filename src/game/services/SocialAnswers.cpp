/*
 * Turns the social network's JSON answers into plain lists and strings. The readers pass their
 * text through ReadObject first, so bad JSON or a top level that is not an object ends there with
 * the reason in why. Text then takes single members out, and ReadEntry builds score rows from Text
 * and WholeScore. Members that are missing inside a good answer mostly give an empty list, while a
 * missing first name is a failure. FirstWord stands apart and works on any name.
 */
#include "game/services/SocialAnswers.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/UntrustedJson.h"

namespace {

using nlohmann::json;

std::optional<json> ReadObject(std::string_view text, std::string* why) {
  std::optional<json> answer = engine::ParseUntrustedJson(text, why);
  if (answer && !answer->is_object()) {
    if (why) *why = "the answer is not an object";
    return std::nullopt;
  }
  return answer;
}

// Takes whole numbers only and pins them to the range of int: 3000000000 becomes 2147483647, while
// 12.5 or "12" gives nothing.
std::optional<int> WholeScore(const json& value) {
  constexpr long long kLowest = std::numeric_limits<int>::min();
  constexpr long long kHighest = std::numeric_limits<int>::max();
  // The unsigned test comes first because is_number_integer is also true for unsigned values, and
  // one above the long long range would not survive the signed read below.
  if (value.is_number_unsigned())
    return static_cast<int>(std::min<unsigned long long>(
        value.get<unsigned long long>(), static_cast<unsigned long long>(kHighest)));
  if (value.is_number_integer())
    return static_cast<int>(std::clamp(value.get<long long>(), kLowest, kHighest));
  return std::nullopt;
}

std::optional<std::string> Text(const json& object, const char* member) {
  const auto it = object.find(member);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // Some networks send ids as numbers.
  if (it->is_number_integer() || it->is_number_unsigned()) return it->dump();
  return std::nullopt;
}

std::optional<FriendScore> ReadEntry(const json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto score = entry.find("score");
  const auto user = entry.find("user");
  if (score == entry.end() || user == entry.end() || !user->is_object()) return std::nullopt;
  const std::optional<int> points = WholeScore(*score);
  std::optional<std::string> name = Text(*user, "name");
  std::optional<std::string> id = Text(*user, "id");
  // An empty name passes, but an empty id does not.
  if (!points || !name || !id || id->empty()) return std::nullopt;
  return FriendScore{std::move(*name), std::move(*id), *points};
}

}  // namespace

std::optional<std::vector<FriendScore>> ReadScoresAnswer(std::string_view text, std::string* why) {
  const std::optional<json> answer = ReadObject(text, why);
  if (!answer) return std::nullopt;
  std::vector<FriendScore> entries;
  const auto data = answer->find("data");
  if (data == answer->end() || !data->is_array()) return entries;
  for (const json& entry : *data) {
    // The limit counts entries kept, so malformed ones that were skipped do not use it up.
    if (entries.size() == kMaxFriendScores) break;
    if (std::optional<FriendScore> read = ReadEntry(entry)) entries.push_back(std::move(*read));
  }
  return entries;
}

std::optional<std::vector<std::string>> ReadInvitedIds(std::string_view text, std::string* why) {
  const std::optional<json> answer = ReadObject(text, why);
  if (!answer) return std::nullopt;
  std::vector<std::string> ids;
  const std::optional<std::string> to = Text(*answer, "to");
  if (!to) return ids;
  // A view into the string held by to, which has to stay alive until the loop ends.
  std::string_view rest = *to;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    // With no comma left the count is npos, which takes the whole remainder. "7,,9" gives "7" and
    // "9".
    const std::string_view id = rest.substr(0, comma);
    if (!id.empty()) ids.emplace_back(id);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

std::optional<std::string> ReadFirstName(std::string_view text, std::string* why) {
  const std::optional<json> answer = ReadObject(text, why);
  if (!answer) return std::nullopt;
  std::optional<std::string> name = Text(*answer, "first_name");
  if (!name || name->empty()) {
    if (why) *why = "the answer has no first name";
    return std::nullopt;
  }
  return name;
}

std::string FirstWord(std::string_view name) {
  // A name of nothing but spaces finds npos; the cap at size keeps remove_prefix within the view,
  // and the result is an empty string.
  const std::size_t start = std::min(name.find_first_not_of(' '), name.size());
  name.remove_prefix(start);
  return std::string(name.substr(0, name.find(' ')));
}
