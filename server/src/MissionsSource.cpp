/*
 * Answers mission requests from a parsed schedule held in memory and follows changes to its file.
 * Answer may trigger a look, which compares the file's stamp with the last one and parses the file
 * only on a difference. One mutex serialises the looks and guards the stamp; another guards just
 * the pointer to the current schedule, so answering does not wait for file reading.
 */
#include "MissionsSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Log.h"
#include "MissionsFile.h"

namespace score {

namespace {
constexpr auto kLookEvery = std::chrono::seconds(1);
}  // namespace

MissionsSource::MissionsSource(std::string path, std::optional<Day> today)
    : path_(std::move(path)), today_(today) {
  if (!path_.empty()) Refresh();
}

std::string MissionsSource::Answer(MissionKind kind) {
  if (path_.empty()) return "null";
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  if (now >= nextLook_.load(std::memory_order_relaxed)) {
    std::unique_lock lock(looking_, std::try_to_lock);
    // Checked again under the lock, because another request may have finished a look since the
    // first check.
    if (lock.owns_lock() && now >= nextLook_.load(std::memory_order_relaxed)) Look();
  }
  // This shared pointer keeps the schedule alive even if a look replaces it meanwhile.
  const auto schedule = Current();
  if (!schedule) return "null";
  const auto record = schedule->RecordFor(kind, today_ ? *today_ : TodayUtc());
  return record ? *record : "null";
}

void MissionsSource::Refresh() {
  std::lock_guard lock(looking_);
  Look();
}

void MissionsSource::Look() {
  // Set before the file is touched, so requests arriving during a slow look skip it.
  nextLook_.store((std::chrono::steady_clock::now() + kLookEvery).time_since_epoch().count(),
                  std::memory_order_relaxed);
  struct stat info {};
  Stamp stamp;
  const bool found = stat(path_.c_str(), &info) == 0;
  // Saved at once, since later calls may change errno.
  const int statError = errno;
  if (found) {
    stamp = {true, info.st_dev, info.st_ino, info.st_size,
             static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  }
  // Two stamps of a missing file are equal as well, so a lasting absence is not logged again.
  if (seen_ && *seen_ == stamp) return;
  seen_ = stamp;
  // Each change is logged once, however many requests follow it.
  const std::string nothing = "; GetMissions.php and GetChallenge.php answer null";
  // Stays null on failure, so a missing or unreadable file withdraws the previous schedule.
  std::shared_ptr<const MissionSchedule> next;
  if (!found) {
    LogLine("error: missions schedule " + path_ + ": " + std::strerror(statError) + nothing);
  } else {
    std::string error;
    const auto text = ReadSmallFile(path_, kScheduleBytes, &error);
    ScheduleRead read;
    if (text) {
      read = ReadSchedule(*text);
      if (!read.schedule) error = path_ + " is not a schedule: " + read.error;
    }
    for (const std::string& entry : read.refused)
      LogLine("error: missions schedule " + path_ + ": refused " + entry);
    if (read.schedule) {
      const MissionSchedule& s = *read.schedule;
      LogLine("missions schedule " + path_ + ": " + std::to_string(s.missions.days.size()) +
              " missions by day, " + std::to_string(s.missions.rotation.size()) + " in rotation; " +
              std::to_string(s.challenges.days.size()) + " challenges by day, " +
              std::to_string(s.challenges.rotation.size()) + " in rotation");
      next = std::make_shared<const MissionSchedule>(std::move(*read.schedule));
    } else {
      LogLine("error: missions schedule: " + error + nothing);
    }
  }
  std::lock_guard lock(currentMutex_);
  current_ = std::move(next);
}

std::shared_ptr<const MissionSchedule> MissionsSource::Current() const {
  std::lock_guard lock(currentMutex_);
  return current_;
}

}  // namespace score
