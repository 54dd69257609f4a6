#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Texture.h"

namespace engine {

// What a social-network call hands back, on the main thread.
struct SocialResult {
  std::string error;       // empty on success; the reason otherwise
  bool cancelled = false;  // the person closed or cancelled the login or dialog
  std::string rawText;     // the answer's text: JSON for graph calls, logins and dialogs
  std::shared_ptr<const Texture> texture;  // a picture answer
};
using SocialCallback = std::function<void(const SocialResult&)>;

struct ShareContent {
  std::string contentAddress;
  std::string title;
  std::string description;
  std::string pictureAddress;
};

struct AppRequestContent {
  std::string message;
  std::string title;
  std::string data;
  int maxRecipients = 100;
};

// The social network the game talks through. Every call returns at once; callbacks run from
// Poll, on the main thread, never from inside the call that started them.
class SocialNetwork {
 public:
  virtual ~SocialNetwork() = default;

  virtual bool isInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;

  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        SocialCallback callback) = 0;
  virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                           SocialCallback callback) = 0;
  virtual bool isLoggedIn() const = 0;
  virtual std::string userId() const = 0;  // "" when logged out
  // A test user stands in for the person at the browser and approves every login, so the
  // game logs in at start-up (tests and demos).
  virtual bool approvesLoginsItself() const { return false; }

  // query is relative to the graph address and starts with '/': "/me?fields=first_name".
  virtual void GraphGet(const std::string& query, SocialCallback callback) = 0;
  virtual void GraphPost(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& fields,
                         SocialCallback callback) = 0;
  // The graph address ending in '/', which public picture addresses are built on.
  virtual std::string graphAddress() const = 0;

  virtual void ShareLink(const ShareContent& content, SocialCallback callback) = 0;
  // An empty callback sends the request and ignores its answer.
  virtual void AppRequest(const AppRequestContent& content, SocialCallback callback) = 0;

  // Delivers what has finished; called once a frame by the executable's loop.
  virtual void Poll() {}
  // Waits up to maxMs while a login or dialog waits for the browser; returns at once otherwise.
  // Headless runs outpace the clock and would otherwise give up on the person.
  virtual void WaitForAnswers(int /*maxMs*/) {}
};

// The game's social network; one that is never logged in when none was set.
SocialNetwork& social();
void SetSocialNetwork(std::unique_ptr<SocialNetwork> network);

}  // namespace engine
