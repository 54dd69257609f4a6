#pragma once

// The run's score grows in fractions of a point; every label, page and the save store turn it
// into whole points here, so the run screen and the pages after it never disagree.
#include <algorithm>
#include <cmath>
#include <string>

// Nearest whole point, halves to the even one (as the best score has always been saved);
// out-of-range values saturate, NaN is 0.
inline long long ScorePoints(double score) {
  if (std::isnan(score)) return 0;
  constexpr double kMost = 9.0e18;  // inside long long
  return static_cast<long long>(std::nearbyint(std::clamp(score, -kMost, kMost)));
}

inline std::string ScoreText(double score) {
  return std::to_string(ScorePoints(score));
}
