/*
 * Turns the query string of a geocoding request into a checked position. ParseGeocodeQuery decodes
 * the fields through Form and hands the "latlng" value to ParseLatLng, which splits it and reads
 * both halves with Decimal; a failure at any step gives nothing, without a reason.
 */
#include "GeocodeQuery.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Form.h"

namespace score {

namespace {

// A decimal number as from_chars reads it, with nothing before or after it: no spaces, no
// '+', no "inf" or "nan" (refused as not finite).
std::optional<double> Decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Comparing the end refuses leftovers as in "12.5abc"; from_chars itself accepts "inf" and
  // "nan", hence the finite test.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<GeoPoint> ParseLatLng(std::string_view text) {
  if (text.size() > kLatLngBytes) return std::nullopt;
  // Splits at the first comma; in "1,2,3" the second half is "2,3", which Decimal refuses.
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto latitude = Decimal(text.substr(0, comma));
  const auto longitude = Decimal(text.substr(comma + 1));
  if (!latitude || !longitude) return std::nullopt;
  if (*latitude < -90 || *latitude > 90 || *longitude < -180 || *longitude > 180)
    return std::nullopt;
  return GeoPoint{*latitude, *longitude};
}

std::optional<GeoPoint> ParseGeocodeQuery(std::string_view query) {
  if (query.size() > kGeocodeQueryBytes) return std::nullopt;
  std::string why;
  const auto form = Form::Decode(query, &why);
  if (!form) return std::nullopt;
  if (const std::string* sensor = form->Find("sensor");
      sensor && *sensor != "true" && *sensor != "false")
    return std::nullopt;
  const std::string* latlng = form->Find("latlng");
  if (!latlng) return std::nullopt;
  // The value is already unescaped here, so "48.85%2C2.35" works like a plain comma.
  return ParseLatLng(*latlng);
}

}  // namespace score
