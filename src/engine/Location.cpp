/*
 * Parses "LAT,LON" text strictly, giving nothing rather than a partial result.
 */
#include "engine/Location.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

constexpr size_t kMaxLocationText = 64;

std::optional<double> Decimal(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12.5x" leaves end short of the
  // text; it also accepts "inf" and "nan", which isfinite rejects.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<LocationFix> ParseLocation(std::string_view text) {
  if (text.size() > kMaxLocationText) return std::nullopt;
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto latitude = Decimal(text.substr(0, comma));
  // Takes everything after the first comma, so "1,2,3" fails on "2,3".
  const auto longitude = Decimal(text.substr(comma + 1));
  if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
    return std::nullopt;
  return LocationFix{*latitude, *longitude};
}

}  // namespace engine
