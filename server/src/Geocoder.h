#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "CountryBoundaries.h"
#include "GeocodeQuery.h"

namespace score {

// The reverse-geocoding side of the service. The boundaries load on a thread of their own at
// start-up, so the score scripts answer at once; a geocoding request waits for them.
class Geocoder {
 public:
  enum class State { Off, Loading, Ready, Failed };

  // Starts loading the file in the background; an empty path leaves the geocoder off.
  explicit Geocoder(std::filesystem::path data);
  ~Geocoder();
  Geocoder(const Geocoder&) = delete;
  Geocoder& operator=(const Geocoder&) = delete;

  State state() const { return state_.load(std::memory_order_acquire); }
  // Only once state() is Ready.
  const CountryBoundaries& boundaries() const { return *boundaries_; }

 private:
  void LoadData();

  std::filesystem::path data_;
  std::unique_ptr<CountryBoundaries> boundaries_;
  std::atomic<State> state_{State::Off};
  std::thread loader_;
};

// The answer to a geocoding request, in the public service's XML: status OK with the country
// as the only result, ZERO_RESULTS where no country holds the point, INVALID_REQUEST for a
// missing or malformed point, UNKNOWN_ERROR while the boundaries cannot be used.
// A null geocoder is one that is off.
std::string GeocodeAnswer(const std::optional<GeoPoint>& point, const Geocoder* geocoder);

}  // namespace score
