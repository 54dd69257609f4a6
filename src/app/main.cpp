// The game executable. Without a window back end in this build it always runs headless.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/core/GameSettings.h"
#include "game/core/LoadDataGame.h"
#include "game/core/ModulesState.h"
#include "platform/SqlitePreferences.h"

namespace {

constexpr float kHeadlessFrameStep = 1.0f / 60.0f;

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "trambolt";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "trambolt";
}

std::filesystem::path DefaultContentDir() {
  if (const char* dir = std::getenv("TRAMBOLT_CONTENT_DIR"); dir && *dir) return dir;
  return TRAMBOLT_CONTENT_DIR;
}

void RegisterScenes() {
  engine::Engine::Get().RegisterScene("Loading", [] {
    engine::GameObject* loader = engine::Engine::Get().CreateObject("LoadDataGame");
    loader->AddComponent<LoadDataGame>();
  });
}

// A hand edit keeps the kind of entry it changes: a whole number stays a number.
void SetByHand(engine::PreferenceStore& store, const std::string& key, const std::string& value) {
  const auto& entries = store.entries();
  const auto existing = entries.find(key);
  int number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  const bool isNumber = ec == std::errc() && end == value.data() + value.size();
  if (existing != entries.end() && std::holds_alternative<int>(existing->second) && isNumber) {
    store.SetInt(key, number);
  } else {
    store.SetString(key, value);
  }
}

void PrintEntries(const engine::PreferenceStore& store) {
  for (const auto& [key, value] : store.entries()) {
    std::cout << key << '=';
    std::visit([](const auto& v) { std::cout << v; }, value);
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto parsed = ParseOptions(argc, argv, error);
  if (!parsed) {
    std::cerr << "trambolt: " << error << "\n\n" << kUsage;
    return 2;
  }
  const Options& options = *parsed;
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }

  const auto dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::cerr << "trambolt: cannot create the data folder " << dataDir << ": " << ec.message()
              << '\n';
    return 1;
  }
  engine::Log::OpenFile(dataDir / "trambolt.log");

  engine::Engine::Reset();
  auto& engine = engine::Engine::Get();
  engine.random.Seed(options.seed ? *options.seed : std::random_device{}());
  engine.device.UseDataFolder(dataDir);
  if (options.systemLanguage) engine.device.OverrideSystemLanguage(options.systemLanguage);
  engine.SetPreferenceStore(std::make_unique<engine::PreferenceStore>(
      platform::SqlitePreferences::Open(dataDir / "prefs.sqlite3")));

  for (const auto& [key, value] : options.prefsSet) SetByHand(engine.prefs(), key, value);
  if (!engine.prefs().Flush()) return 1;

  if (options.runsGame()) {
    if (!options.headless) {
      engine::Log::Info("this build has no window yet; running headless");
    }
    const auto contentDir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    GameSettings::Load(contentDir / "settings.json").Apply();
    RegisterScenes();
    engine.LoadScene("Loading");
    engine.Tick(0.0f);

    for (const auto& [field, value] : options.grants) {
      if (!modules_state::Grant(field, value, error)) {
        std::cerr << "trambolt: --grant " << field << ": " << error << '\n';
        return 2;
      }
      engine::Log::Info("support grant: ", field, " = ", value);
    }

    const auto frames = static_cast<long long>(std::ceil(options.seconds / kHeadlessFrameStep));
    for (long long frame = 0; frame < frames; ++frame) engine.Tick(kHeadlessFrameStep);
  }

  if (options.dumpState || (options.runsGame() && !options.headless)) {
    nlohmann::json state = modules_state::Dump();
    state["hero"] = nullptr;  // no hero on the track yet
    std::cout << state.dump(2) << '\n';
  }
  if (options.prefsList) PrintEntries(engine.prefs());

  engine::Engine::Reset();
  engine::Log::CloseFile();
  return 0;
}
