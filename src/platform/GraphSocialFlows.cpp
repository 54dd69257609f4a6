// The logins and dialogs: each opens a page of the network in the browser and waits for the
// page's redirect to come back to the loopback listener.
#include <algorithm>

#include "engine/Log.h"
#include "platform/GraphSocial.h"
#include "platform/GraphSocialPkce.h"
#include "platform/PercentEncode.h"

namespace platform {

namespace {

// RandomToken writes 4 characters for 3 bytes, so 12 bytes become an id of 16 characters and 16
// bytes a state of 22.
constexpr std::size_t kFlowIdBytes = 12;
constexpr std::size_t kStateBytes = 16;
constexpr std::size_t kVerifierBytes = 32;  // 43 characters, the shortest PKCE allows

// Permission names as the network spells them; anything else is left out of the scope.
bool PermissionName(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
  });
}

// The separator goes before each word once something has been written, so {"a", "b"} gives "a,b"
// and an empty list gives "".
std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : ",") + word;
  return out;
}

engine::SocialResult Failure(std::string why) {
  engine::SocialResult result;
  result.error = std::move(why);
  return result;
}

// Only the values are percent-encoded. Field names go in as they stand, so they must be plain
// words, as the literals passed in here are.
std::string Query(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields)
    out += (out.empty() ? "" : "&") + name + "=" + PercentEncode(value);
  return out;
}

}  // namespace

std::string GraphSocial::RedirectUri(const Flow& flow) const {
  return "http://127.0.0.1:" + std::to_string(listener_.port()) + "/" + FlowKindName(flow.kind) +
         "/" + flow.id;
}

// At most one flow of a kind waits at a time: an older one of the same kind is cancelled before
// the new one starts. On failure the callback has already been handed its error, so a caller that
// gets nullptr just returns. The pointer returned points into flows_ and is good only until that
// list changes.
GraphSocial::Flow* GraphSocial::BeginFlow(FlowKind kind, engine::SocialCallback& callback) {
  for (auto it = flows_.begin(); it != flows_.end();) {
    if (it->kind != kind) {
      ++it;
      continue;
    }
    engine::Log::Info("social: a new ", FlowKindName(kind), " replaces the one still waiting");
    Deliver(std::move(it->callback), Cancelled());
    // erase returns the next element, so the iterator moves on only in the branch above that keeps
    // the flow.
    it = flows_.erase(it);
  }
  // The listener opens before the flow is built because the redirect address needs its port. If it
  // is already open for a flow of another kind, it keeps that port.
  std::string why;
  if (!listener_.Open(&why)) {
    engine::Log::Warning("social: ", FlowKindName(kind), " not started: ", why);
    Deliver(std::move(callback), Failure(why));
    return nullptr;
  }
  Flow flow;
  flow.kind = kind;
  flow.id = RandomToken(kFlowIdBytes);
  flow.state = RandomToken(kStateBytes);
  flow.verifier = RandomToken(kVerifierBytes);
  // RandomToken returns "" when the generator fails. A login with an empty state or verifier could
  // not be told from a false one, so nothing is started.
  if (flow.id.empty() || flow.state.empty() || flow.verifier.empty()) {
    Deliver(std::move(callback), Failure("no random bytes for the login"));
    return nullptr;
  }
  flow.callback = std::move(callback);
  flow.started = now_();
  // Kept as a string because the dialog, the code exchange and the match in Answer must all use
  // the same address.
  flow.redirectUri = RedirectUri(flow);
  flows_.push_back(std::move(flow));
  return &flows_.back();
}

void GraphSocial::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           engine::SocialCallback callback) {
  StartLogin(FlowKind::kLogin, permissions, std::move(callback));
}

void GraphSocial::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                              engine::SocialCallback callback) {
  StartLogin(FlowKind::kPublishLogin, permissions, std::move(callback));
}

