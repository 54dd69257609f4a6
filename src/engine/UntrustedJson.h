#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
  std::size_t maxBytes = 1024 * 1024;
  int maxDepth = 32;
};

// Reads JSON that came from outside. Too large, too deeply nested or malformed text gives
// nothing and the reason in `why`; nothing throws.
std::optional<nlohmann::json> ParseUntrustedJson(std::string_view text, std::string* why = nullptr,
                                                 const JsonLimits& limits = {});

}  // namespace engine
