#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"

// One reminder handed to the device's notification service.
struct LocalNotification {
  int id = 1;
  std::string title;
  std::string message;
  long long delaySeconds = 0;          // from the moment it was scheduled
  long long repeatSeconds = 0;         // 0: shown once
  engine::LocalDateTime fireAt;        // local time of the first showing
  int accent[4] = {255, 68, 68, 255};  // red, green, blue, alpha
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
  std::string largeIcon = "app_icon";
  bool inexact = true;
};

// The device's local-notification service: the game only cancels and schedules; the device
// shows the reminder when it is due.
class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void Cancel(int id) = 0;
  virtual void CancelAll() = 0;
  // Replaces any pending notification with the same id.
  virtual void Schedule(const LocalNotification& notification) = 0;
  virtual std::vector<LocalNotification> Pending() const = 0;
};

// The desktop has no notification centre we may rely on, so the pending reminders are kept as
// a small JSON file; every call reads and rewrites it, so separate starts share the same state.
// With an empty path they are kept for this run only.
class DesktopNotifications : public LocalNotifications {
 public:
  explicit DesktopNotifications(std::filesystem::path file) : file_(std::move(file)) {}

  void Cancel(int id) override;
  void CancelAll() override;
  void Schedule(const LocalNotification& notification) override;
  std::vector<LocalNotification> Pending() const override;

  const std::filesystem::path& file() const { return file_; }

 private:
  void Store(const std::vector<LocalNotification>& pending);

  std::filesystem::path file_;
  std::vector<LocalNotification> memory_;  // used when there is no file
};

// The reminder file inside the data folder.
inline constexpr const char* kReminderFile = "reminder.json";

// The service for this device: the desktop back end over the engine's data folder.
LocalNotifications& DeviceNotifications();

// `moment` moved on by `seconds` (which may be negative), on the calendar.
engine::LocalDateTime AddSeconds(const engine::LocalDateTime& moment, long long seconds);
// Sunday 0 ... Saturday 6.
int WeekdayOf(const engine::LocalDateTime& moment);
