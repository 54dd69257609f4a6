#include "PostWriter.h"

#include <chrono>
#include <exception>

#include "Log.h"

namespace score {

namespace {
constexpr auto kChangesEvery = std::chrono::milliseconds(250);
}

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
  for (;;) {
    std::optional<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, nextChanges, [&] { return stopping_ || !jobs_.empty(); });
      if (!jobs_.empty()) {
        job.emplace(std::move(jobs_.front()));
        jobs_.pop_front();
      } else if (stopping_) {
        return;
      }
    }
    if (std::chrono::steady_clock::now() >= nextChanges) {
      TakeChangesElsewhere();
      nextChanges = std::chrono::steady_clock::now() + kChangesEvery;
    }
    if (!job) continue;
    std::optional<PlayerRecord> record;
    try {
      record = store_.Apply(job->post);
    } catch (const std::exception& error) {
      LogLine(std::string("error: the store threw on a post: ") + error.what());
    }
    if (record) boards_.Put(*record);
    job->done(std::move(record));
  }
}

void PostWriter::TakeChangesElsewhere() {
  try {
    boards_.PutAll(store_.ChangedElsewhere());
  } catch (const std::exception& error) {
    LogLine(std::string("error: reading the store's changes failed: ") + error.what());
  }
}

}  // namespace score
