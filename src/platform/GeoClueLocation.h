#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Location.h"

namespace platform {

// The desktop's position from GeoClue over the system D-Bus. Enabled when the machine has a
// system bus and GeoClue, and the desktop's location setting (GNOME's, where it exists) is on;
// the conversation with GeoClue runs on a thread of its own, so nothing waits for it.
// GeoClue counts as installed when one of serviceFolders holds its D-Bus service file.
std::unique_ptr<engine::LocationService> CreateGeoClueLocation(
    std::vector<std::filesystem::path> serviceFolders = {
        "/usr/share/dbus-1/system-services", "/usr/local/share/dbus-1/system-services"});

}  // namespace platform
