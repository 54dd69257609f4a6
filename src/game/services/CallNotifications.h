#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}
class LocalNotifications;

// One weekday's reminder settings, Sunday first.
struct DayOfWeek {
  std::string dayName;
  bool alowRemind = true;
  std::string time = "19:00:00";  // only the hours, minutes and seconds count
};

// The day and time the next reminder falls on.
struct ReminderDay {
  int days = 0;             // whole days from today
  int weekday = 0;          // index into the weekday entries
  long long timeDelay = 0;  // seconds from now
};

// At every start, replaces the one pending reminder with a new one some days ahead that
// invites the player back.
class CallNotifications : public engine::Component {
 public:
  static constexpr int kReminderId = 1;

  std::vector<DayOfWeek> dayOfWeek;
  int minDate = 4;
  int timeDelay = 10;
  bool loopRemind = true;
  // The notification service; the device's own when unset.
  LocalNotifications* service = nullptr;

  void ReadFields(const engine::FieldReader& fields) override;
  void Start() override;

  // The first weekday allowed for a reminder on or after today + minDate, going round the
  // week; a reminder time already past is never chosen. Nothing when no day is allowed.
  static std::optional<ReminderDay> PickReminderDay(int todayWeekday, int secondsOfDayNow,
                                                    int minDate,
                                                    const std::vector<DayOfWeek>& days);
  // Seconds since midnight of a time such as "19:00", "7:30:15 PM" or "2024-05-01 19:00:00".
  static std::optional<int> ParseTimeOfDay(std::string_view text);
};

// Seven weekday entries, each allowing a reminder at 19:00.
std::vector<DayOfWeek> EveryEveningAtSeven();

// The scene object that schedules the reminder when the game starts.
CallNotifications* BuildNotifications(engine::GameObject* parent = nullptr);
