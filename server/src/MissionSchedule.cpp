#include "MissionSchedule.h"

#include <nlohmann/json.hpp>

#include "LimitedJson.h"

namespace score {

namespace {

using Json = nlohmann::ordered_json;

// The schedule needs three levels; a deeper text would only cost stack in what walks it.
constexpr int kScheduleDepth = 16;

// An entry's text for a log line: short, and without what could break the line.
std::string Shown(const Json& value) {
  std::string text = value.dump(-1, ' ', true, Json::error_handler_t::replace);
  constexpr size_t kShown = 80;
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

void ReadRecord(MissionKind kind, const std::string& where, const Json& value,
                std::vector<std::string>& refused, const auto& keep) {
  if (!value.is_string()) {
    refused.push_back(where + ": " + Shown(value) + " is not a text");
    return;
  }
  const std::string& record = value.get_ref<const std::string&>();
  const std::string problem = RecordProblem(kind, record);
  if (!problem.empty()) {
    refused.push_back(where + ": " + Shown(value) + ": " + problem);
    return;
  }
  keep(record);
}

void ReadPlan(MissionKind kind, const Json& plan, RecordPlan& into,
              std::vector<std::string>& refused) {
  const std::string name(ScheduleKey(kind));
  if (!plan.is_object()) {
    refused.push_back(name + ": is not an object");
    return;
  }
  for (const auto& [key, value] : plan.items()) {
    const std::string where = name + "." + key;
    if (key == "days" && value.is_object()) {
      for (const auto& [dayText, record] : value.items()) {
        const std::string at =
            where + "." + Json(dayText).dump(-1, ' ', true, Json::error_handler_t::replace);
        const auto day = ParseDay(dayText);
        if (!day) {
          refused.push_back(at + ": not a day of the form YYYY-MM-DD");
          continue;
        }
        ReadRecord(kind, at, record, refused,
                   [&](const std::string& text) { into.days[*day] = text; });
      }
    } else if (key == "rotation" && value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i)
        ReadRecord(kind, where + "[" + std::to_string(i) + "]", value[i], refused,
                   [&](const std::string& text) { into.rotation.push_back(text); });
    } else if (key == "days" || key == "rotation") {
      refused.push_back(where + ": must be " + (key == "days" ? "an object" : "an array"));
    } else {
      refused.push_back(where + ": unknown key");
    }
  }
}

}  // namespace

std::string_view ScheduleKey(MissionKind kind) {
  return kind == MissionKind::Mission ? "missions" : "challenges";
}

std::optional<std::string> MissionSchedule::RecordFor(MissionKind kind, Day day) const {
  const RecordPlan& plan = Of(kind);
  if (const auto it = plan.days.find(day); it != plan.days.end()) return it->second;
  if (plan.rotation.empty()) return std::nullopt;
  const auto since = day.time_since_epoch().count();
  if (since < 0) return std::nullopt;
  return plan.rotation[static_cast<size_t>(since) % plan.rotation.size()];
}

ScheduleRead ReadSchedule(std::string_view text) {
  ScheduleRead read;
  auto parsed = ReadLimitedJson<Json>(text, kScheduleBytes, kScheduleDepth, &read.error);
  if (!parsed) return read;
  const Json root = std::move(*parsed);
  if (!root.is_object()) {
    read.error = "not a JSON object";
    return read;
  }
  MissionSchedule schedule;
  for (const auto& [key, value] : root.items()) {
    if (key == ScheduleKey(MissionKind::Mission)) {
      ReadPlan(MissionKind::Mission, value, schedule.missions, read.refused);
    } else if (key == ScheduleKey(MissionKind::Challenge)) {
      ReadPlan(MissionKind::Challenge, value, schedule.challenges, read.refused);
    } else {
      read.refused.push_back(Json(key).dump(-1, ' ', true, Json::error_handler_t::replace) +
                             ": unknown key");
    }
  }
  read.schedule = std::move(schedule);
  return read;
}

}  // namespace score
