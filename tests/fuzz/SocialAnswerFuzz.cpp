// Bytes as the social network's scores, invite and profile answers through the game's readers:
// no input may crash them, and what they hand on keeps its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/SocialAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (const auto scores = ReadScoresAnswer(bytes, &why)) {
    if (scores->size() > kMaxFriendScores) std::abort();
    for (const FriendScore& entry : *scores) {
      if (entry.id.empty()) std::abort();
      if (FirstWord(entry.name).find(' ') != std::string::npos) std::abort();
    }
  } else if (why.empty()) {
    std::abort();
  }
  why.clear();
  if (const auto ids = ReadInvitedIds(bytes, &why)) {
    for (const std::string& id : *ids)
      if (id.empty() || id.find(',') != std::string::npos) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  if (const auto name = ReadFirstName(bytes, nullptr); name && name->empty()) std::abort();
  return 0;
}
