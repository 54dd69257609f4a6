// What reaches the social back end from outside, through its readers: the first byte picks the
// reader, the rest is the input. A browser's request on the loopback listener and the dialogs'
// redirects it carries; or a graph answer with its status. No input may crash a reader, and
// what a reader hands the game keeps its promised form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/GraphSocialAnswers.h"
#include "platform/GraphSocialRequest.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// A success or a cancel carries JSON the game can read; a failure says why.
void CheckDialogResult(const engine::SocialResult& result) {
  if (!result.error.empty()) return;
  const auto json = nlohmann::json::parse(result.rawText, nullptr, false);
  Check(json.is_object());
  if (result.cancelled) return;
  if (json.contains("to")) {
    for (char c : json["to"].get<std::string>()) Check((c >= '0' && c <= '9') || c == ',');
  } else {
    Check(json["postId"].is_string());
  }
}

void Request(std::string_view bytes) {
  const platform::LoopbackParse parse = platform::ParseLoopbackRequest(bytes);
  if (parse.outcome == platform::LoopbackParse::Outcome::kRefused) Check(parse.status >= 400);
  if (parse.outcome != platform::LoopbackParse::Outcome::kRequest) return;
  Check(!parse.request.path.empty() && parse.request.path.front() == '/');
  const auto fields = platform::ParseQuery(parse.request.query);
  Check(fields.has_value());
  CheckDialogResult(platform::ReadShareRedirect(*fields));
  CheckDialogResult(platform::ReadAppRequestRedirect(*fields));
  const platform::LoginRedirect login = platform::ReadLoginRedirect(*fields);
  Check(login.cancelled || !login.error.empty() || !login.code.empty());
}

void Answer(std::uint8_t status, std::string_view bytes) {
  platform::GraphReply reply;
  reply.status = 150 + status * 2;
  reply.body = std::string(bytes);
  const engine::SocialResult result = platform::ReadGraphAnswer(reply);
  if (result.error.empty()) Check(nlohmann::json::accept(result.rawText));
  std::string why;
  if (const auto token = platform::ReadAccessToken(bytes, &why)) {
    for (unsigned char c : *token) Check(c > ' ' && c < 0x7f);
  }
  if (const auto id = platform::ReadUserId(bytes, &why)) {
    for (char c : *id) Check(c >= '0' && c <= '9');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[0] % 2 == 0) {
    Request(bytes);
  } else {
    Answer(data[1], bytes);
  }
  return 0;
}
