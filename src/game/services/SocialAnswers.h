#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of a scores answer from the social network.
struct FriendScore {
  std::string name;  // the full name as the network gives it
  std::string id;
  int score = 0;
};

// The most entries a board takes from one answer: the network's own limit for a list.
inline constexpr std::size_t kMaxFriendScores = 100;

// Readers of what the social network sends back. Each gives nothing (and the reason in `why`)
// for text that is not JSON within the size and depth limits, so the caller changes nothing.

// {"data":[{"score":123,"user":{"name":"Ann Lee","id":"1001"}},...]}: a missing or malformed
// "data" is an empty list; entries without a whole score or a user with a name and an id are
// left out; at most kMaxFriendScores entries, in answer order.
std::optional<std::vector<FriendScore>> ReadScoresAnswer(std::string_view text, std::string* why);

// The invited ids of an app request's answer: member "to", ids joined by ","; no member (a
// cancelled dialog) is no id. Empty pieces are not ids.
std::optional<std::vector<std::string>> ReadInvitedIds(std::string_view text, std::string* why);

// The first name of "me?fields=first_name"; nothing when it has none.
std::optional<std::string> ReadFirstName(std::string_view text, std::string* why);

// The first word of a name, at its spaces: "Bo Nguyen Van" -> "Bo".
std::string FirstWord(std::string_view name);
