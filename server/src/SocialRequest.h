#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Form.h"

namespace score {

// Where the sandbox lives on the program's port.
inline constexpr std::string_view kSocialPrefix = "/social/";
inline constexpr std::string_view kSessionCookie = "trambolt_social";

// What the sandbox reads of a request, before any of it is looked at.
struct SocialRaw {
  std::string_view method = {};
  std::string_view target = {};
  std::string_view body = {};
  std::string_view contentType = {};
  std::string_view authorization = {};
  std::string_view cookie = {};
};

// The limits of that reading: anything past them is refused, not cut.
struct SocialLimits {
  size_t maxTargetBytes = 4096;
  size_t maxSegments = 4;
  size_t maxSegmentBytes = 64;
  size_t maxCookieBytes = 4096;
  size_t maxTokenBytes = 256;
  FormLimits query{32, 64, 2048};
  // An app request's form has a box per friend.
  FormLimits body{120, 64, 4096};
};

// A request of the sandbox, read.
struct SocialRequest {
  bool post = false;              // POST, else GET
  std::vector<std::string> path;  // the segments after /social/
  std::string rawQuery;           // as it came, for a page's form to post back to
  Form query;                     // the query string, decoded
  Form body;                      // a POST's form, decoded
  std::string bearer;             // from "Authorization: Bearer ..."; empty: none
  std::string session;            // the session cookie; empty: none or malformed
  bool dialog() const { return !path.empty() && path.front() == "dialog"; }
};

// Why a request was refused: the status, the graph error code and a short reason.
struct SocialRefusal {
  int status = 400;
  int code = 100;
  std::string why;
  bool dialog = false;  // answered with a page rather than JSON
};

// Whether the target is the sandbox's at all.
bool IsSocialTarget(std::string_view target);

// The one reading of every request the sandbox serves: method, path, query, form body,
// bearer token and session cookie.
std::optional<SocialRequest> ParseSocialRequest(const SocialRaw& raw, SocialRefusal* refusal,
                                                const SocialLimits& limits = {});

}  // namespace score
