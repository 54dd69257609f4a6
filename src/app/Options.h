#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  std::optional<std::string> systemLanguage;
  std::vector<std::pair<std::string, std::string>> prefsSet;
  std::vector<std::pair<std::string, std::string>> grants;

  // A window opens for a player: not for --headless, nor for the support tools.
  bool windowed() const {
    // A script or the bot can play in the window for a screenshot.
    const bool played = !script.empty() || autoplay;
    return !headless && !dumpState && !prefsList && prefsSet.empty() && grants.empty() &&
           seconds <= 0 && (!played || !screenshot.empty());
  }
  // The game itself starts unless only support tools on the store were asked for.
  bool runsGame() const {
    return headless || dumpState || autoplay || !grants.empty() || seconds > 0 || !script.empty() ||
           (!prefsList && prefsSet.empty());
  }
};

// Parses argv; on a mistake returns nothing and fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
extern const char* const kUsage;
