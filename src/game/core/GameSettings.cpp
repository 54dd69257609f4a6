#include "game/core/GameSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"

namespace {

void ReadText(const nlohmann::json& data, const char* key, std::string& out) {
  auto it = data.find(key);
  if (it == data.end()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
  } else {
    engine::Log::Warning("settings: ", key, " must be a text; keeping ", out);
  }
}

// A whole number from low to high; anything else keeps the default, with a log line.
void ReadNumber(const nlohmann::json& data, const char* key, long low, long high, long& out) {
  auto it = data.find(key);
  if (it == data.end()) return;
  if (it->is_number_integer() && it->get<long long>() >= low && it->get<long long>() <= high) {
    out = static_cast<long>(it->get<long long>());
  } else {
    engine::Log::Warning("settings: ", key, " must be a whole number from ", low, " to ", high,
                         "; keeping ", out);
  }
}

constexpr const char* kDefaultPrivacyPolicy = "https://trambolt.example/privacy";

GameSettings& AppliedSettings() {
  static GameSettings applied{DefaultServiceAddress(), DefaultStorePage(), DefaultIconAddress(), "",
                              kDefaultPrivacyPolicy};
  return applied;
}

}  // namespace

const GameSettings& GameSettings::Applied() {
  return AppliedSettings();
}

GameSettings GameSettings::Load(const std::filesystem::path& file) {
  GameSettings settings{DefaultServiceAddress(), DefaultStorePage(), DefaultIconAddress(), "",
                        kDefaultPrivacyPolicy};
  std::ifstream in(file);
  if (!in) {
    engine::Log::Warning("settings: cannot read ", file.string(), "; using built-in defaults");
    return settings;
  }
  const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  if (!data.is_object()) {
    engine::Log::Warning("settings: ", file.string(), " is not a JSON object; using defaults");
    return settings;
  }
  ReadText(data, "serviceAddress", settings.serviceAddress);
  ReadText(data, "storePage", settings.storePage);
  ReadText(data, "iconAddress", settings.iconAddress);
  ReadText(data, "initialCipherKey", settings.initialCipherKey);
  ReadText(data, "privacyPolicy", settings.privacyPolicy);
  if (!settings.serviceAddress.empty() && settings.serviceAddress.back() != '/') {
    settings.serviceAddress += '/';
  }
  if (!ValidServiceAddress(settings.serviceAddress)) {
    engine::Log::Warning("settings: serviceAddress is not an http(s) address; using ",
                         DefaultServiceAddress());
    settings.serviceAddress = DefaultServiceAddress();
  }
  ReadText(data, "geocodeAddress", settings.geocodeAddress);
  if (!settings.geocodeAddress.empty() && settings.geocodeAddress.back() != '/')
    settings.geocodeAddress += '/';
  if (!ValidServiceAddress(settings.geocodeAddress)) {
    engine::Log::Warning("settings: geocodeAddress is not an http(s) address; using ",
                         GameSettings{}.geocodeAddress);
    settings.geocodeAddress = GameSettings{}.geocodeAddress;
  }
  ReadText(data, "roomsAddress", settings.roomsAddress);
  if (!settings.roomsAddress.empty() && settings.roomsAddress.back() != '/')
    settings.roomsAddress += '/';
  if (!ValidRoomsAddress(settings.roomsAddress)) {
    engine::Log::Warning("settings: roomsAddress is not a ws address; using ",
                         GameSettings{}.roomsAddress);
    settings.roomsAddress = GameSettings{}.roomsAddress;
  }
  if (auto http = data.find("http"); http != data.end() && http->is_object()) {
    ReadNumber(*http, "connectTimeoutMs", 1, 600000, settings.connectTimeoutMs);
    ReadNumber(*http, "totalTimeoutMs", 1, 600000, settings.totalTimeoutMs);
    ReadNumber(*http, "maxAnswerBytes", 1, 64L * 1024 * 1024, settings.maxAnswerBytes);
    ReadNumber(*http, "maxRedirects", 0, 20, settings.maxRedirects);
    ReadNumber(*http, "maxPictureSide", 1, 16384, settings.maxPictureSide);
  }
  return settings;
}

bool GameSettings::ValidServiceAddress(const std::string& address) {
  std::string_view rest = address;
  if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/' || rest.back() != '/') return false;
  for (unsigned char c : rest) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

void GameSettings::OverrideServiceAddress(const std::string& address, const char* source) {
  if (!ValidServiceAddress(address)) {
    engine::Log::Warning(source, ": not an http(s) address ending in '/': \"", address,
                         "\"; keeping ", serviceAddress);
    return;
  }
  serviceAddress = address;
  engine::Log::Info("score service: ", serviceAddress, " (from ", source, ")");
}

void GameSettings::OverrideGeocodeAddress(const std::string& address, const char* source) {
  if (!ValidServiceAddress(address)) {
    engine::Log::Warning(source, ": not an http(s) address ending in '/': \"", address,
                         "\"; keeping ", geocodeAddress);
    return;
  }
  geocodeAddress = address;
  engine::Log::Info("geocoding service: ", geocodeAddress, " (from ", source, ")");
}

bool GameSettings::ValidRoomsAddress(const std::string& address) {
  std::string_view rest = address;
  if (!rest.starts_with("ws://")) return false;
  rest.remove_prefix(5);
  if (rest.empty() || rest.front() == '/' || rest.back() != '/') return false;
  for (unsigned char c : rest) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

void GameSettings::OverrideRoomsAddress(const std::string& address, const char* source) {
  if (!ValidRoomsAddress(address)) {
    engine::Log::Warning(source, ": not a ws address ending in '/': \"", address, "\"; keeping ",
                         roomsAddress);
    return;
  }
  roomsAddress = address;
  engine::Log::Info("room service: ", roomsAddress, " (from ", source, ")");
}

void GameSettings::Apply() const {
  Modules::SetServiceAddress(serviceAddress);
  Modules::linkChange = storePage;
  Modules::linkIconGame = iconAddress;
  SaveLoadData::khoaBiMat = initialCipherKey;
  AppliedSettings() = *this;
}
