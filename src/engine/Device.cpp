#include "engine/Device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <random>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr size_t kMinIdLength = 5;
const char* const kIdFile = "device-id";

bool IsUsableId(const std::string& id) {
  return id.size() >= kMinIdLength &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The install identifier is not game randomness: it must differ between installs even when
// runs are seeded alike, so it comes from the operating system's entropy.
std::string NewIdentifier() {
  std::random_device entropy;
  static const char* digits = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += digits[entropy() % 16];
  return id;
}

// ISO 639-1 codes and the names the game's tables use for them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 45> kLanguageNames{{
    {"af", "Afrikaans"},      {"ar", "Arabic"},         {"eu", "Basque"},
    {"be", "Belarusian"},     {"bg", "Bulgarian"},      {"ca", "Catalan"},
    {"cs", "Czech"},          {"da", "Danish"},         {"nl", "Dutch"},
    {"en", "English"},        {"et", "Estonian"},       {"fo", "Faroese"},
    {"fi", "Finnish"},        {"fr", "French"},         {"de", "German"},
    {"el", "Greek"},          {"he", "Hebrew"},         {"iw", "Hebrew"},
    {"hu", "Hungarian"},      {"is", "Icelandic"},      {"id", "Indonesian"},
    {"in", "Indonesian"},     {"it", "Italian"},        {"ja", "Japanese"},
    {"ko", "Korean"},         {"lv", "Latvian"},        {"lt", "Lithuanian"},
    {"no", "Norwegian"},      {"nb", "Norwegian"},      {"nn", "Norwegian"},
    {"pl", "Polish"},         {"pt", "Portuguese"},     {"ro", "Romanian"},
    {"ru", "Russian"},        {"sh", "Serbo-Croatian"}, {"sr", "Serbo-Croatian"},
    {"hr", "Serbo-Croatian"}, {"sk", "Slovak"},         {"sl", "Slovenian"},
    {"es", "Spanish"},        {"sv", "Swedish"},        {"th", "Thai"},
    {"tr", "Turkish"},        {"uk", "Ukrainian"},      {"vi", "Vietnamese"},
}};

}  // namespace

void Device::UseDataFolder(const std::filesystem::path& dataDir) {
  dataFolder_ = dataDir;
  const auto path = dataDir / kIdFile;
  std::string id;
  if (std::ifstream in(path); in) std::getline(in, id);
  if (IsUsableId(id)) {
    uniqueIdentifier_ = id;
    return;
  }
  if (!id.empty())
    Log::Warning("device: identifier in ", path.string(), " is unusable; making a new one");
  uniqueIdentifier_ = NewIdentifier();
  std::ofstream out(path, std::ios::trunc);
  out << uniqueIdentifier_ << '\n';
  if (!out)
    Log::Error("device: cannot write ", path.string(), "; identifier kept for this run only");
}

const std::string& Device::uniqueIdentifier() {
  if (uniqueIdentifier_.empty()) uniqueIdentifier_ = NewIdentifier();
  return uniqueIdentifier_;
}

std::string Device::systemLanguage() const {
  if (languageOverride_) return *languageOverride_;
  if (const char* setting = std::getenv("TRAMBOLT_SYSTEM_LANGUAGE"); setting && *setting) {
    return setting;
  }
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string_view locale(value);
    locale = locale.substr(0, locale.find(':'));  // LANGUAGE may list several
    if (!locale.empty()) return LanguageFromLocale(locale);
  }
  return "Unknown";
}

std::string Device::LanguageFromLocale(std::string_view locale) {
  std::string code;
  for (char c : locale.substr(0, locale.find_first_of("_.@-"))) {
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code == "zh") {
    const bool traditional = locale.find("TW") != std::string_view::npos ||
                             locale.find("HK") != std::string_view::npos ||
                             locale.find("Hant") != std::string_view::npos;
    return traditional ? "Chinese (traditional)" : "Chinese (simplified)";
  }
  for (const auto& [iso, name] : kLanguageNames) {
    if (iso == code) return std::string(name);
  }
  return "Unknown";
}

}  // namespace engine

namespace engine {

void Device::OpenAddress(const std::string& address) {
  const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  if (!web) {
    Log::Warning("device: not a web address, not opened: \"", address, "\"");
    return;
  }
  lastOpenedAddress_ = address;
  if (addressOpener_ && addressOpener_(address)) {
    Log::Info("device: opened ", address, " in the browser");
    return;
  }
  Log::Info("device: no browser to open ", address);
}

}  // namespace engine
