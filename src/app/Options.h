#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Clock.h"

// What the command line asked for.
struct Options {
  bool headless = false;
  bool dumpState = false;
  bool prefsList = false;
  bool help = false;
  bool autoplay = false;  // a bot plays, headless
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  std::optional<std::uint64_t> seed;
  double seconds = 0.0;
  std::filesystem::path script;      // timed input for headless runs
  std::filesystem::path screenshot;  // window build: write a PNG after `frames` frames
  int frames = 0;
  std::filesystem::path frameLog;  // window build: one line of timings per frame
  std::optional<std::string> systemLanguage;
  std::optional<std::string> serviceAddress;  // the score service for this run
  std::optional<std::string> today;           // YYYY-MM-DD: the device's date for this run
  std::optional<std::string> geocodeAddress;  // the reverse-geocoding service for this run
  std::optional<std::string> location;        // "LAT,LON", already checked
  std::optional<std::string> roomsAddress;    // the room service of the online race
  std::optional<std::string> socialAddress;   // the social network's graph and dialogs
  std::optional<std::string> socialUser;      // a test user approving every login, checked
  std::vector<std::pair<std::string, std::string>> prefsSet;
  std::vector<std::pair<std::string, std::string>> grants;

  // A window opens for a player and for a screenshot; not for --headless, nor for the tools.
  bool windowed() const {
    if (headless) return false;
    // A screenshot is taken after whatever else was asked for (a grant, a script, the bot),
    // and the state can be dumped after it.
    if (!screenshot.empty() || !frameLog.empty()) return true;
    return !dumpState && !prefsList && prefsSet.empty() && grants.empty() && seconds <= 0 &&
           script.empty() && !autoplay;
  }
  // The game itself starts unless only support tools on the store were asked for.
  bool runsGame() const {
    return headless || dumpState || autoplay || !grants.empty() || seconds > 0 || !script.empty() ||
           !screenshot.empty() || !frameLog.empty() || (!prefsList && prefsSet.empty());
  }
};

// "YYYY-MM-DD" as a date of the calendar; nothing for anything else.
std::optional<engine::LocalDateTime> ParseDay(std::string_view text);

// A test user's login: letters, digits and "._-", 1 to 64 of them.
bool ValidSocialUser(std::string_view login);

// Parses argv; on a mistake (or a combination that cannot work together) returns nothing and
// fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// The --help text, with the script's key names and spawn kinds from the tables the game uses.
std::string Usage();
