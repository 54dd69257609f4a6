/*
 * Sends score forms over HTTP and delivers the answers by polling on the owner's timed calls.
 * PostScore and RequestList both go through Send into one pending list, from which PollRequests
 * takes what has finished. Beside it, AfterPost keeps a single continuation that CheckPost runs
 * once statusPost is true. Attach has to come first, since neither loop runs without an owner.
 */
#include "game/services/ScoreRequester.h"

#include "engine/Component.h"
#include "engine/Engine.h"
#include "game/core/Modules.h"

namespace {
constexpr float kPostCheckSeconds = 1.0f;
constexpr const char* kPoll = "PollScoreRequests";
constexpr const char* kCheck = "CheckPostScore";
}  // namespace

void ScoreRequester::Attach(engine::Component& owner) {
  owner_ = &owner;
  owner.DefineOperation(kPoll, [this] { PollRequests(); });
  owner.DefineOperation(kCheck, [this] { CheckPost(); });
}

void ScoreRequester::PostScore() {
  const std::string& device = engine::device().uniqueIdentifier();
  if (device == "Null") {
    statusPost = true;
    return;
  }
  Send(Modules::linkPost, PostScoreForm(device, SavedCountryCode()),
       [this](const std::string& answer) { ApplyPostAnswer(answer, statusPost); });
}

void ScoreRequester::RequestList(TopListKind kind, Handler handler) {
  Send(TopListAddress(kind), TopListForm(kind, SavedCountryCode()), std::move(handler));
}

void ScoreRequester::Send(const std::string& url, const FormFields& fields, Handler handler) {
  pending_.push_back({engine::http().PostForm(url, fields), 0.0f, std::move(handler)});
  if (owner_ && !owner_->IsInvoking(kPoll)) owner_->Invoke(kPoll, Modules::requestTime);
}

// Polls every requestTime; past maxTime it keeps waiting: nothing is aborted or sent again.
void ScoreRequester::PollRequests() {
  std::vector<Pending> finished;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->request->isDone()) {
      finished.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      if (it->elapsed < Modules::maxTime) it->elapsed += Modules::requestTime;
      ++it;
    }
  }
  if (!pending_.empty() && owner_) owner_->Invoke(kPoll, Modules::requestTime);
  // Handlers run last and on a local list, because one of them may call Send, which appends to
  // pending_ and could invalidate an iterator into it.
  for (Pending& done : finished) {
    // A failed request reads as "".
    const std::string answer = done.request->error().empty() ? done.request->text() : "";
    if (done.handler) done.handler(answer);
  }
}

void ScoreRequester::AfterPost(std::function<void()> then) {
  // A new continuation replaces one still waiting, and cancelling the old check keeps a single
  // chain of checks alive.
  afterPost_ = std::move(then);
  if (owner_) owner_->CancelInvoke(kCheck);
  CheckPost();
}

void ScoreRequester::CheckPost() {
  if (!afterPost_ || !owner_ || !owner_->isActiveAndEnabled()) return;
  if (!statusPost) {
    owner_->Invoke(kCheck, kPostCheckSeconds);
    return;
  }
  // The member is emptied before the call, so the continuation may itself call AfterPost without
  // its new function being wiped afterwards.
  auto then = std::move(afterPost_);
  afterPost_ = nullptr;
  then();
}
