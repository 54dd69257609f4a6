/*
 * Keeps the install identifier on disk, works out the system language and passes web addresses to
 * the platform's opener. UseDataFolder settles the identifier at the start: it reads the stored
 * one, makes and writes a new one, or falls back to one held in memory when the file can't be
 * read. The language comes from the first source that is set, and locale codes are turned into
 * names through a table.
 */
#include "engine/Device.h"

#include <fcntl.h>
#include <unistd.h>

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

// An empty or short line fails on length, and any character outside 0-9, a-f and A-F fails the
// rest, a trailing carriage return included.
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
  // 32 hex digits carry 128 bits; 16 divides the generator's range evenly, so no digit is
  // favoured.
  for (int i = 0; i < 32; ++i) id += digits[entropy() % 16];
  return id;
}

// write may take only part of the text, so what was taken is dropped from the front and the rest
// is tried again.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Written beside the file and renamed over it, so a crash leaves the old file or the whole
// new one, never an empty one.
bool WriteWhole(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The data must be on disk before the rename, or a crash could leave the new name pointing at
  // missing contents.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // close stands first in the condition so the descriptor is released even when writing failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename reaches the disk with the folder that holds it.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The new file is already in place here, so failing to open or sync the folder does not count as
  // a failed write.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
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
  namespace fs = std::filesystem;
  dataFolder_ = dataDir;
  // Cleared on each call, so a failure in an earlier folder does not carry over to this one.
  identifierUnreadable_ = false;
  const auto path = dataDir / kIdFile;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // Only a definite "not found" counts as a first start. Other failures, such as a denied
  // permission, go to the branch below, which leaves the file untouched.
  if (status.type() == fs::file_type::not_found) {
    Log::Info("device: no install identifier in ", path.string(), "; making a new one");
  } else {
    std::ifstream in;
    // Anything but a regular file stays unopened and is treated as unreadable; opening a pipe, for
    // one, could block.
    if (fs::is_regular_file(status)) in.open(path);
    if (!in.is_open()) {
      // The file may hold the identifier the saved progress is bound to: keep it as it is.
      identifierUnreadable_ = true;
      // This one is never written out, so a later start can still find the real identifier.
      uniqueIdentifier_ = NewIdentifier();
      Log::Error("device: cannot read the install identifier in ", path.string(),
                 "; saved progress cannot be confirmed and this session will not be saved");
      return;
    }
    std::string id;
    std::getline(in, id);
    if (IsUsableId(id)) {
      uniqueIdentifier_ = id;
      return;
    }
    Log::Warning("device: identifier in ", path.string(), " is unusable; making a new one");
  }
  // Reached when the file is missing or its first line is unusable; in the second case the write
  // replaces it. If writing fails the identifier still serves this run.
  uniqueIdentifier_ = NewIdentifier();
  if (!WriteWhole(path, uniqueIdentifier_ + '\n'))
    Log::Error("device: cannot write ", path.string(), "; identifier kept for this run only");
}

const std::string& Device::uniqueIdentifier() {
  // Covers use before any data folder is set; this identifier stays in memory.
  if (uniqueIdentifier_.empty()) uniqueIdentifier_ = NewIdentifier();
  return uniqueIdentifier_;
}

std::string Device::systemLanguage() const {
  if (languageOverride_) return *languageOverride_;
  if (const char* setting = std::getenv("TRAMBOLT_SYSTEM_LANGUAGE"); setting && *setting) {
    // Returned as given, so it must already be a language name such as "Spanish", not a locale
    // code.
    return setting;
  }
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string_view locale(value);
    locale = locale.substr(0, locale.find(':'));  // LANGUAGE may list several
    // The first variable with a usable entry decides, even if it yields "Unknown": LC_ALL=C hides
    // a LANG of es_ES when LANGUAGE is unset. From "es:en" only "es" is used.
    if (!locale.empty()) return LanguageFromLocale(locale);
  }
  return "Unknown";
}

std::string Device::LanguageFromLocale(std::string_view locale) {
  std::string code;
  // "pt_BR.UTF-8" is cut at the underscore to "pt"; with no separator the whole string is the
  // code.
  for (char c : locale.substr(0, locale.find_first_of("_.@-"))) {
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code == "zh") {
    // The region or script is looked up in the full locale, since the code has lost it: "zh_TW" is
    // traditional, plain "zh" simplified.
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
  // rfind with position 0 can match only at the start, so this is a prefix test.
  const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  if (!web) {
    Log::Warning("device: not a web address, not opened: \"", address, "\"");
    return;
  }
  lastOpenedAddress_ = address;
  // Recorded before the opener runs, so a request counts even if no browser opens. Once the list
  // is full, only lastOpenedAddress_ keeps following new requests.
  if (openedAddresses_.size() < kMaxOpenedAddresses) openedAddresses_.push_back(address);
  if (addressOpener_ && addressOpener_(address)) {
    Log::Info("device: opened ", address, " in the browser");
    return;
  }
  Log::Info("device: no browser to open ", address);
}

}  // namespace engine
