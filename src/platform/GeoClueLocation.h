#pragma once

#include <memory>

#include "engine/Location.h"

namespace platform {

// The desktop's position from GeoClue over the system D-Bus. Enabled when the machine has a
// system bus and GeoClue, and the desktop's location setting (GNOME's, where it exists) is on;
// the conversation with GeoClue runs on a thread of its own, so nothing waits for it.
std::unique_ptr<engine::LocationService> CreateGeoClueLocation();

}  // namespace platform
