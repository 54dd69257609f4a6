#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records the missions service sends, read once here for the dialogs and the hub alike.
// A mission is "a;b;kind;count;rewardKind;amount"; a challenge is "a;b;WORD;rewardKind;low,high".
// The first two fields are the service's own. Numbers are whole and unsigned (at most nine
// digits); anything else, an index outside the published lists or a word that is not 1 to 12
// capitals A-Z makes the record malformed.
struct MissionRecord {
  int kind = 0;        // index into Modules::listMissions
  int count = 0;       // pickups to collect in one run, at least 1
  int rewardKind = 0;  // index into Modules::listIconBonus
  int rewardAmount = 0;
};

struct ChallengeRecord {
  std::vector<std::string> letters;  // the word, one letter each
  int rewardKind = 0;
  int rewardLow = 0;  // the amount is drawn from low up to, not including, high
  int rewardHigh = 1;
};

inline constexpr std::size_t kMaxChallengeLetters = 12;

// kinds and rewardKinds: how many mission kinds and reward icons there are.
std::optional<MissionRecord> ParseMissionRecord(std::string_view text, std::size_t kinds,
                                                std::size_t rewardKinds);
std::optional<ChallengeRecord> ParseChallengeRecord(std::string_view text, std::size_t rewardKinds);

// The same against the lists the hub holds now.
std::optional<MissionRecord> ParseMissionRecord(std::string_view text);
std::optional<ChallengeRecord> ParseChallengeRecord(std::string_view text);
