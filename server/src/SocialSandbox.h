#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SocialRequest.h"
#include "SocialSeed.h"
#include "SocialStore.h"

namespace score {

struct SocialConfig {
  std::string usersPath;   // the seed file
  std::string dbPath;      // the sandbox's own SQLite file
  bool testLogins = true;  // a login flow naming test_user=LOGIN is approved at once
};

struct SocialAnswer {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// How long what the sandbox hands out lives, in seconds.
inline constexpr long long kCodeSeconds = 60;
inline constexpr long long kTokenSeconds = 5184000;
inline constexpr long long kSessionSeconds = 24 * 3600;

// The local stand-in for a social network: its graph requests, the login flow's code exchange
// and the dialog pages a person sees in a browser, for the seeded test users.
class SocialSandbox {
 public:
  // Reads the seed and opens the state; nothing, with the reason, when either fails.
  static std::unique_ptr<SocialSandbox> Open(const SocialConfig& config, std::string* error);

  SocialAnswer Handle(const SocialRaw& raw);
  const SocialSeed& seed() const { return seed_; }

 private:
  SocialSandbox(SocialSeed seed, std::unique_ptr<SocialStore> store, bool testLogins)
      : seed_(std::move(seed)), store_(std::move(store)), testLogins_(testLogins) {}

  // The graph (SocialGraph.cpp).
  SocialAnswer Graph(const SocialRequest& request);
  SocialAnswer Exchange(const SocialRequest& request);
  SocialAnswer Picture(const std::string& id);
  SocialAnswer Profile(const SocialRequest& request, const SocialUser& me);
  SocialAnswer Permissions(const SocialUser& me);
  SocialAnswer PostScore(const SocialRequest& request, const SocialUser& me);
  SocialAnswer UserScores(const std::string& id, const SocialUser& me);
  SocialAnswer AppScores(const SocialRequest& request, const SocialUser& me);
  const SocialUser* TokenUser(const SocialRequest& request, SocialAnswer* refusal);

  // The dialogs (SocialDialogs.cpp).
  struct Session {
    std::string secret;
    const SocialUser* user = nullptr;
    bool fresh = false;  // made by this request: its cookie goes with the answer
  };
  SocialAnswer Dialog(const SocialRequest& request);
  SocialAnswer LoginDialog(const SocialRequest& request);
  SocialAnswer ShareDialog(const SocialRequest& request);
  SocialAnswer InviteDialog(const SocialRequest& request);
  std::optional<Session> OpenSession(const SocialRequest& request, bool mayCreate);
  // What every dialog does first: the session, the login page, and for a POST the form
  // token's check, a login, a switch of user and Cancel. Nothing when the dialog's own page
  // or action comes next, with session's user set.
  std::optional<SocialAnswer> SessionStep(const SocialRequest& request, Session& session,
                                          const std::string& cancelLocation);
  SocialAnswer Page(const Session& session, std::string html, int status = 200) const;
  std::string FormToken(const Session& session) const;
  std::optional<std::string> NewCode(const SocialUser& user, const std::string& redirectUri,
                                     const std::string& challenge);

  SocialSeed seed_;
  std::unique_ptr<SocialStore> store_;
  bool testLogins_;
  std::mutex picturesMutex_;
  std::map<std::string, std::string> pictures_;  // by user id, drawn once
};

// Answers of both kinds.
SocialAnswer GraphError(int status, int code, const std::string& message);
SocialAnswer ErrorAnswer(int status, const std::string& message);
SocialAnswer Redirect(const std::string& location, int status = 302);

}  // namespace score