// Sends the browser to the OAuth dialog and leaves the flow waiting in flows_. The answer comes
// later through Answer, or the flow ends by timeout, by replacement or because the page could not
// be opened.
void GraphSocial::StartLogin(FlowKind kind, const std::vector<std::string>& permissions,
                             engine::SocialCallback callback) {
  Flow* flow = BeginFlow(kind, callback);
  if (!flow) return;
  // Names that fail PermissionName are dropped without an error. The ones kept form the scope of
  // the dialog and later the "granted" list of the result.
  for (const std::string& permission : permissions) {
    if (PermissionName(permission)) flow->scope.push_back(permission);
  }
  // Only the hash of the verifier goes through the browser. The verifier itself stays in the flow
  // until FinishLogin sends it with the code, which shows that both requests come from the same
  // game.
  const std::string dialog = settings_.dialogAddress + "dialog/oauth?" +
                             Query({{"client_id", settings_.appId},
                                    {"redirect_uri", flow->redirectUri},
                                    {"state", flow->state},
                                    {"response_type", "code"},
                                    {"scope", Joined(flow->scope)},
                                    {"code_challenge", PkceChallenge(flow->verifier)},
                                    {"code_challenge_method", "S256"}});
  engine::Log::Info("social: a ", FlowKindName(kind), " waits for the browser");
  if (approvesLoginsItself()) {
    ApproveAsTestUser(flow->id, dialog);
  } else {
    OpenPage(flow->id, dialog);
  }
}

// When there is no opener, or it reports false, the flow ends here with an error rather than
// waiting for a redirect that cannot come.
void GraphSocial::OpenPage(const std::string& flowId, const std::string& page) {
  if (open_ && open_(page)) return;
  const auto flow =
      std::find_if(flows_.begin(), flows_.end(), [&](const Flow& f) { return f.id == flowId; });
  if (flow == flows_.end()) return;
  // The callback is moved out before the erase, which destroys the flow. Callers pass the flow's
  // own id as flowId, so that reference must not be read after the erase either.
  Deliver(std::move(flow->callback), Failure("no browser to open the page"));
  flows_.erase(flow);
}

// The sandbox approves a named test user at once with a redirect; the game then delivers that
// redirect to its own listener, as the browser would.
void GraphSocial::ApproveAsTestUser(const std::string& flowId, const std::string& dialog) {
  engine::HttpCallOptions noFollow;
  // The redirect is the answer wanted here. Following it inside the client would skip the check of
  // its address below.
  noFollow.followRedirects = false;
  // The dialog address already has a query, so the extra field is joined with '&'.
  const std::string address = dialog + "&test_user=" + PercentEncode(settings_.testUser);
  // The id is captured by value and the flow looked up again, because the flow may have left
  // flows_ before the answer arrives.
  Await(http_->GetWith(address, noFollow), [this, flowId](const engine::HttpRequest& done) {
    const auto flow =
        std::find_if(flows_.begin(), flows_.end(), [&](const Flow& f) { return f.id == flowId; });
    if (flow == flows_.end()) return;  // replaced or ended meanwhile
    const std::string& location = done.location();
    // rfind with position 0 tests for a prefix. The added '?' makes the path end there, so a flow
    // at ".../abc" does not accept a redirect to ".../abcd?code=1".
    const bool ours = location.rfind(flow->redirectUri + "?", 0) == 0;
    // Approval must be a 3xx status and point at this flow's own address. Otherwise the login
    // fails at once, with the transport error if there is one, else with a text such as "HTTP
    // 403".
    if (done.status() < 300 || done.status() > 399 || !ours) {
      const std::string why =
          "the test user's approval was refused (" +
          (done.error().empty() ? "HTTP " + std::to_string(done.status()) : done.error()) + ")";
      engine::Log::Warning("social: ", why);
      Deliver(std::move(flow->callback), Failure(why));
      flows_.erase(flow);
      return;
    }
    // The flow is not ended here: Answer ends it when this request reaches the listener. If the
    // request fails, that is only logged and the flow stays until EndExpiredFlows cancels it.
    Await(http_->GetWith(location, {}), [](const engine::HttpRequest& back) {
      if (!back.error().empty())
        engine::Log::Warning("social: the approval did not reach the listener: ", back.error());
    });
  });
}

