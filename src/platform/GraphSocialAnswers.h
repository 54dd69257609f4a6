#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Social.h"
#include "platform/GraphSocialRequest.h"

namespace platform {

// One finished graph request as the back end saw it.
struct GraphReply {
  std::string transportError;  // empty when an answer with a status arrived
  int status = 0;
  std::string body;  // the answer's text, or the refused answer's for a failed status
  std::shared_ptr<const engine::Texture> picture;
};

// What the game is handed for a graph call: a picture, the JSON text, or an error (transport,
// status or an error object, whose text then stays in rawText).
engine::SocialResult ReadGraphAnswer(const GraphReply& reply);

// The access token of a code exchange's answer; nothing, and why, for anything else.
std::optional<std::string> ReadAccessToken(std::string_view body, std::string* why);
// The "id" of a `me?fields=id` answer: digits only, at most 32.
std::optional<std::string> ReadUserId(std::string_view body, std::string* why);

// The login dialog's answer on the loopback address: a code with its state, a cancel, or an
// error.
struct LoginRedirect {
  std::string code, state;
  bool cancelled = false;
  std::string error;
};
LoginRedirect ReadLoginRedirect(const QueryFields& fields);

// The share and app-request dialogs' answers, as the game is handed them:
// {"postId":"…"} and {"request":"…","to":"a,b,c"}, or cancelled with {"cancelled":true}.
engine::SocialResult ReadShareRedirect(const QueryFields& fields);
engine::SocialResult ReadAppRequestRedirect(const QueryFields& fields);

engine::SocialResult Cancelled();

}  // namespace platform
