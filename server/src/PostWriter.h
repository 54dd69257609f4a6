#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "Boards.h"
#include "Store.h"

namespace score {

// The store's one writer: posts are applied in arrival order on a thread of its own, so the
// network threads never wait for a commit. Once a post is committed its record goes on the
// boards and then `done` is called (on the writer's thread) with it; with nothing when the
// commit failed. Every 250 ms it also takes what other processes changed in the store.
class PostWriter {
 public:
  using Done = std::function<void(std::optional<PlayerRecord>)>;

  PostWriter(Store& store, Boards& boards);
  ~PostWriter();  // finishes every post queued, then stops
  PostWriter(const PostWriter&) = delete;
  PostWriter& operator=(const PostWriter&) = delete;

  void Submit(ScorePost post, Done done);

 private:
  struct Job {
    ScorePost post;
    Done done;
  };
  void Run();
  void TakeChangesElsewhere();

  Store& store_;
  Boards& boards_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace score
