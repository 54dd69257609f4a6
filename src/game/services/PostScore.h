#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using FormFields = std::vector<std::pair<std::string, std::string>>;

// The value of "table" in every score request: the game's table at the service.
inline constexpr const char* kScoreTable = "useTrambolt";

// The saved country code, "Null" when none is saved.
std::string SavedCountryCode();

// The record post's form, field by field in the order the service reads them.
FormFields PostScoreForm(const std::string& deviceId, const std::string& countryCode);

// Only exactly "Done" acknowledges a post: not "Done ", not "done".
bool PostAccepted(std::string_view answer);

// The post's answer: acknowledged, the race counters start again; otherwise they stay and
// travel with the next post.
void ApplyPostAnswer(std::string_view answer, bool& statusPost);
