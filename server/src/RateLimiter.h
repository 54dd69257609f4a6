#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace score {

// Token buckets, one per key (a client address, an idUser): each holds up to `burst` tokens
// and gains `perSecond` a second; a request takes one or is refused.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  bool Allow(std::string_view key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  // Buckets that have filled up again say nothing a fresh one would not: they are dropped
  // once the table grows past this, so that many one-off clients cannot fill the memory.
  static constexpr size_t kPruneAt = 1 << 16;

  void Prune(Clock::time_point now);

  const double perSecond_;
  const double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace score
