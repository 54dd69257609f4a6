// Bytes from the network through the social sandbox: the HTTP parser with the service's
// limits, the sandbox's one reading of a request, and the whole answer on a sandbox with the
// shipped test users and a state in memory. No input may crash it, and no answer may send a
// browser anywhere but to this machine. The same bytes also go through the seed file reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Request.h"
#include "ServiceRequests.h"
#include "SocialRequest.h"
#include "SocialSandbox.h"
#include "SocialSeed.h"

namespace http = boost::beast::http;

namespace {

score::SocialSandbox& Sandbox() {
  static std::unique_ptr<score::SocialSandbox> sandbox = [] {
    std::string error;
    auto opened = score::SocialSandbox::Open({TRAMBOLT_SOCIAL_SEED, ":memory:", true}, &error);
    if (!opened) std::abort();
    return opened;
  }();
  return *sandbox;
}

std::string_view Field(const http::request<http::string_body>& request, http::field name) {
  const auto it = request.find(name);
  return it == request.end() ? std::string_view() : std::string_view(it->value());
}

// A redirect goes to a loopback address or to one of the sandbox's own dialogs.
void CheckAnswer(const score::SocialAnswer& answer) {
  if (answer.status < 200 || answer.status > 599) std::abort();
  for (const auto& [name, value] : answer.headers) {
    if (name != "Location") continue;
    const bool loopback =
        value.rfind("http://127.0.0.1:", 0) == 0 || value.rfind("http://localhost:", 0) == 0;
    const bool own = value.rfind("/social/dialog/", 0) == 0;
    if (!loopback && !own) std::abort();
    if (value.find_first_of("\r\n") != std::string::npos) std::abort();
  }
}

void ReadRequests(std::string_view bytes) {
  ForEachServiceRequest(bytes, [](const http::request<http::string_body>& request) {
    const score::SocialRaw raw{request.method_string(),
                               request.target(),
                               request.body(),
                               Field(request, http::field::content_type),
                               Field(request, http::field::authorization),
                               Field(request, http::field::cookie)};
    score::SocialRefusal refusal;
    if (const auto read = score::ParseSocialRequest(raw, &refusal)) {
      const score::SocialLimits limits;
      if (read->path.size() > limits.maxSegments || read->bearer.size() > limits.maxTokenBytes ||
          (!read->session.empty() && read->session.size() != 43))
        std::abort();
    }
    if (score::IsSocialTarget(request.target())) CheckAnswer(Sandbox().Handle(raw));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadRequests(bytes);
  // The bytes as a whole seed file, and as a form posted to each dialog.
  std::string error;
  std::vector<std::string> skipped;
  if (const auto seed = score::ParseSocialSeed(bytes, &error, &skipped))
    if (seed->users.empty() || seed->users.size() > score::SeedLimits().maxUsers) std::abort();
  for (const char* target : {"/social/oauth/access_token", "/social/me/scores",
                             "/social/dialog/apprequests?app_id=1000000000001&redirect_uri="
                             "http%3A%2F%2F127.0.0.1%3A9%2F"})
    CheckAnswer(Sandbox().Handle({"POST", target, bytes, "", "", ""}));
  return 0;
}
