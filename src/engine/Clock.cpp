/*
 * Gives the local time: a fully pinned moment wins, else the system clock runs, with any pinned
 * date laid over it.
 */
#include "engine/Clock.h"

#include <ctime>

namespace engine {

LocalDateTime Clock::Now() const {
  if (pinned_) return *pinned_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  LocalDateTime moment{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
  if (pinnedDate_) {
    moment.year = pinnedDate_->year;
    moment.month = pinnedDate_->month;
    moment.day = pinnedDate_->day;
  }
  return moment;
}

}  // namespace engine
