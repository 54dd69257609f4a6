#pragma once

#include <string>
#include <string_view>

namespace score {

// The two kinds of record the game fetches: a mission ("GetMissions.php") and a letter
// challenge ("GetChallenge.php").
enum class MissionKind { Mission, Challenge };

// The longest record sent; the game reads a handful of short fields.
inline constexpr size_t kRecordBytes = 256;

// Why a record is not fit to send, or "" when it is. A mission is 6 fields at ';' (pickup
// kind 0..4, a count of at least 1, reward kind 0..4, an amount); a challenge is 5 (a word of
// 1..12 capitals, reward kind 0..4, an amount range "a,b" with a < b). Fields 0 and 1 are free
// text without control characters.
std::string RecordProblem(MissionKind kind, std::string_view record);

// "mission" or "challenge", as the operator's command and the log name them.
std::string_view KindName(MissionKind kind);

}  // namespace score
