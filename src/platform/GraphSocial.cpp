/*
 * Runs the session side of the social network: restoring a kept login, sending graph requests and
 * handing results back. Requests are queued by Await with a follow-up, and results by Deliver as
 * closures. Poll drives both: it runs the follow-ups of finished requests, then the queued
 * closures, so callers are told from Poll and not from inside the call they made. Init holds its
 * callbacks until a kept login has been checked. Code that needs answers must therefore keep
 * calling Poll; WaitForAnswers only waits until there may be something for it to do.
 */
#include "platform/GraphSocial.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"

namespace platform {

namespace {

constexpr int kWaitSliceMs = 5;

// The body comes from text() on success and from failedAnswer() otherwise, so ReadGraphAnswer can
// still quote the error JSON of a refused request.
GraphReply ReplyOf(const engine::HttpRequest& request) {
  GraphReply reply;
  reply.transportError = request.error();
  reply.status = request.status();
  reply.body = request.error().empty() ? request.text() : request.failedAnswer();
  reply.picture = request.texture();
  return reply;
}

// A graph path the game built: printable, no spaces, nothing that leaves the address.
bool PlainGraphPath(const std::string& path) {
  // A '?' passes, so a query such as "me?fields=id" is accepted, while '#' is refused because a
  // fragment is not sent to a server.
  if (path.empty() || path.size() > 2048 || path.find("..") != std::string::npos) return false;
  return std::all_of(path.begin(), path.end(),
                     [](unsigned char c) { return c > ' ' && c < 0x7f && c != '#'; });
}

// Drops one leading slash because graphAddress already ends in '/': "/me/friends" becomes
// "me/friends".
std::string Relative(const std::string& query) {
  return !query.empty() && query.front() == '/' ? query.substr(1) : query;
}

}  // namespace

const char* FlowKindName(GraphSocial::FlowKind kind) {
  switch (kind) {
    case GraphSocial::FlowKind::kLogin:
      return "login";
    case GraphSocial::FlowKind::kPublishLogin:
      return "publishLogin";
    case GraphSocial::FlowKind::kShare:
      return "share";
    case GraphSocial::FlowKind::kAppRequest:
      return "appRequest";
  }
  // Reached only by a value without a case above; a new kind needs its own case or Describe lists
  // it as an empty string.
  return "";
}

GraphSocial::GraphSocial(GraphSocialSettings settings, std::unique_ptr<engine::HttpClient> http,
                         Opener openInBrowser, Clock now)
    : settings_(std::move(settings)),
      http_(std::move(http)),
      open_(std::move(openInBrowser)),
      now_(std::move(now)) {}

GraphSocial::~GraphSocial() = default;

// For a test user the keyring is dropped, keyring_ stays null and Init finishes without any
// lookup. It must come before Init, which is where the lookup happens.
void GraphSocial::KeepLoginsIn(std::unique_ptr<TokenKeyring> keyring) {
  if (!approvesLoginsItself()) keyring_ = std::move(keyring);
}

// Callbacks are queued even when initialization is already done, so a repeated Init is answered
// too. The keyring is read only before the first completion and while logged out; otherwise
// FinishInit runs at once.
void GraphSocial::Init(std::function<void()> onInitComplete) {
  if (onInitComplete) initWaiting_.push_back(std::move(onInitComplete));
  if (restoring_) return;  // told with the first, once the check is done
  std::optional<KeptLogin> kept;
  if (keyring_ && !initialized_ && !isLoggedIn())
    kept = keyring_->Lookup(settings_.appId, settings_.graphAddress);
  if (kept) {
    restoring_ = true;
    RestoreLogin(std::move(*kept));
  } else {
    FinishInit();
  }
}

void GraphSocial::FinishInit() {
  initialized_ = true;
  restoring_ = false;
  // Emptying the list while moving it into deliveries_ makes each callback run once, in the
  // delivery step of Poll.
  for (auto& told : std::exchange(initWaiting_, {})) deliveries_.push_back(std::move(told));
}

// A refusal from the network (a bad or expired token, another person's id) forgets the kept
// login; no answer at all keeps it for the next run.
void GraphSocial::RestoreLogin(KeptLogin kept) {
  // Sent as a separate statement because the next one moves kept into the follow-up; within a
  // single call the order of reading the token and moving it would be unspecified.
  auto check = http_->GetWith(settings_.graphAddress + "me?fields=id", Bearer(kept.token));
  Await(std::move(check), [this, kept = std::move(kept)](const engine::HttpRequest& me) mutable {
    if (isLoggedIn()) return FinishInit();  // a login of this run came first
    std::string why;
    // With a transport or status error the body is not read, and why stays empty; the warning
    // below then shows the request's own error.
    const auto id = me.error().empty() ? ReadUserId(me.text(), &why) : std::nullopt;
    if (id && *id == kept.userId) {
      token_ = std::move(kept.token);
      userId_ = *id;
      engine::Log::Info("social: the last run's login as user ", userId_, " holds");
    } else if ((me.status() >= 400 && me.status() < 500) || id) {
      engine::Log::Info("social: the network no longer takes the last run's login");
      keyring_->Clear(settings_.appId, settings_.graphAddress);
    } else {
      engine::Log::Warning("social: the last run's login could not be checked (",
                           me.error().empty() ? why : me.error(), "); logged out for now");
    }
    FinishInit();
  });
}

// While logged out the token is empty and the request goes out without an Authorization header.
engine::HttpCallOptions GraphSocial::Bearer(const std::string& token) const {
  engine::HttpCallOptions options;
  if (!token.empty()) options.headers.emplace_back("Authorization", "Bearer " + token);
  return options;
}

void GraphSocial::Await(std::shared_ptr<engine::HttpRequest> request,
                        std::function<void(const engine::HttpRequest&)> then) {
  pending_.push_back({std::move(request), std::move(then)});
}

// The result is stored in the closure, so it outlives the caller's copy. Without a callback the
// result is discarded.
void GraphSocial::Deliver(engine::SocialCallback callback, engine::SocialResult result) {
  if (!callback) return;
  deliveries_.push_back(
      [callback = std::move(callback), result = std::move(result)] { callback(result); });
}

// A refused path also answers through Deliver, so the caller sees the same timing as for a real
// request. The token is read when the request is made, so a later login does not affect one
// already in flight.
void GraphSocial::GraphGet(const std::string& query, engine::SocialCallback callback) {
  const std::string path = Relative(query);
  if (!PlainGraphPath(path)) {
    engine::SocialResult refused;
    refused.error = "not a graph path";
    Deliver(std::move(callback), std::move(refused));
    return;
  }
  Await(http_->GetWith(settings_.graphAddress + path, Bearer(token_)),
        [this, callback = std::move(callback)](const engine::HttpRequest& done) mutable {
          Deliver(std::move(callback), ReadGraphAnswer(ReplyOf(done)));
        });
}

void GraphSocial::GraphPost(const std::string& path,
                            const std::vector<std::pair<std::string, std::string>>& fields,
                            engine::SocialCallback callback) {
  const std::string relative = Relative(path);
  if (!PlainGraphPath(relative)) {
    engine::SocialResult refused;
    refused.error = "not a graph path";
    Deliver(std::move(callback), std::move(refused));
    return;
  }
  Await(http_->PostFormWith(settings_.graphAddress + relative, fields, Bearer(token_)),
        [this, callback = std::move(callback)](const engine::HttpRequest& done) mutable {
          Deliver(std::move(callback), ReadGraphAnswer(ReplyOf(done)));
        });
}

// The order matters: redirects and finished requests come first, then expiry, and deliveries last,
// so a result produced in this round is told in this round.
void GraphSocial::Poll() {
  http_->Poll();
  listener_.Serve([this](const LoopbackRequest& request) { return Answer(request); });
  // A finished request's follow-up may start others: they wait for the next round.
  std::vector<Pending> running = std::move(pending_);
  // A moved-from vector has unspecified contents, so it is cleared before follow-ups and
  // unfinished requests are put into it.
  pending_.clear();
  for (Pending& call : running) {
    if (call.request->isDone()) {
      call.then(*call.request);
    } else {
      pending_.push_back(std::move(call));
    }
  }
  EndExpiredFlows();
  CloseListenerWhenIdle();
  // The list is taken out first because a callback may call GraphGet or Init again, which can
  // append to deliveries_ and would invalidate the loop. What it adds runs in the next Poll.
  for (auto& deliver : std::exchange(deliveries_, {})) deliver();
}

// Runs no callbacks itself. It returns early when deliveries are queued, when neither a listener
// nor a request is left to wait for, when the listener reports something, or when a request is
// done. With both being watched, one turn asks for up to 5 ms on each.
void GraphSocial::WaitForAnswers(int maxMs) {
  if (!deliveries_.empty()) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  // The listener and the requests in flight are watched in turn, a few milliseconds each.
  while (std::chrono::steady_clock::now() < until) {
    if (!listener_.isOpen() && pending_.empty()) return;
    if (listener_.Wait(kWaitSliceMs)) return;
    if (!pending_.empty()) {
      if (std::any_of(pending_.begin(), pending_.end(),
                      [](const Pending& call) { return call.request->isDone(); }))
        return;
      http_->WaitForAnswers(kWaitSliceMs);
      http_->Poll();
    }
  }
}

nlohmann::json GraphSocial::Describe() const {
  nlohmann::json waiting = nlohmann::json::array();
  for (const Flow& flow : flows_) waiting.push_back(FlowKindName(flow.kind));
  return {{"graphAddress", settings_.graphAddress},
          {"dialogAddress", settings_.dialogAddress},
          {"appId", settings_.appId},
          {"loggedIn", isLoggedIn()},
          {"userId", userId()},
          {"approvesLoginsItself", approvesLoginsItself()},
          {"flowsWaiting", waiting}};
}

}  // namespace platform
