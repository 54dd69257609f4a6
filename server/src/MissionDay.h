#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace score {

using Day = std::chrono::sys_days;

// "YYYY-MM-DD", a real date from 1970-01-01 to 9999-12-31; nothing otherwise.
std::optional<Day> ParseDay(std::string_view text);
std::string DayText(Day day);
// Today on the service's clock, in UTC.
Day TodayUtc();

}  // namespace score
