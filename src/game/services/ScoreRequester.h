#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Http.h"
#include "game/services/PostScore.h"
#include "game/services/TopList.h"

namespace engine {
class Component;
}

// The score requests of one owner (the ranking page, the opponents' loader): its own
// statusPost, and the request loop that hands each answer over on the main thread.
// The owner's timed calls drive it, so its requests end with the owner.
class ScoreRequester {
 public:
  using Handler = std::function<void(const std::string& answer)>;

  bool statusPost = false;

  // Defines the timed operations on the owner; once, from the owner's Awake.
  void Attach(engine::Component& owner);

  // Posts the player's record; statusPost follows the answer. Under the stand-in device
  // identifier "Null" nothing is sent and the post counts as acknowledged.
  void PostScore();
  void RequestList(TopListKind kind, Handler handler);
  // Calls then once statusPost is set: at once, then every 1 s while the owner is enabled.
  void AfterPost(std::function<void()> then);

  // Starts a form POST; handler gets its text ("" when it failed) once it has finished.
  void Send(const std::string& url, const FormFields& fields, Handler handler);

 private:
  struct Pending {
    std::shared_ptr<engine::HttpRequest> request;
    float elapsed = 0.0f;
    Handler handler;
  };
  void PollRequests();
  void CheckPost();

  engine::Component* owner_ = nullptr;
  std::vector<Pending> pending_;
  std::function<void()> afterPost_;
};
