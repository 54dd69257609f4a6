#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What the loopback listener accepts from a browser: one GET with a short head.
struct LoopbackRequestLimits {
  std::size_t maxRequestLine = 4096;
  std::size_t maxHeadBytes = 8192;  // the request line and every header
  std::size_t maxQueryFields = 64;
};

struct LoopbackRequest {
  std::string path;   // "/login/abc", undecoded
  std::string query;  // what follows '?', undecoded
};

// The head read so far: not yet whole, a request, or refused with the status to answer.
struct LoopbackParse {
  enum class Outcome { kIncomplete, kRequest, kRefused };
  Outcome outcome = Outcome::kIncomplete;
  LoopbackRequest request;
  int status = 0;   // for a refusal: 400, 405, 414 or 431
  std::string why;  // for a refusal
};

LoopbackParse ParseLoopbackRequest(std::string_view received,
                                   const LoopbackRequestLimits& limits = {});

using QueryFields = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x%20y" as decoded pairs in their order ('+' is a space); nothing when an escape is
// broken or there are more than maxFields fields.
std::optional<QueryFields> ParseQuery(std::string_view query, std::size_t maxFields = 64);
// The value of the first field of that name; nothing when absent.
std::optional<std::string> QueryValue(const QueryFields& fields, std::string_view name);

}  // namespace platform
