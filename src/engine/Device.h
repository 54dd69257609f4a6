#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"

namespace engine {

// What the game may ask of the device: a stable identifier for this install, the system
// language as a language name ("Spanish"), the local clock and the folder for its files.
class Device {
 public:
  // Reads the install identifier kept in dataDir, creating it on the first start.
  void UseDataFolder(const std::filesystem::path& dataDir);
  // The identifier file exists but could not be read; this run uses a stand-in, under which
  // saving would write over progress guarded by the real one.
  bool identifierUnreadable() const { return identifierUnreadable_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

  const std::string& uniqueIdentifier();
  void SetUniqueIdentifier(std::string id) { uniqueIdentifier_ = std::move(id); }

  // The override (a setting for tests), else $TRAMBOLT_SYSTEM_LANGUAGE, else the locale
  // variables; "Unknown" when none names a language we know.
  std::string systemLanguage() const;
  void OverrideSystemLanguage(std::optional<std::string> name) {
    languageOverride_ = std::move(name);
  }
  // "es_ES.UTF-8" -> "Spanish"; "Unknown" for "C", "POSIX" or an unlisted language.
  static std::string LanguageFromLocale(std::string_view locale);

  // Opens a web address in the system browser, through the opener the platform sets (the
  // window's); without one, or when it fails, the address is logged. Only http and https
  // addresses are opened. The addresses asked for in this run are kept (the first
  // kMaxOpenedAddresses), for tests.
  void OpenAddress(const std::string& address);
  void SetAddressOpener(std::function<bool(const std::string&)> opener) {
    addressOpener_ = std::move(opener);
  }
  const std::string& lastOpenedAddress() const { return lastOpenedAddress_; }
  const std::vector<std::string>& openedAddresses() const { return openedAddresses_; }
  static constexpr std::size_t kMaxOpenedAddresses = 100;

  Clock clock;

 private:
  std::filesystem::path dataFolder_;
  std::string uniqueIdentifier_;
  bool identifierUnreadable_ = false;
  std::optional<std::string> languageOverride_;
  std::function<bool(const std::string&)> addressOpener_;
  std::string lastOpenedAddress_;
  std::vector<std::string> openedAddresses_;
};

}  // namespace engine
