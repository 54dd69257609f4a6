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
  return settings;
}

void GameSettings::Apply() const {
  Modules::SetServiceAddress(serviceAddress);
  Modules::linkChange = storePage;
  Modules::linkIconGame = iconAddress;
  SaveLoadData::khoaBiMat = initialCipherKey;
  AppliedSettings() = *this;
}
