#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Http.h"
#include "engine/Social.h"
#include "platform/GraphSocialAnswers.h"
#include "platform/GraphSocialListener.h"
#include "platform/TokenKeyring.h"

namespace platform {

struct GraphSocialSettings {
  std::string graphAddress;   // ends in '/'
  std::string dialogAddress;  // ends in '/'
  std::string appId;
  // When set, this test user approves every login, with no browser.
  std::string testUser;
  // A login or dialog nobody answers ends cancelled after this long.
  std::chrono::milliseconds flowTimeout = std::chrono::minutes(10);
};

// The desktop back end of the social network: graph requests over HTTP with a bearer token,
// logins as desktop applications do them (the browser opens the network's login page and its
// redirect comes back to a loopback listener, with PKCE), and the share and app-request dialogs
// the same way. The token lives in memory, and in the keyring when one is given: Init then
// restores the last run's login once the network still takes it. Everything runs on the main
// thread, from Poll.
class GraphSocial : public engine::SocialNetwork {
 public:
  // Opens a page in the browser; false when there is none to open it.
  using Opener = std::function<bool(const std::string&)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  GraphSocial(GraphSocialSettings settings, std::unique_ptr<engine::HttpClient> http,
              Opener openInBrowser, Clock now = std::chrono::steady_clock::now);
  ~GraphSocial() override;

  // Keeps logins across runs there. Never for a test user's runs: they log in by themselves
  // and must not touch a person's keyring. Before Init.
  void KeepLoginsIn(std::unique_ptr<TokenKeyring> keyring);

  bool isInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override {}

  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                engine::SocialCallback callback) override;
  void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                   engine::SocialCallback callback) override;
  bool isLoggedIn() const override { return !token_.empty(); }
  std::string userId() const override { return token_.empty() ? std::string() : userId_; }
  bool approvesLoginsItself() const override { return !settings_.testUser.empty(); }

  void GraphGet(const std::string& query, engine::SocialCallback callback) override;
  void GraphPost(const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& fields,
                 engine::SocialCallback callback) override;
  std::string graphAddress() const override { return settings_.graphAddress; }

  void ShareLink(const engine::ShareContent& content, engine::SocialCallback callback) override;
  void AppRequest(const engine::AppRequestContent& content,
                  engine::SocialCallback callback) override;

  void Poll() override;
  void WaitForAnswers(int maxMs) override;

  // Where it points and where it stands, for --dump-state (never the token).
  nlohmann::json Describe() const;
  // The listener's port while a flow waits, else 0.
  int listenerPort() const { return listener_.port(); }

  enum class FlowKind { kLogin, kPublishLogin, kShare, kAppRequest };

 private:
  struct Flow {
    FlowKind kind = FlowKind::kLogin;
    std::string id;        // the last part of its redirect path: random, so only its page finds it
    std::string state;     // logins: echoed by the dialog
    std::string verifier;  // logins: the PKCE secret
    std::string redirectUri;
    std::vector<std::string> scope;
    engine::SocialCallback callback;
    std::chrono::steady_clock::time_point started;
  };
  struct Pending {
    std::shared_ptr<engine::HttpRequest> request;
    std::function<void(const engine::HttpRequest&)> then;
  };

  void StartLogin(FlowKind kind, const std::vector<std::string>& permissions,
                  engine::SocialCallback callback);
  // Makes a flow of that kind waiting for the browser, ending an older one of the kind; null,
  // with the callback told, when no listener could be opened.
  Flow* BeginFlow(FlowKind kind, engine::SocialCallback& callback);
  void ApproveAsTestUser(const std::string& flowId, const std::string& dialog);
  // Opens the flow's page; a page no browser can show ends the flow at once.
  void OpenPage(const std::string& flowId, const std::string& page);
  LoopbackReply Answer(const LoopbackRequest& request);
  void FinishLogin(Flow flow, const std::string& code);
  // Takes the kept login back if the network still knows its token as that person's.
  void RestoreLogin(KeptLogin kept);
  void FinishInit();
  void EndExpiredFlows();
  void CloseListenerWhenIdle();

  std::string RedirectUri(const Flow& flow) const;
  engine::HttpCallOptions Bearer(const std::string& token) const;
  void Await(std::shared_ptr<engine::HttpRequest> request,
             std::function<void(const engine::HttpRequest&)> then);
  void Deliver(engine::SocialCallback callback, engine::SocialResult result);

  GraphSocialSettings settings_;
  std::unique_ptr<engine::HttpClient> http_;
  Opener open_;
  Clock now_;
  bool initialized_ = false;
  bool restoring_ = false;  // Init waits for the network to take the kept login
  std::vector<std::function<void()>> initWaiting_;
  std::string token_;  // never logged or shown; written only to the keyring
  std::string userId_;
  std::unique_ptr<TokenKeyring> keyring_;
  LoopbackListener listener_;
  std::vector<Flow> flows_;  // waiting for the browser
  std::vector<Pending> pending_;
  std::vector<std::function<void()>> deliveries_;
};

const char* FlowKindName(GraphSocial::FlowKind kind);

}  // namespace platform
