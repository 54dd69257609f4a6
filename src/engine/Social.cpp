/*
 * Owns the one social network the game talks through, with a fallback that fills the place until
 * another is set. The fallback never answers inside a call: Init and Refuse queue their replies in
 * pending_, and Poll runs them, so without Poll no callback ever fires.
 */
#include "engine/Social.h"

#include <utility>

namespace engine {
namespace {

// Until a real back end is set: initializes, never logs in, and every call fails at the next
// Poll, so the game keeps its defaults.
class NoSocialNetwork : public SocialNetwork {
 public:
  bool isInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override {
    initialized_ = true;
    if (onInitComplete) pending_.push_back([done = std::move(onInitComplete)] { done(); });
  }
  void ActivateApp() override {}
  void LogInWithReadPermissions(const std::vector<std::string>&, SocialCallback callback) override {
    Refuse(std::move(callback));
  }
  void LogInWithPublishPermissions(const std::vector<std::string>&,
                                   SocialCallback callback) override {
    Refuse(std::move(callback));
  }
  bool isLoggedIn() const override { return false; }
  std::string userId() const override { return {}; }
  void GraphGet(const std::string&, SocialCallback callback) override {
    Refuse(std::move(callback));
  }
  void GraphPost(const std::string&, const std::vector<std::pair<std::string, std::string>>&,
                 SocialCallback callback) override {
    Refuse(std::move(callback));
  }
  std::string graphAddress() const override { return {}; }
  void ShareLink(const ShareContent&, SocialCallback callback) override {
    Refuse(std::move(callback));
  }
  void AppRequest(const AppRequestContent&, SocialCallback callback) override {
    Refuse(std::move(callback));
  }
  void Poll() override {
    // The queue is swapped out before the loop, so a callback that starts another call appends to
    // the fresh pending_ and not to the vector being walked. Its answer then waits for the next
    // Poll.
    for (auto& call : std::exchange(pending_, {})) call();
  }

 private:
  void Refuse(SocialCallback callback) {
    // Calling an empty std::function would throw later, in Poll, so a call without a callback is
    // dropped here.
    if (!callback) return;
    pending_.push_back([callback = std::move(callback)] {
      SocialResult result;
      result.error = "no social network in this build";
      callback(result);
    });
  }
  bool initialized_ = false;
  std::vector<std::function<void()>> pending_;
};

std::unique_ptr<SocialNetwork>& Current() {
  static std::unique_ptr<SocialNetwork> network = std::make_unique<NoSocialNetwork>();
  return network;
}

}  // namespace

SocialNetwork& social() {
  return *Current();
}

void SetSocialNetwork(std::unique_ptr<SocialNetwork> network) {
  // Null brings the fallback back, which keeps the pointer set for social() to dereference. The
  // old network is destroyed here, so a reference taken from social() must not be kept across this
  // call.
  Current() = network ? std::move(network) : std::make_unique<NoSocialNetwork>();
}

}  // namespace engine
