#pragma once

#include <filesystem>
#include <string>

// Deployment settings kept in content/settings.json: where the services live, and the
// cipher key used before the device key replaces it at start-up.
struct GameSettings {
  std::string serviceAddress;
  std::string storePage;
  std::string iconAddress;
  std::string initialCipherKey;
  std::string privacyPolicy;  // the page the settings dialog opens

  // The settings last applied (the built-in defaults before any).
  static const GameSettings& Applied();

  // Missing or malformed entries keep the built-in defaults, with a log line.
  static GameSettings Load(const std::filesystem::path& file);
  // Publishes the settings to the hub and the save store.
  void Apply() const;
};
