/*
 * Opens the sandbox from its seed and database, then turns raw requests into answers. Open builds
 * the object only once the seed is read, the store is open and the seeded scores are in it. Handle
 * parses a request, routes it to Dialog or Graph, and adds the shared headers last, so that
 * refusals carry them too.
 */
#include "SocialSandbox.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "Log.h"
#include "SocialPages.h"

namespace score {

SocialAnswer GraphError(int status, int code, const std::string& message) {
  SocialAnswer answer;
  answer.status = status;
  // If message holds bytes that are not UTF-8, dump would throw by default; the replace handler
  // writes U+FFFD for them instead. The content type stays at SocialAnswer's JSON default.
  answer.body =
      nlohmann::json{{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}}
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer;
}

SocialAnswer ErrorAnswer(int status, const std::string& message) {
  SocialAnswer answer;
  answer.status = status;
  answer.contentType = "text/html; charset=utf-8";
  answer.body = ErrorPage(message);
  return answer;
}

SocialAnswer Redirect(const std::string& location, int status) {
  SocialAnswer answer;
  answer.status = status;
  answer.contentType = "text/plain; charset=utf-8";
  answer.headers.emplace_back("Location", location);
  return answer;
}

std::unique_ptr<SocialSandbox> SocialSandbox::Open(const SocialConfig& config, std::string* error) {
  std::string why;
  auto seed = LoadSocialSeed(config.usersPath, &why);
  if (!seed) {
    if (error) *error = "cannot read the social users: " + why;
    return nullptr;
  }
  // The store comes second because opening it can create the database file; a bad seed returns
  // before that.
  auto store = SocialStore::Open(config.dbPath, &why);
  if (!store) {
    if (error) *error = "cannot open the social database " + config.dbPath + ": " + why;
    return nullptr;
  }
  std::vector<std::pair<std::string, long long>> scores;
  for (const SocialUser& user : seed->users)
    if (user.score) scores.emplace_back(user.id, *user.score);
  if (!store->SeedScores(scores)) {
    if (error) *error = "cannot store the seeded scores in " + config.dbPath;
    return nullptr;
  }
  store->Purge(static_cast<long long>(std::time(nullptr)));
  LogLine("social sandbox: app " + seed->appId + ", " + std::to_string(seed->users.size()) +
          " test users from " + config.usersPath + ", state in " + config.dbPath +
          (config.testLogins ? ", test-user logins on" : ", test-user logins off"));
  // The constructor is private, so std::make_unique cannot reach it. The seed is moved only here,
  // after the log line has read it.
  return std::unique_ptr<SocialSandbox>(
      new SocialSandbox(std::move(*seed), std::move(store), config.testLogins));
}

SocialAnswer SocialSandbox::Handle(const SocialRaw& raw) {
  SocialRefusal refusal;
  const auto request = ParseSocialRequest(raw, &refusal);
  SocialAnswer answer;
  if (!request) {
    answer = refusal.dialog ? ErrorAnswer(refusal.status, refusal.why)
                            : GraphError(refusal.status, refusal.code, refusal.why);
  } else {
    answer = request->dialog() ? Dialog(*request) : Graph(*request);
  }
  // Codes and tokens travel in these answers: no cache keeps them, no referrer carries them.
  answer.headers.emplace_back("Cache-Control", "no-store");
  answer.headers.emplace_back("Referrer-Policy", "no-referrer");
  // A prefix test, because a charset follows the type: "text/html; charset=utf-8" matches, a
  // redirect's text/plain does not.
  if (answer.contentType.rfind("text/html", 0) == 0) {
    // A page loads nothing from elsewhere and posts only here or to the game on this machine.
    answer.headers.emplace_back(
        "Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; "
        "form-action 'self' http://127.0.0.1:* http://localhost:*; frame-ancestors 'none'");
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  }
  return answer;
}

}  // namespace score
