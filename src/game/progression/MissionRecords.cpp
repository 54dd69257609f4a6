/*
 * Parses the two kinds of semicolon-separated record into structs, giving nullopt for the whole
 * record as soon as a field does not fit. Split cuts the text, Whole reads the numbers and Within
 * checks an index against a list size. The one-argument overloads take the sizes from the hub's
 * current lists, so a text can be valid with one set of lists and malformed with another.
 */
#include "game/progression/MissionRecords.h"

#include "game/core/Modules.h"

namespace {

// Keeps empty fields, so there is one part more than separators: "a;;b" gives three parts and ""
// gives one. The parts are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Nine digits at most, so every value fits an int.
std::optional<int> Whole(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    // Signs and spaces end here too: "-1" is malformed, while "007" reads as 7.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool Within(const std::optional<int>& index, std::size_t size) {
  return index && static_cast<std::size_t>(*index) < size;
}

}  // namespace

std::optional<MissionRecord> ParseMissionRecord(std::string_view text, std::size_t kinds,
                                                std::size_t rewardKinds) {
  const auto fields = Split(text, ';');
  if (fields.size() != 6) return std::nullopt;
  const auto kind = Whole(fields[2]), count = Whole(fields[3]);
  const auto reward = Whole(fields[4]), amount = Whole(fields[5]);
  // With three kinds and one reward, "a;b;2;10;0;200" passes as kind 2, count 10, reward 0, amount
  // 200; kind 3 would not. An amount of 0 is accepted, a count of 0 is not.
  if (!Within(kind, kinds) || !count || *count < 1 || !Within(reward, rewardKinds) || !amount)
    return std::nullopt;
  return MissionRecord{*kind, *count, *reward, *amount};
}

std::optional<ChallengeRecord> ParseChallengeRecord(std::string_view text,
                                                    std::size_t rewardKinds) {
  const auto fields = Split(text, ';');
  if (fields.size() != 5) return std::nullopt;
  const std::string_view word = fields[2];
  if (word.empty() || word.size() > kMaxChallengeLetters) return std::nullopt;
  ChallengeRecord record;
  for (const char c : word) {
    if (c < 'A' || c > 'Z') return std::nullopt;
    record.letters.emplace_back(1, c);
  }
  const auto reward = Whole(fields[3]);
  const auto range = Split(fields[4], ',');
  if (!Within(reward, rewardKinds) || range.size() != 2) return std::nullopt;
  const auto low = Whole(range[0]), high = Whole(range[1]);
  // The upper end is exclusive, so "5,5" would leave nothing to draw, while "5,6" can only give 5.
  if (!low || !high || *low >= *high) return std::nullopt;
  record.rewardKind = *reward;
  record.rewardLow = *low;
  record.rewardHigh = *high;
  return record;
}

std::optional<MissionRecord> ParseMissionRecord(std::string_view text) {
  return ParseMissionRecord(text, Modules::listMissions.size(), Modules::listIconBonus.size());
}

std::optional<ChallengeRecord> ParseChallengeRecord(std::string_view text) {
  return ParseChallengeRecord(text, Modules::listIconBonus.size());
}
