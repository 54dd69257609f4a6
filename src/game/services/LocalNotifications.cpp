/*
 * Keeps reminders as one list that is rewritten whole on each change: Schedule and Cancel read it
 * through Pending, edit the copy and hand it to Store, while CancelAll stores an empty list
 * without reading. The list lives in a JSON file, or in memory when the path is empty.
 * DeviceNotifications hands out one shared instance bound to the current data folder. AddSeconds
 * and WeekdayOf do plain calendar arithmetic on local times, with no time zone involved.
 */
#include "game/services/LocalNotifications.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"

using engine::Log;

namespace {

using Json = nlohmann::json;

std::string FormatMoment(const engine::LocalDateTime& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour,
                m.minute, m.second);
  return text;
}

bool ParseMoment(const std::string& text, engine::LocalDateTime& m) {
  char tail = 0;
  // The trailing %c matches only when something follows the seconds, so "2024-05-01 08:00:00"
  // gives 6 and the same text with a "Z" gives 7 and is refused.
  return std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &m.year, &m.month, &m.day, &m.hour,
                     &m.minute, &m.second, &tail) == 6;
}

Json ToJson(const LocalNotification& n) {
  return {{"id", n.id},
          {"title", n.title},
          {"message", n.message},
          {"delaySeconds", n.delaySeconds},
          {"repeatSeconds", n.repeatSeconds},
          {"fireAt", FormatMoment(n.fireAt)},
          {"accent", {n.accent[0], n.accent[1], n.accent[2], n.accent[3]}},
          {"sound", n.sound},
          {"vibrate", n.vibrate},
          {"lights", n.lights},
          {"largeIcon", n.largeIcon},
          {"inexact", n.inexact}};
}

// Throws nlohmann::json::exception on a field of the wrong kind.
LocalNotification FromJson(const Json& node) {
  LocalNotification n;
  // id, title, message and fireAt are required, as at() throws when the key is missing; the fields
  // read with value() fall back to a default, so an entry without them still loads.
  n.id = node.at("id").get<int>();
  n.title = node.at("title").get<std::string>();
  n.message = node.at("message").get<std::string>();
  n.delaySeconds = node.value("delaySeconds", 0LL);
  n.repeatSeconds = node.value("repeatSeconds", 0LL);
  if (!ParseMoment(node.at("fireAt").get<std::string>(), n.fireAt))
    throw std::invalid_argument("fireAt is not a date and time");
  // The array holds exactly four numbers, so a list of another length is ignored and the default
  // colour stays; copying a longer one would write past its end.
  if (const auto accent = node.value("accent", std::vector<int>{}); accent.size() == 4)
    std::copy(accent.begin(), accent.end(), n.accent);
  n.sound = node.value("sound", true);
  n.vibrate = node.value("vibrate", true);
  n.lights = node.value("lights", true);
  n.largeIcon = node.value("largeIcon", std::string("app_icon"));
  n.inexact = node.value("inexact", true);
  return n;
}

}  // namespace

std::vector<LocalNotification> DesktopNotifications::Pending() const {
  if (file_.empty()) return memory_;
  std::ifstream in(file_);
  if (!in) return {};  // nothing scheduled yet
  std::vector<LocalNotification> pending;
  try {
    const Json data = Json::parse(in);
    for (const Json& node : data.at("pending")) {
      // The inner try limits the damage to one entry, while the outer one gives up the whole list
      // when the text is not JSON or has no "pending". A dropped entry also leaves the file at the
      // next Schedule or Cancel, since only what was read is written back.
      try {
        pending.push_back(FromJson(node));
      } catch (const std::exception& error) {
        Log::Warning("notifications: dropping an unreadable reminder in ", file_.string(), ": ",
                     error.what());
      }
    }
  } catch (const std::exception& error) {
    Log::Warning("notifications: ", file_.string(), " is damaged (", error.what(),
                 "); treating it as no pending reminder");
    return {};
  }
  return pending;
}

void DesktopNotifications::Store(const std::vector<LocalNotification>& pending) {
  if (file_.empty()) {
    memory_ = pending;
    return;
  }
  Json list = Json::array();
  for (const auto& n : pending) list.push_back(ToJson(n));
  // Written beside the old file and moved over it, so a crash never leaves half a file.
  const auto temporary = std::filesystem::path(file_).concat(".tmp");
  {
    // The enclosing block ends the stream before the rename, so the file is not moved while it is
    // open with text still buffered.
    std::ofstream out(temporary, std::ios::trunc);
    out << Json{{"pending", list}}.dump(2) << '\n';
    if (!out) {
      Log::Error("notifications: cannot write ", temporary.string(), "; reminder not kept");
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file_, ec);
  if (ec) Log::Error("notifications: cannot replace ", file_.string(), ": ", ec.message());
}

void DesktopNotifications::Cancel(int id) {
  auto pending = Pending();
  std::erase_if(pending, [id](const LocalNotification& n) { return n.id == id; });
  Store(pending);
}

void DesktopNotifications::CancelAll() {
  Store({});
}

void DesktopNotifications::Schedule(const LocalNotification& notification) {
  auto pending = Pending();
  // A reminder scheduled again under its old id therefore moves to the end of the list.
  std::erase_if(pending, [&](const LocalNotification& n) { return n.id == notification.id; });
  pending.push_back(notification);
  Store(pending);
}

LocalNotifications& DeviceNotifications() {
  static std::unique_ptr<DesktopNotifications> service;
  const auto& folder = engine::device().dataFolder();
  const auto file = folder.empty() ? std::filesystem::path() : folder / kReminderFile;
  // The service is rebuilt when the data folder changes, which ends the life of the instance
  // handed out before, so callers should ask again instead of keeping the reference. Without a
  // folder both paths are empty and compare equal, so the same instance and its in-memory
  // reminders stay.
  if (!service || service->file() != file) {
    if (file.empty()) Log::Warning("notifications: no data folder; reminders kept for this run");
    service = std::make_unique<DesktopNotifications>(file);
  }
  return *service;
}

namespace {

// Counts the local time as if it were UTC, which is enough for differences and weekdays and keeps
// daylight-saving jumps out. Year and month have to be valid, or the conversion to sys_days is
// unspecified; a day past the month's end runs on into the next month.
std::chrono::sys_seconds ToSeconds(const engine::LocalDateTime& m) {
  using namespace std::chrono;
  const sys_days day{year{m.year} / month{static_cast<unsigned>(m.month)} /
                     std::chrono::day{static_cast<unsigned>(m.day)}};
  return day + hours{m.hour} + minutes{m.minute} + seconds{m.second};
}

}  // namespace

engine::LocalDateTime AddSeconds(const engine::LocalDateTime& moment, long long seconds) {
  using namespace std::chrono;
  const auto later = ToSeconds(moment) + std::chrono::seconds{seconds};
  // floor rounds towards the past even before 1970, so the rest is a time of day from 0 to 86399
  // seconds. For example, 2024-02-28 23:59:50 plus 20 seconds gives 2024-02-29 00:00:10.
  const auto day = floor<days>(later);
  const year_month_day date{day};
  const hh_mm_ss time{later - day};
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count())};
}

int WeekdayOf(const engine::LocalDateTime& moment) {
  using namespace std::chrono;
  // 1970-01-01, day 0 of the count, was a Thursday and gives 4; the time of day has no influence.
  return static_cast<int>(weekday{floor<days>(ToSeconds(moment))}.c_encoding());
}
