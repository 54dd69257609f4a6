#include "MissionRecord.h"

#include <charconv>
#include <optional>
#include <vector>

namespace score {

namespace {

// What the game has: five mission pickup kinds and five reward kinds.
constexpr long long kLastPickupKind = 4;
constexpr long long kLastRewardKind = 4;
constexpr size_t kMaxWordLetters = 12;
constexpr long long kMaxNumber = 1'000'000'000;

std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Digits only, no sign or spaces, at most kMaxNumber.
std::optional<long long> Whole(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  long long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value > kMaxNumber) return std::nullopt;
  return value;
}

// Well-formed UTF-8 without control characters: the record is the whole answer body and is
// written back into a JSON file.
bool IsCleanText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7f) return false;
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned int code = 0;
    if ((byte & 0xE0) == 0xC0) {
      length = 2;
      code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      code = byte & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const unsigned int least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string MissionProblem(const std::vector<std::string_view>& fields) {
  if (fields.size() != 6)
    return "a mission has 6 fields at ';', this has " + std::to_string(fields.size());
  const auto pickup = Whole(fields[2]);
  if (!pickup || *pickup > kLastPickupKind) return "field 2 (pickup kind) must be 0..4";
  const auto count = Whole(fields[3]);
  if (!count || *count < 1)
    return "field 3 (pickups to collect) must be a whole number of 1 or more";
  const auto reward = Whole(fields[4]);
  if (!reward || *reward > kLastRewardKind) return "field 4 (reward kind) must be 0..4";
  if (!Whole(fields[5])) return "field 5 (reward amount) must be a whole number";
  return "";
}

std::string ChallengeProblem(const std::vector<std::string_view>& fields) {
  if (fields.size() != 5)
    return "a challenge has 5 fields at ';', this has " + std::to_string(fields.size());
  const std::string_view word = fields[2];
  bool capitals = !word.empty() && word.size() <= kMaxWordLetters;
  for (const char c : word) capitals = capitals && c >= 'A' && c <= 'Z';
  if (!capitals) return "field 2 (the word) must be 1 to 12 capitals A..Z";
  const auto reward = Whole(fields[3]);
  if (!reward || *reward > kLastRewardKind) return "field 3 (reward kind) must be 0..4";
  const auto range = Split(fields[4], ',');
  const auto low = range.size() == 2 ? Whole(range[0]) : std::nullopt;
  const auto high = range.size() == 2 ? Whole(range[1]) : std::nullopt;
  if (!low || !high || *low >= *high)
    return "field 4 (reward amount) must be \"a,b\", whole numbers with a < b";
  return "";
}

}  // namespace

std::string_view KindName(MissionKind kind) {
  return kind == MissionKind::Mission ? "mission" : "challenge";
}

std::string RecordProblem(MissionKind kind, std::string_view record) {
  if (record.empty()) return "empty";
  if (record.size() > kRecordBytes) return "longer than " + std::to_string(kRecordBytes) + " bytes";
  if (!IsCleanText(record)) return "holds a control character or is not UTF-8";
  const auto fields = Split(record, ';');
  return kind == MissionKind::Mission ? MissionProblem(fields) : ChallengeProblem(fields);
}

}  // namespace score
