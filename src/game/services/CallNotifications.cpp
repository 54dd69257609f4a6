/*
 * Schedules a reminder from a table of weekdays and times. Start cancels the previous reminder,
 * then PickReminderDay walks forward from today plus minDate to the first allowed day whose time,
 * read by ParseTimeOfDay, still lies ahead. The delay it finds goes to the notification service
 * with texts in the current language. An entry's position in the table, not its dayName, decides
 * which weekday it stands for.
 */
#include "game/services/CallNotifications.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/services/LocalNotifications.h"
#include "game/ui/AllLanguages.h"

using engine::Log;

namespace {

constexpr int kDaySeconds = 86400;
// Keeps the delay in range of its int field and the reminder within a sensible horizon.
constexpr int kMaxMinDate = 365;

// The cast to unsigned char matters, as tolower is undefined for negative char values.
std::string Lower(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Gives seconds since midnight, or nullopt when the text is no valid time. Seconds and an am or pm
// suffix are optional: "7:30 pm" gives 19 * 3600 + 30 * 60 = 70200.
std::optional<int> CallNotifications::ParseTimeOfDay(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  // The time starts at the digits just before the first colon; a date may come before it.
  auto start = colon;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string rest(text.substr(start));
  int hour = 0, minute = 0, second = 0, used = 0;
  // %n stores how many characters were read and does not count in the result, so 2 means hour and
  // minute were found. The second %n overwrites used only when seconds follow; otherwise the
  // suffix starts right after the minutes.
  if (std::sscanf(rest.c_str(), "%2d:%2d%n:%2d%n", &hour, &minute, &used, &second, &used) < 2)
    return std::nullopt;
  std::string suffix = Lower(rest.substr(static_cast<std::size_t>(used)));
  // Spaces and dots go, so that " P.M." matches as well as "pm".
  std::erase_if(suffix, [](unsigned char c) { return std::isspace(c) || c == '.'; });
  if (suffix == "am" || suffix == "pm") {
    if (hour < 1 || hour > 12) return std::nullopt;
    // The remainder turns 12 into 0 before the half day is added, so 12 am is hour 0 and 12 pm
    // hour 12.
    hour = hour % 12 + (suffix == "pm" ? 12 : 0);
  } else if (!suffix.empty()) {
    return std::nullopt;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  return hour * 3600 + minute * 60 + second;
}

std::optional<ReminderDay> CallNotifications::PickReminderDay(int todayWeekday, int secondsOfDayNow,
                                                              int minDate,
                                                              const std::vector<DayOfWeek>& days) {
  // One more than a week, so today's weekday is still found next week when its time has passed.
  for (int k = 0; k <= 7; ++k) {
    const int d = minDate + k;
    const int weekday = ((todayWeekday + d) % 7 + 7) % 7;
    // A table with fewer than seven entries has no slot for the later weekdays; they count as not
    // allowed.
    if (weekday >= static_cast<int>(days.size()) || !days[weekday].alowRemind) continue;
    const auto time = ParseTimeOfDay(days[weekday].time);
    if (!time) {
      // k = 7 meets the same weekday as k = 0, so the warning is held back the second time.
      if (k < 7)
        Log::Warning("notifications: ", days[weekday].dayName, " has no usable time \"",
                     days[weekday].time, "\"; no reminder on that day");
      continue;
    }
    // At 20:00 (72000) a 19:00 entry (68400) gives -3600 for today, which is passed over, and
    // 86400 + 68400 - 72000 = 82800 for tomorrow. The long long keeps a large day count from
    // overflowing.
    const long long delay = static_cast<long long>(d) * kDaySeconds + *time - secondsOfDayNow;
    if (delay > 0) return ReminderDay{d, weekday, delay};
  }
  return std::nullopt;
}

void CallNotifications::ReadFields(const engine::FieldReader& fields) {
  minDate = fields.Int("minDate", minDate);
  loopRemind = fields.Bool("loopRemind", loopRemind);
  const auto* list = fields.Has("dayOfWeek") ? &fields.json().at("dayOfWeek") : nullptr;
  if (!list) return;
  if (!list->is_array()) {
    fields.Fault("dayOfWeek", "expected an array, got " + engine::JsonKind(*list));
    return;
  }
  // Entries gather in a list of their own and replace the whole table at the end.
  std::vector<DayOfWeek> read;
  for (const auto& node : *list) {
    if (!node.is_object()) {
      fields.Fault("dayOfWeek[" + std::to_string(read.size()) + "]",
                   "expected an object, got " + engine::JsonKind(node));
      // A day without a reminder fills the slot, since dropping the entry would shift the later
      // ones to the wrong weekday.
      read.push_back({"", false, ""});
      continue;
    }
    DayOfWeek day;
    day.dayName = node.value("dayName", std::string());
    day.alowRemind = node.value("alowRemind", false);
    day.time = node.value("time", std::string());
    read.push_back(std::move(day));
  }
  dayOfWeek = std::move(read);
}

void CallNotifications::Start() {
  // A service set on the component takes the place of the device's own.
  LocalNotifications& notifications = service ? *service : DeviceNotifications();
  // Cancelling comes first, so that no old reminder stays pending when no day is found below.
  notifications.Cancel(kReminderId);

  if (dayOfWeek.size() != 7)
    Log::Warning("notifications: ", dayOfWeek.size(),
                 " weekday entries instead of 7; the missing days allow no reminder");
  const int days = std::clamp(minDate, 0, kMaxMinDate);
  if (days != minDate)
    Log::Warning("notifications: minDate ", minDate, " is out of range; using ", days);

  const engine::LocalDateTime now = engine::device().clock.Now();
  const int secondsNow = now.hour * 3600 + now.minute * 60 + now.second;
  const auto pick = PickReminderDay(WeekdayOf(now), secondsNow, days, dayOfWeek);
  if (!pick) {
    Log::Warning("notifications: no weekday allows a reminder; none scheduled");
    return;
  }
  // The value fits an int: at most 365 + 7 days and a time of day come to less than 32.3 million
  // seconds.
  timeDelay = static_cast<int>(pick->timeDelay);
  Log::Info("=====\nRimind after: ", pick->days, " days count down: ", timeDelay, " secs\n======");

  LocalNotification reminder;
  reminder.id = kReminderId;
  const auto language = static_cast<std::size_t>(Modules::indexLanguage);
  reminder.title = AllLanguages::notifiTitle[language];
  reminder.message = AllLanguages::notifiContent[language];
  reminder.delaySeconds = timeDelay;
  reminder.repeatSeconds = loopRemind ? timeDelay : 0;
  reminder.inexact = !loopRemind;
  // Counted from the same clock reading as the delay, so both name the same moment.
  reminder.fireAt = AddSeconds(now, timeDelay);
  notifications.Schedule(reminder);
}

// The order matters: Sunday takes index 0 and Saturday index 6 in the table that PickReminderDay
// looks up by weekday number.
std::vector<DayOfWeek> EveryEveningAtSeven() {
  std::vector<DayOfWeek> days;
  for (const char* name :
       {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}) {
    days.push_back({name, true, "19:00:00"});
  }
  return days;
}

CallNotifications* BuildNotifications(engine::GameObject* parent) {
  engine::GameObject* holder = engine::Engine::Get().CreateObject("CallNotifications", parent);
  auto* component = holder->AddComponent<CallNotifications>();
  // This component is made in code, so its table is filled in here; with an empty one Start would
  // schedule nothing.
  component->dayOfWeek = EveryEveningAtSeven();
  return component;
}
