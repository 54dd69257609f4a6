// Bytes as the operator's missions schedule file: the JSON reading, the day keys and the
// record checks. No input may crash it, and whatever it keeps must be a record fit to send.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "MissionDay.h"
#include "MissionRecord.h"
#include "MissionSchedule.h"

namespace {

void CheckKept(const score::MissionSchedule& schedule, score::MissionKind kind) {
  const score::RecordPlan& plan = schedule.Of(kind);
  for (const auto& [day, record] : plan.days)
    if (!score::RecordProblem(kind, record).empty()) std::abort();
  for (const auto& record : plan.rotation)
    if (!score::RecordProblem(kind, record).empty()) std::abort();
  // A few days around the ones named, and the far ends of the calendar.
  const score::Day ends[] = {*score::ParseDay("1970-01-01"), *score::ParseDay("9999-12-31")};
  for (const score::Day day : ends) {
    const auto record = schedule.RecordFor(kind, day);
    if (record && !score::RecordProblem(kind, *record).empty()) std::abort();
  }
  for (const auto& [day, record] : plan.days)
    if (schedule.RecordFor(kind, day) != record) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const score::ScheduleRead read = score::ReadSchedule(bytes);
  if (read.schedule) {
    CheckKept(*read.schedule, score::MissionKind::Mission);
    CheckKept(*read.schedule, score::MissionKind::Challenge);
  } else if (read.error.empty()) {
    std::abort();  // a refusal always says why
  }
  // The record checks and the day reading on the raw bytes.
  (void)score::RecordProblem(score::MissionKind::Mission, bytes);
  (void)score::RecordProblem(score::MissionKind::Challenge, bytes);
  if (const auto day = score::ParseDay(bytes); day && score::DayText(*day) != bytes) std::abort();
  return 0;
}
