#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The device's position service, as the game polls it from its timed routines.
enum class LocationStatus { Stopped, Initializing, Running, Failed };

struct LocationFix {
  double latitude = 0;
  double longitude = 0;
};

class LocationService {
 public:
  virtual ~LocationService() = default;
  // Whether the player lets the game use the position. Answers at once, never waits.
  virtual bool isEnabledByUser() const = 0;
  // Starting and stopping never block; status() follows.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual LocationStatus status() const = 0;
  // The last position known; meaningful once status() has been Running.
  virtual LocationFix lastData() const = 0;
};

// No position service: nothing is ever enabled.
class NoLocationService : public LocationService {
 public:
  bool isEnabledByUser() const override { return false; }
  void Start() override {}
  void Stop() override {}
  LocationStatus status() const override { return LocationStatus::Failed; }
  LocationFix lastData() const override { return {}; }
};

// A position given to the game (by the player or a test): it stands for the permission too.
class FixedLocationService : public LocationService {
 public:
  explicit FixedLocationService(LocationFix fix) : fix_(fix) {}
  bool isEnabledByUser() const override { return true; }
  void Start() override { status_ = LocationStatus::Running; }
  void Stop() override { status_ = LocationStatus::Stopped; }
  LocationStatus status() const override { return status_; }
  LocationFix lastData() const override { return fix_; }

 private:
  LocationFix fix_;
  LocationStatus status_ = LocationStatus::Stopped;
};

// "LAT,LON": two finite decimal numbers, the latitude in -90..90 and the longitude in
// -180..180, nothing around them; at most 64 characters. Nothing otherwise.
std::optional<LocationFix> ParseLocation(std::string_view text);

}  // namespace engine