// Handles one request that reached the listener. The path, with its random id, selects the flow;
// the query carries the network's answer. An unknown path or an unreadable query leaves every flow
// as it was.
LoopbackReply GraphSocial::Answer(const LoopbackRequest& request) {
  const auto flow = std::find_if(flows_.begin(), flows_.end(), [&](const Flow& f) {
    return f.redirectUri == "http://127.0.0.1:" + std::to_string(listener_.port()) + request.path;
  });
  if (flow == flows_.end()) return ErrorPage(404, "Nothing waits for this answer.");
  const auto fields = ParseQuery(request.query);
  if (!fields) return ErrorPage(400, "This answer cannot be read.");
  // Dialogs have no second step, so whatever the redirect says, success, cancel or error, is
  // delivered and ends the flow.
  if (flow->kind == FlowKind::kShare || flow->kind == FlowKind::kAppRequest) {
    engine::SocialResult result = flow->kind == FlowKind::kShare ? ReadShareRedirect(*fields)
                                                                 : ReadAppRequestRedirect(*fields);
    engine::Log::Info("social: the ", FlowKindName(flow->kind), " dialog answered",
                      result.cancelled ? " (cancelled)" : "",
                      result.error.empty() ? "" : ": " + result.error);
    Deliver(std::move(flow->callback), std::move(result));
    flows_.erase(flow);
    return BackToGamePage();
  }
  // The state is compared before the cancel and error fields are looked at, so a redirect without
  // the right state cannot end the login, not even as a cancellation.
  const LoginRedirect redirect = ReadLoginRedirect(*fields);
  // Another page's redirect, or a forged one: the login keeps waiting for its own.
  if (redirect.state != flow->state) {
    engine::Log::Warning("social: a login answer with a state not ours was refused");
    return ErrorPage(400, "This answer does not belong to the login the game started.");
  }
  // The flow is taken out of the list before its outcome is handled, so a reload of the same
  // redirect finds no flow and gets the 404 page.
  Flow finished = std::move(*flow);
  flows_.erase(flow);
  if (redirect.cancelled) {
    engine::Log::Info("social: the login was cancelled");
    Deliver(std::move(finished.callback), Cancelled());
  } else if (!redirect.error.empty()) {
    engine::Log::Warning("social: ", redirect.error);
    Deliver(std::move(finished.callback), Failure(redirect.error));
  } else {
    FinishLogin(std::move(finished), redirect.code);
  }
  // The browser shows the same page for success, cancel and failure; the difference reaches the
  // game only through the callback.
  return BackToGamePage();
}

