#include "engine/UntrustedJson.h"

namespace engine {
namespace {

// The deepest nesting of arrays and objects, counted outside strings; stops past `limit` so
// a hostile text costs no more than one pass.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

void Tell(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
}

}  // namespace

std::optional<nlohmann::json> ParseUntrustedJson(std::string_view text, std::string* why,
                                                 const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    Tell(why, "larger than " + std::to_string(limits.maxBytes) + " bytes");
    return std::nullopt;
  }
  // The parser itself copes with any depth, but destroying a deep value recurses.
  if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
    Tell(why, "nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    return std::nullopt;
  }
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    Tell(why, "not valid JSON");
    return std::nullopt;
  }
  return value;
}

}  // namespace engine
