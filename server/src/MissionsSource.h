#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "MissionDay.h"
#include "MissionSchedule.h"

namespace score {

// The schedule as the service answers from it: the operator's file, read again when it
// changes. A request looks at the file at most once a second, and only one request at a
// time; the others answer from the schedule read last, so a slow disk holds up one request,
// not all of them.
class MissionsSource {
 public:
  // An empty path: no schedule, every answer is "null". A day pins today (for tests).
  MissionsSource(std::string path, std::optional<Day> today);

  // The day's record of that kind, or "null".
  std::string Answer(MissionKind kind);
  // Looks at the file now, whatever the time since the last look.
  void Refresh();

 private:
  // What tells one version of the file from another.
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
  };

  void Look();
  std::shared_ptr<const MissionSchedule> Current() const;

  const std::string path_;
  const std::optional<Day> today_;
  std::atomic<std::chrono::steady_clock::rep> nextLook_{0};
  std::mutex looking_;  // held by the one request that looks at the file
  std::optional<Stamp> seen_;
  mutable std::mutex currentMutex_;
  std::shared_ptr<const MissionSchedule> current_;
};

}  // namespace score
