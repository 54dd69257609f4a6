/*
 * Holds each key to a steady rate with token buckets refilled lazily, from the time since the
 * key's last call, so no timer has to run.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace score {

bool RateLimiter::Allow(std::string_view key, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(std::string(key));
  if (it == buckets_.end()) {
    if (buckets_.size() >= kPruneAt) Prune(now);
    it = buckets_.emplace(std::string(key), Bucket{burst_, now}).first;
  }
  Bucket& bucket = it->second;
  const double seconds = std::chrono::duration<double>(now - bucket.last).count();
  // With perSecond 2 and burst 5, a bucket at 0.5 tokens left alone for 1.5 s holds 3.5. A now
  // earlier than last adds nothing.
  bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, seconds) * perSecond_);
  bucket.last = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

// Runs under the lock that Allow already holds; mutex_ is not recursive, so it must not be taken
// again here.
void RateLimiter::Prune(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double seconds = std::chrono::duration<double>(now - it->second.last).count();
    if (it->second.tokens + seconds * perSecond_ >= burst_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace score
