/*
 * Reads the deployment settings from a JSON file, lets single addresses be replaced for one run,
 * and publishes the result. Load starts from the built-in defaults and lets the file change them
 * entry by entry, so its result is complete even when the file is missing or broken. The Override
 * methods change just the object they are called on; nothing reaches the hub, the save store or
 * Applied() until Apply runs, so overrides belong between Load and Apply.
 */
#include "game/core/GameSettings.h"

#include <fstream>
#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"

namespace {

// Leaves `out` alone when the key is absent or its value is not a text. An empty text still counts
// as a value and replaces the default, so callers with stricter needs check the result afterwards.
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
  // The type test comes first because get would throw on a text and cut off a fraction; 3.0 is
  // refused too, as the parser stores it as floating point. Both bounds are allowed: for
  // maxRedirects, 0 and 20 are taken, while 21 keeps the default 3.
  if (it->is_number_integer() && it->get<long long>() >= low && it->get<long long>() <= high) {
    out = static_cast<long>(it->get<long long>());
  } else {
    engine::Log::Warning("settings: ", key, " must be a whole number from ", low, " to ", high,
                         "; keeping ", out);
  }
}

// One address of the social object: an http(s) address ending in '/' or the default.
void ReadSocialAddress(const nlohmann::json& social, const char* key, std::string& out) {
  // ReadText overwrites `out` before the address is checked, so the default is copied first to be
  // put back.
  const std::string fallback = out;
  ReadText(social, key, out);
  // The slash is added before the check, which demands one. An empty text gets none, as back()
  // needs a character, and then fails the check.
  if (!out.empty() && out.back() != '/') out += '/';
  if (!GameSettings::ValidServiceAddress(out)) {
    engine::Log::Warning("settings: social.", key, " is not an http(s) address; using ", fallback);
    out = fallback;
  }
}

void ReadSocial(const nlohmann::json& social, GameSettings& settings) {
  ReadSocialAddress(social, "graphAddress", settings.socialGraphAddress);
  ReadSocialAddress(social, "dialogAddress", settings.socialDialogAddress);
  const std::string fallback = settings.socialAppId;
  ReadText(social, "appId", settings.socialAppId);
  const std::string& id = settings.socialAppId;
  // The id stays a text of 1 to 32 digits, so leading zeros survive and no number type limits it.
  if (id.empty() || id.size() > 32 || id.find_first_not_of("0123456789") != std::string::npos) {
    engine::Log::Warning("settings: social.appId must be digits; using ", fallback);
    settings.socialAppId = fallback;
  }
}

constexpr const char* kDefaultPrivacyPolicy = "https://trambolt.example/privacy";

// The one copy behind Applied(), built on first use, so reading it before any Apply gives the
// defaults. Members not listed here take their initial values from the header.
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
  // With exceptions switched off, a parse error gives a discarded value, which is not an object,
  // so broken text ends in the defaults just as a valid array does.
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
  // GameSettings{} supplies the default written in the header; serviceAddress has none there,
  // hence its own function above.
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
  if (auto social = data.find("social"); social != data.end()) {
    if (social->is_object()) {
      ReadSocial(*social, settings);
    } else {
      engine::Log::Warning("settings: social must be an object; keeping the defaults");
    }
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

namespace {

// An address of one of the schemes ("http://"), with a host and a closing '/', and no spaces
// or control characters.
bool ValidAddress(std::string_view address, std::initializer_list<std::string_view> schemes) {
  bool known = false;
  for (std::string_view scheme : schemes) {
    if (address.starts_with(scheme)) {
      address.remove_prefix(scheme.size());
      known = true;
      break;
    }
  }
  if (!known || address.empty() || address.front() == '/' || address.back() != '/') return false;
  // Read as unsigned, because where char is signed, bytes from 0x80 up would be negative and be
  // refused as control characters.
  for (unsigned char c : address) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// Takes a run's own address into `field` when it is valid; otherwise logs why and keeps it.
void TakeAddress(std::string& field, const std::string& address, bool valid, const char* source,
                 const char* expected, const char* service) {
  // No slash is added here, unlike in Load: an override without one is refused.
  if (!valid) {
    engine::Log::Warning(source, ": not ", expected, " ending in '/': \"", address, "\"; keeping ",
                         field);
    return;
  }
  field = address;
  engine::Log::Info(service, ": ", field, " (from ", source, ")");
}

}  // namespace

bool GameSettings::ValidServiceAddress(const std::string& address) {
  return ValidAddress(address, {"http://", "https://"});
}

void GameSettings::OverrideServiceAddress(const std::string& address, const char* source) {
  TakeAddress(serviceAddress, address, ValidServiceAddress(address), source, "an http(s) address",
              "score service");
}

void GameSettings::OverrideGeocodeAddress(const std::string& address, const char* source) {
  TakeAddress(geocodeAddress, address, ValidServiceAddress(address), source, "an http(s) address",
              "geocoding service");
}

bool GameSettings::ValidRoomsAddress(const std::string& address) {
  return ValidAddress(address, {"ws://"});
}

void GameSettings::OverrideRoomsAddress(const std::string& address, const char* source) {
  TakeAddress(roomsAddress, address, ValidRoomsAddress(address), source, "a ws address",
              "room service");
}

void GameSettings::OverrideSocialAddress(const std::string& address, const char* source) {
  TakeAddress(socialGraphAddress, address, ValidServiceAddress(address), source,
              "an http(s) address", "social network");
  // TakeAddress returns nothing, so equality shows that the address was taken; a refused one
  // leaves the dialog address alone too.
  if (socialGraphAddress == address) socialDialogAddress = address;
}

void GameSettings::Apply() const {
  Modules::SetServiceAddress(serviceAddress);
  Modules::linkChange = storePage;
  Modules::linkIconGame = iconAddress;
  SaveLoadData::khoaBiMat = initialCipherKey;
  // Copies the whole object: later overrides on this one need another Apply to show in Applied().
  AppliedSettings() = *this;
}
