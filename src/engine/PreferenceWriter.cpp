#include "engine/PreferenceWriter.h"

#include <unistd.h>

#include <utility>

#include "engine/Log.h"

namespace engine {

PreferenceWriter::PreferenceWriter(std::unique_ptr<PreferenceBackend> backend)
    : backend_(std::move(backend)), owner_(getpid()) {}

PreferenceWriter::~PreferenceWriter() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool PreferenceWriter::Submit(PreferenceBatch& batch) {
  std::lock_guard lock(mutex_);
  const bool saved = !unsaved_;
  if (batch.empty() && saved) return true;
  // The batch's storage comes back as the next one to fill, so no copy is made.
  if (queued_.empty()) {
    std::swap(queued_, batch);
  } else {
    queued_.Append(batch);
  }
  batch.Clear();
  due_ = true;
  // Started at the first write, not at open: a store that is only read never has a thread,
  // and a process that forks after reading it hands the child no half-started thread.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_one();
  return saved;
}

bool PreferenceWriter::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !due_ && !busy_; });
  return !unsaved_;
}

bool PreferenceWriter::holdsUnsaved() const {
  std::lock_guard lock(mutex_);
  return unsaved_;
}

bool PreferenceWriter::runsInThisProcess() const {
  return getpid() == owner_;
}

void PreferenceWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return due_ || stop_; });
    if (!due_) return;
    std::swap(writing_, queued_);
    due_ = false;
    busy_ = true;
    lock.unlock();
    const bool ok = backend_->Commit(writing_.clearFirst(), writing_.changes());
    if (!ok) {
      Log::Error("preferences: could not save ", writing_.changes().size(),
                 " change(s); will retry");
    }
    lock.lock();
    busy_ = false;
    unsaved_ = !ok;
    // Newer changes to the same keys were made after this batch and keep their values.
    if (!ok) queued_.PutUnder(writing_);
    writing_.Clear();
    idle_.notify_all();
  }
}

}  // namespace engine
