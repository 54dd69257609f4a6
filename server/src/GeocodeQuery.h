#pragma once

#include <optional>
#include <string_view>

namespace score {

// The path of the reverse-geocoding answer, at the root of the program like the public one.
inline constexpr std::string_view kGeocodePath = "/maps/api/geocode/xml";

// A position on the globe, in degrees.
struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

// Limits of the geocoding query: longer texts are refused, not cut.
inline constexpr size_t kGeocodeQueryBytes = 512;
inline constexpr size_t kLatLngBytes = 64;  // decoded

// The point a geocoding query asks for: "latlng=LAT,LON" (two finite decimal numbers, the
// latitude in -90..90 and the longitude in -180..180), an optional "sensor" of "true" or
// "false", other keys ignored. Nothing when the query is missing, malformed or out of range.
std::optional<GeoPoint> ParseGeocodeQuery(std::string_view query);

// "LAT,LON" alone, as above.
std::optional<GeoPoint> ParseLatLng(std::string_view text);

}  // namespace score
