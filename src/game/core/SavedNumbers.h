#pragma once

// The saved text forms of the best score and the track positions, and how the start-up load
// reads them back. The load reads whole numbers into an int, so larger values are held at its
// ends when written rather than turned into text that would load as something else.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "game/core/Modules.h"
#include "game/core/ScorePoints.h"

namespace saved_numbers {

// The score's one rounding (half to even, 0 for a value that is not a number), held inside int.
inline long long WholeInIntRange(double value) {
  constexpr long long lowest = std::numeric_limits<int>::min();
  constexpr long long highest = std::numeric_limits<int>::max();
  return std::clamp(ScorePoints(value), lowest, highest);
}

inline std::string ScoreText(float value) {
  return std::to_string(WholeInIntRange(value));
}

inline float ParseScore(std::string_view text) {
  return static_cast<float>(Modules::IntParseFast(text));
}

// Positions are kept in thousandths, with "-" in front when negative.
inline std::string PointText(float value) {
  return std::to_string(WholeInIntRange(static_cast<double>(value) * 1000.0));
}

inline float ParsePoint(std::string_view text) {
  if (!text.empty() && text.front() == '-') {
    std::string digits;
    for (char c : text) {
      if (c != '-') digits += c;
    }
    return -static_cast<float>(Modules::IntParseFast(digits)) / 1000.0f;
  }
  return static_cast<float>(Modules::IntParseFast(text)) / 1000.0f;
}

}  // namespace saved_numbers
