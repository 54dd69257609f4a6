#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MissionDay.h"
#include "MissionRecord.h"

namespace score {

// The operator's schedule of one kind: records set for given days, and a rotation that
// serves the other days.
struct RecordPlan {
  std::map<Day, std::string> days;
  std::vector<std::string> rotation;
};

// The schedule file, as JSON:
//   {"missions":   {"days": {"2026-12-25": "RECORD"}, "rotation": ["RECORD", ...]},
//    "challenges": {"days": {...}, "rotation": [...]}}
// Either kind, and either of its two keys, may be left out.
struct MissionSchedule {
  RecordPlan missions;
  RecordPlan challenges;

  const RecordPlan& Of(MissionKind kind) const {
    return kind == MissionKind::Mission ? missions : challenges;
  }
  // days[day], else rotation[days since 1970-01-01 % its size], else nothing.
  std::optional<std::string> RecordFor(MissionKind kind, Day day) const;
};

// The most a schedule file may hold.
inline constexpr size_t kScheduleBytes = 1024 * 1024;

struct ScheduleRead {
  std::optional<MissionSchedule> schedule;  // nothing when the text is not a schedule at all
  std::string error;                        // why not
  std::vector<std::string> refused;         // each entry left out, named, with its reason
};

// Reads a schedule's text: a text that is not a JSON object (or is nested deeper than a schedule
// needs) gives no schedule;
// an entry that is not fit (a bad day, a record that is not a string or not a valid record of
// its kind, an unknown key) is left out and named in `refused`, and the rest is kept.
ScheduleRead ReadSchedule(std::string_view text);

// The JSON key of a kind in the file: "missions" or "challenges".
std::string_view ScheduleKey(MissionKind kind);

}  // namespace score
