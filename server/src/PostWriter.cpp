/*
 * Queues posts from other threads and commits them in batches on one writer thread. Submit only
 * appends a job and wakes Run, which moves waiting jobs out under the mutex and does the store
 * work with the mutex released. The same loop polls for outside changes, so both kinds of store
 * call stay on that thread.
 */
#include "PostWriter.h"

#include <chrono>
#include <exception>
#include <vector>

#include "Log.h"

namespace score {

namespace {
constexpr auto kChangesEvery = std::chrono::milliseconds(250);
constexpr size_t kMostTogether = 256;  // posts in one commit
}  // namespace

// thread_ is declared last in the class, so the queue, mutex and flag exist before Run starts
// using them.
PostWriter::PostWriter(Store& store, Boards& boards)
    : store_(store), boards_(boards), thread_([this] { Run(); }) {}

PostWriter::~PostWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PostWriter::Submit(ScorePost post, Done done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{std::move(post), std::move(done)});
  }
  wake_.notify_one();
}

void PostWriter::Run() {
  auto nextChanges = std::chrono::steady_clock::now() + kChangesEvery;
  std::vector<Job> batch;
  std::vector<ScorePost> posts;
  std::vector<PlayerRecord> committed;
  for (;;) {
    batch.clear();
    {
      std::unique_lock lock(mutex_);
      // The deadline ends the wait even without posts, so outside changes are picked up while
      // idle.
      wake_.wait_until(lock, nextChanges, [&] { return stopping_ || !jobs_.empty(); });
      // Whatever waits goes together: posts that came while the last commit ran share the next.
      while (!jobs_.empty() && batch.size() < kMostTogether) {
        batch.push_back(std::move(jobs_.front()));
        jobs_.pop_front();
      }
      // Stopping needs an empty batch, so queued posts are drained first.
      if (batch.empty() && stopping_) return;
    }
    if (std::chrono::steady_clock::now() >= nextChanges) {
      TakeChangesElsewhere();
      nextChanges = std::chrono::steady_clock::now() + kChangesEvery;
    }
    if (batch.empty()) continue;
    posts.clear();
    for (Job& job : batch) posts.push_back(std::move(job.post));
    std::vector<std::optional<PlayerRecord>> records;
    try {
      records = store_.ApplyAll(posts);
    } catch (const std::exception& error) {
      LogLine(std::string("error: the store threw on a post: ") + error.what());
    }
    // After a throw the list is empty; resizing fills it with empty results, so each job still
    // gets its callback.
    records.resize(batch.size());
    committed.clear();
    for (const auto& record : records) {
      if (record) committed.push_back(*record);
    }
    boards_.PutAll(committed);
    for (size_t i = 0; i < batch.size(); ++i) batch[i].done(std::move(records[i]));
  }
}

void PostWriter::TakeChangesElsewhere() {
  // An exception leaving the writer thread would end the process.
  try {
    boards_.PutAll(store_.ChangedElsewhere());
  } catch (const std::exception& error) {
    LogLine(std::string("error: reading the store's changes failed: ") + error.what());
  }
}

}  // namespace score
