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
  // What one web request may cost.
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 20000;
  long maxAnswerBytes = 2 * 1024 * 1024;
  long maxRedirects = 3;
  long maxPictureSide = 2048;
  // The reverse-geocoding service's base address, ending in '/'.
  std::string geocodeAddress = "http://127.0.0.1:8080/";
  // The room service of the online race: a ws:// address ending in '/'.
  std::string roomsAddress = "ws://127.0.0.1:2567/";
  // The social network: its graph and dialog addresses (http(s), ending in '/') and the
  // game's application id there (digits).
  std::string socialGraphAddress = "http://127.0.0.1:8080/social/";
  std::string socialDialogAddress = "http://127.0.0.1:8080/social/";
  std::string socialAppId = "1000000000001";

  // The settings last applied (the built-in defaults before any).
  static const GameSettings& Applied();

  // Missing or malformed entries keep the built-in defaults, with a log line.
  static GameSettings Load(const std::filesystem::path& file);
  // An http or https address ending in '/', with no spaces or control characters.
  static bool ValidServiceAddress(const std::string& address);
  // Takes a run's own service address when it is valid; otherwise logs why and keeps the one
  // it has. `source` names where the address came from, for the log.
  void OverrideServiceAddress(const std::string& address, const char* source);
  // The same for the geocoding service's address.
  void OverrideGeocodeAddress(const std::string& address, const char* source);
  // A ws address ending in '/', with no spaces or control characters.
  static bool ValidRoomsAddress(const std::string& address);
  // The same for the room service's address.
  void OverrideRoomsAddress(const std::string& address, const char* source);
  // A run's own social network address: both the graph and the dialog address.
  void OverrideSocialAddress(const std::string& address, const char* source);
  // Publishes the settings to the hub and the save store.
  void Apply() const;
};
