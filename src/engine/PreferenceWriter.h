#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/PreferenceBackend.h"
#include "engine/PreferenceBatch.h"

namespace engine {

// Commits batches to a backend on a thread of its own, so the main thread never waits for the
// disk. Batches go in the order they were handed over; those handed over while another is being
// written wait together and go as one commit.
class PreferenceWriter {
 public:
  explicit PreferenceWriter(std::unique_ptr<PreferenceBackend> backend);
  // Finishes writing what was handed over, then stops the thread.
  ~PreferenceWriter();
  PreferenceWriter(const PreferenceWriter&) = delete;
  PreferenceWriter& operator=(const PreferenceWriter&) = delete;

  // Takes the batch's changes, leaving it empty. False when the last write failed: its changes
  // go again now, under these.
  bool Submit(PreferenceBatch& batch);
  // Blocks until nothing handed over is still on its way; true when all of it is in the file.
  bool Wait();
  // A write failed and its changes wait for the next Submit.
  bool holdsUnsaved() const;
  // False in a child made by fork: it has a copy of this object but not its thread.
  bool runsInThisProcess() const;

 private:
  void Run();

  std::unique_ptr<PreferenceBackend> backend_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // something to write, or time to stop
  std::condition_variable idle_;  // a write ended
  PreferenceBatch queued_;        // handed over, or failed and waiting for a retry
  PreferenceBatch writing_;       // the thread's own while it commits
  bool due_ = false;              // queued_ is to be written
  bool busy_ = false;             // a commit is under way
  bool unsaved_ = false;          // the last commit failed
  bool stop_ = false;
  pid_t owner_;
  std::thread thread_;
};

}  // namespace engine
