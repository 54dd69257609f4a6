/*
 * Starts picture requests and collects them with a single repeating timed call. Download starts
 * the poll unless one is already waiting, and Poll renews it as long as a request is unfinished.
 * Attach has to come first, as nothing is polled without an owner.
 */
#include "game/services/PictureDownloads.h"

#include "engine/Component.h"
#include "engine/Engine.h"
#include "game/services/AvatarPicture.h"

namespace {
constexpr float kPollSeconds = 0.1f;
constexpr const char* kPoll = "PollPictureDownloads";
}  // namespace

void PictureDownloads::Attach(engine::Component& owner) {
  owner_ = &owner;
  owner.DefineOperation(kPoll, [this] { Poll(); });
}

void PictureDownloads::Download(const std::string& url, Handler handler) {
  // "Null" is no address: the row keeps its default picture, as after a failed download.
  if (url.empty() || url == "Null") return;
  pending_.push_back({engine::http().Get(url), std::move(handler)});
  if (owner_ && !owner_->IsInvoking(kPoll)) owner_->Invoke(kPoll, kPollSeconds);
}

void PictureDownloads::Poll() {
  std::vector<Pending> finished;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->request->isDone()) {
      finished.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (!pending_.empty() && owner_) owner_->Invoke(kPoll, kPollSeconds);
  // The finished entries have left pending_ by now, so a handler may call Download or Clear
  // without disturbing the list being walked.
  for (Pending& done : finished) {
    const auto picture = done.request->error().empty() ? done.request->texture() : nullptr;
    if (!picture) continue;
    if (auto corner = LowerLeftCorner(*picture); corner && done.handler) done.handler(corner);
  }
}
