#pragma once

#include <string>
#include <string_view>

namespace score {

// One line to stderr, whole, even when several threads log at once.
void LogLine(std::string_view line);

// A store URL fit for a log: a password in it (user:password@ or password=...) is hidden.
std::string RedactUrl(std::string_view url);

}  // namespace score
