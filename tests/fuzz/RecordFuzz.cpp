// Bytes as the missions service's answer: the game's reading of a mission or challenge record,
// and its escaping for the guarded store. No input may crash them; what the readers keep lies
// within their limits, and every text comes back from the store as it went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/core/RecordText.h"
#include "game/progression/MissionRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto mission = ParseMissionRecord(text, 5, 5)) {
    if (mission->kind < 0 || mission->kind >= 5 || mission->rewardKind < 0 ||
        mission->rewardKind >= 5 || mission->count < 1 || mission->rewardAmount < 0)
      std::abort();
  }
  if (const auto challenge = ParseChallengeRecord(text, 5)) {
    if (challenge->letters.empty() || challenge->letters.size() > kMaxChallengeLetters ||
        challenge->rewardLow >= challenge->rewardHigh || challenge->rewardLow < 0)
      std::abort();
    for (const std::string& letter : challenge->letters)
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') std::abort();
  }
  if (record_text::FromStore(record_text::ForStore(text)) != text) std::abort();
  return 0;
}
