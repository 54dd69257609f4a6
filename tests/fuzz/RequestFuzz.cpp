// Bytes from the network through the score service's request reading and checking: the
// HTTP parser with the service's limits, then the one check (form decoder and fields, the
// geocoding query). No input may crash it or slip past it unchecked.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Form.h"
#include "GeocodeQuery.h"
#include "Request.h"
#include "ServiceRequests.h"

namespace {

// A geocoding point that passed the check is two finite numbers in range.
void CheckPoint(const score::CheckedRequest& checked) {
  if (checked.kind != score::RequestKind::Geocode || !checked.point) return;
  const score::GeoPoint& point = *checked.point;
  if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude) ||
      std::fabs(point.latitude) > 90 || std::fabs(point.longitude) > 180)
    std::abort();
}

// Each complete request the service's read would cut from the bytes goes through the one check.
void ReadRequests(std::string_view bytes) {
  ForEachServiceRequest(bytes, [](const auto& request) {
    const score::CheckedRequest checked =
        score::CheckRequest(request.method_string(), request.target(), request.body(), "/");
    CheckPoint(checked);
    if (checked.kind == score::RequestKind::Post) {
      // What reaches the store is within the stated limits.
      const score::ScorePost& post = checked.post;
      if (post.name.size() > 64 || post.avatar.size() > 512 || post.idUser.size() > 128 ||
          post.name.find_first_of(";\r\n") != std::string::npos ||
          post.avatar.find_first_of(";\r\n") != std::string::npos || post.score < 0 ||
          post.score > 1'000'000'000)
        std::abort();
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadRequests(bytes);
  // The form decoder and the cleaning on their own, on the raw bytes as a body.
  std::string error;
  (void)score::Form::Decode(bytes, &error);
  (void)score::CheckRequest("POST", "/PostScoreQZ.php", bytes, "/");
  (void)score::CheckRequest("POST", "/GetScoreCountryQZ.php", bytes, "/");
  (void)score::CheckRequest("POST", "/GetMissions.php", bytes, "/");
  // The geocoding query as the target's query string, and its latlng alone.
  CheckPoint(score::CheckRequest("GET", std::string(score::kGeocodePath) + "?" + std::string(bytes),
                                 "", "/"));
  if (const auto point = score::ParseLatLng(bytes);
      point && (!std::isfinite(point->latitude) || std::fabs(point->longitude) > 180))
    std::abort();
  const std::string clean = score::CleanShownText(bytes, 64);
  if (clean.size() > 64) std::abort();
  return 0;
}
