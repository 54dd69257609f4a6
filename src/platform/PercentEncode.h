#pragma once

#include <string>
#include <string_view>

namespace platform {

// Percent-escapes everything but unreserved characters, for a query or form value.
std::string PercentEncode(std::string_view text);

}  // namespace platform