// The code is exchanged for a token, and the token proven with the person's id, before the
// login is reported.
void GraphSocial::FinishLogin(Flow flow, const std::string& code) {
  // The flow is no longer in flows_, so BeginFlow and EndExpiredFlows do not see it. The two
  // nested callbacks share it and keep it alive until the result is delivered.
  auto shared = std::make_shared<Flow>(std::move(flow));
  // OAuth wants the redirect address of the dialog repeated here unchanged, and the verifier must
  // hash to the challenge sent there.
  const std::vector<std::pair<std::string, std::string>> exchange = {
      {"client_id", settings_.appId},
      {"redirect_uri", shared->redirectUri},
      {"code", code},
      {"code_verifier", shared->verifier}};
  Await(http_->PostFormWith(settings_.graphAddress + "oauth/access_token", exchange, {}),
        [this, shared](const engine::HttpRequest& done) {
          std::string why;
          const engine::SocialResult answer =
              ReadGraphAnswer({done.error(), done.status(),
                               done.error().empty() ? done.text() : done.failedAnswer(), nullptr});
          const auto token =
              answer.error.empty() ? ReadAccessToken(answer.rawText, &why) : std::nullopt;
          if (!token) {
            // The reason comes from the network's answer when that was an error, otherwise from
            // ReadAccessToken, which could not find a token in it.
            why = "the code exchange failed: " + (answer.error.empty() ? why : answer.error);
            engine::Log::Warning("social: ", why);
            Deliver(std::move(shared->callback), Failure(why));
            return;
          }
          Await(http_->GetWith(settings_.graphAddress + "me?fields=id", Bearer(*token)),
                [this, shared, token = *token](const engine::HttpRequest& me) {
                  std::string whyNot;
                  const auto id =
                      me.error().empty() ? ReadUserId(me.text(), &whyNot) : std::nullopt;
                  if (!id) {
                    whyNot = "the new login could not read its id: " +
                             (me.error().empty() ? whyNot : me.error());
                    engine::Log::Warning("social: ", whyNot);
                    Deliver(std::move(shared->callback), Failure(whyNot));
                    return;
                  }
                  // Token and user id are set together, and only after both requests succeeded, so
                  // a failed login leaves the session held before it untouched.
                  token_ = token;
                  userId_ = *id;
                  engine::Log::Info("social: logged in as user ", userId_);
                  // Without a keyring the login still counts, but it is not stored.
                  if (keyring_)
                    keyring_->Store(settings_.appId, settings_.graphAddress, userId_, token_);
                  engine::SocialResult result;
                  // For a scope of "a" and "b" the text is {"granted":["a","b"]}.
                  result.rawText = nlohmann::json{{"granted", shared->scope}}.dump();
                  Deliver(std::move(shared->callback), std::move(result));
                });
        });
}

// The flow is recognised by the id inside redirect_uri, and Answer reads the outcome from that
// redirect. When BeginFlow returns null it has already reported the failure.
void GraphSocial::ShareLink(const engine::ShareContent& content, engine::SocialCallback callback) {
  Flow* flow = BeginFlow(FlowKind::kShare, callback);
  if (!flow) return;
  engine::Log::Info("social: the share dialog waits for the browser");
  OpenPage(flow->id, settings_.dialogAddress + "dialog/share?" +
                         Query({{"app_id", settings_.appId},
                                {"href", content.contentAddress},
                                {"title", content.title},
                                {"description", content.description},
                                {"picture", content.pictureAddress},
                                {"redirect_uri", flow->redirectUri}}));
}

// Works as ShareLink does, with its own flow kind, so a waiting share dialog and a waiting app
// request do not replace each other.
void GraphSocial::AppRequest(const engine::AppRequestContent& content,
                             engine::SocialCallback callback) {
  Flow* flow = BeginFlow(FlowKind::kAppRequest, callback);
  if (!flow) return;
  engine::Log::Info("social: the app-request dialog waits for the browser");
  OpenPage(flow->id, settings_.dialogAddress + "dialog/apprequests?" +
                         Query({{"app_id", settings_.appId},
                                {"message", content.message},
                                {"title", content.title},
                                {"data", content.data},
                                {"max_recipients", std::to_string(content.maxRecipients)},
                                {"redirect_uri", flow->redirectUri}}));
}

void GraphSocial::EndExpiredFlows() {
  // The time is read once, so all flows are judged against the same instant. A flow whose age
  // equals flowTimeout exactly is already expired.
  const auto now = now_();
  for (auto it = flows_.begin(); it != flows_.end();) {
    if (now - it->started < settings_.flowTimeout) {
      ++it;
      continue;
    }
    engine::Log::Info("social: the ", FlowKindName(it->kind), " was left unanswered; cancelled");
    Deliver(std::move(it->callback), Cancelled());
    it = flows_.erase(it);
  }
}

// The port is part of the redirect address of each waiting flow, so the listener may close only
// when none is left. The next BeginFlow opens it again, at a port newly picked by the system.
void GraphSocial::CloseListenerWhenIdle() {
  if (flows_.empty() && listener_.isOpen()) listener_.Close();
}

}  // namespace platform
