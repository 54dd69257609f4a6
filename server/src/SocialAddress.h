#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace score {

// A dialog's redirect_uri: http://127.0.0.1:PORT/... or http://localhost:PORT/..., printable
// ASCII, no fragment and no user part, at most maxBytes.
bool IsLoopbackRedirect(std::string_view address, size_t maxBytes = 1024);

// An http(s) address (a shared link or its picture): printable ASCII without spaces.
bool IsWebAddress(std::string_view address, size_t maxBytes = 2048);

// The host of an http(s) address, lowercase; empty when it has none.
std::string HostOf(std::string_view address);

// Whether an http(s) address is on this machine (so a page may show it without going out).
bool IsLoopbackAddress(std::string_view address);

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string PercentEncode(std::string_view text);

// The address with the fields added to its query, in order.
std::string WithQuery(const std::string& address,
                      const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace score
