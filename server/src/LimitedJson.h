#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace score {

// The deepest nesting of arrays and objects, counted outside strings; stops once past limit.
int JsonNestingDepth(std::string_view text, int limit);

// Reads an operator's JSON file under a size and a depth limit, before anything walks it: a
// deep value would overflow the stack when it is logged or destroyed. Nothing throws; the
// reason for a refusal goes to error.
template <class Json>
std::optional<Json> ReadLimitedJson(std::string_view text, std::size_t maxBytes, int maxDepth,
                                    std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<Json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
  if (JsonNestingDepth(text, maxDepth) > maxDepth)
    return fail("nested deeper than " + std::to_string(maxDepth) + " levels");
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return fail("not JSON");
  return value;
}

}  // namespace score
