#pragma once

#include <optional>

namespace engine {

struct LocalDateTime {
  int year = 2000;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The device's local wall clock; tests can pin it.
class Clock {
 public:
  LocalDateTime Now() const;
  void Pin(std::optional<LocalDateTime> moment) { pinned_ = moment; }
  // Keeps the time of day running on another date (its year, month and day are taken).
  void PinDate(std::optional<LocalDateTime> date) { pinnedDate_ = date; }

 private:
  std::optional<LocalDateTime> pinned_;
  std::optional<LocalDateTime> pinnedDate_;
};

}  // namespace engine
