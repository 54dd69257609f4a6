/*
 * Exercises the engine's Device through its public calls: language names from locale strings, the
 * install identifier kept as device-id in a data folder, the choice of system language, and the
 * opening of addresses. The identifier tests point a Device at a temporary folder with
 * UseDataFolder, then compare uniqueIdentifier with the first line on disk. The language test
 * changes variables of the whole process, so ScopedEnvironment clears them first and restores them
 * at the end. Tests that provoke warnings switch the log echo off and back on, because that
 * setting is shared by the tests that follow.
 */
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Log.h"
#include "support/KillMidWrite.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Device;

// The length test comes first, so an empty string is refused instead of passing a loop with no
// rounds. "abc" is all hex digits but too short, while "zzzzzzzz" is long enough and fails on its
// first letter.
bool LooksUsable(const std::string& id) {
  if (id.size() < 5) return false;
  // isxdigit is undefined for negative values other than EOF, and a plain char above 0x7F may be
  // negative, hence unsigned char.
  for (unsigned char c : id) {
    if (!std::isxdigit(c)) return false;
  }
  return true;
}

// A missing, unreadable or empty file gives an empty string, because line is left empty when
// getline fails; LooksUsable then refuses it.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Sets locale variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // nullopt marks a variable that was not set, which is different from one set to an empty
      // string: the destructor unsets the first and restores the second. The value is copied
      // because later changes to the environment may invalidate the pointer from getenv.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  // The last argument makes setenv overwrite an existing value. The destructor restores just the
  // names in kNames, so setting another name here would leak into later tests.
  static void Set(const char* name, const char* value) { setenv(name, value, 1); }

 private:
  static constexpr const char* kNames[] = {"TRAMBOLT_SYSTEM_LANGUAGE", "LANGUAGE", "LC_ALL",
                                           "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(DeviceTest, LocalesMapToLanguageNames) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"es_ES.UTF-8", "Spanish"},
      {"pt_BR", "Portuguese"},
      {"zh_TW.UTF-8", "Chinese (traditional)"},
      {"zh_HK", "Chinese (traditional)"},
      {"zh_CN", "Chinese (simplified)"},
      {"zh", "Chinese (simplified)"},
      {"ca_ES", "Catalan"},
      {"en", "English"},
      {"EN_us", "English"},
      {"de_DE@euro", "German"},
      {"nb_NO.UTF-8", "Norwegian"},
      {"sr_RS@latin", "Serbo-Croatian"},
      {"C", "Unknown"},
      {"C.UTF-8", "Unknown"},
      {"POSIX", "Unknown"},
      {"xx_YY", "Unknown"},
      {"", "Unknown"},
  };
  // The table varies region, encoding suffix, modifier and letter case. For Chinese the region
  // decides: TW and HK give traditional, CN or no region gives simplified.
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(Device::LanguageFromLocale(locale), language) << '"' << locale << '"';
  }
}

TEST(DeviceTest, IdentifierIsCreatedOnceAndKeptInTheDataFolder) {
  TempDir dir;
  Device first;
  first.UseDataFolder(dir.path());
  const std::string id = first.uniqueIdentifier();
  EXPECT_TRUE(LooksUsable(id)) << id;
  EXPECT_EQ(first.dataFolder(), dir.path());

  Device second;  // the next start of the game
  second.UseDataFolder(dir.path());
  EXPECT_EQ(second.uniqueIdentifier(), id);
  // Naming the same folder again on a Device that already has its identifier must read it back,
  // not make a new one.
  first.UseDataFolder(dir.path());
  EXPECT_EQ(first.uniqueIdentifier(), id);

  TempDir otherInstall;
  Device other;
  other.UseDataFolder(otherInstall.path());
  // The identifier belongs to the data folder, so a value derived from the machine alone would
  // fail here.
  EXPECT_NE(other.uniqueIdentifier(), id);
}

TEST(DeviceTest, AnUnusableStoredIdentifierIsReplaced) {
  engine::Log::SetEcho(false);
  // The four texts are unusable in different ways: empty, too short, containing other characters,
  // and long enough without being hex.
  for (const char* stored : {"", "abc", "not-an-id!", "zzzzzzzz"}) {
    TempDir dir;
    {
      // The stream lives in its own block so that it is flushed and closed before UseDataFolder
      // reads the file.
      std::ofstream out(dir.path() / "device-id");
      out << stored << '\n';
    }
    Device device;
    device.UseDataFolder(dir.path());
    const std::string id = device.uniqueIdentifier();
    EXPECT_NE(id, stored);
    EXPECT_TRUE(LooksUsable(id)) << '"' << stored << "\" became \"" << id << '"';
    // The replacement must reach the disk too, or the next start would make yet another
    // identifier.
    EXPECT_EQ(FirstLine(dir.path() / "device-id"), id) << stored;
  }
  engine::Log::SetEcho(true);
}

TEST(DeviceTest, AMissingOrUnreadableIdentifierIsLogged) {
  engine::Log::SetEcho(false);
  TempDir dir;
  const fs::path file = dir.path() / "device-id";
  const fs::path log = dir.path() / "log";
  // Counts log lines that contain the words, reading from the top at each call. Lines from earlier
  // blocks are still there, so each block looks for a message of its own. The log is open for
  // writing meanwhile, so lines must reach the file without waiting for CloseFile.
  auto logged = [&](const std::string& words) {
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(words) != std::string::npos;
    return count;
  };
  engine::Log::OpenFile(log);
  {
    SCOPED_TRACE("missing");
    Device device;
    device.UseDataFolder(dir.path());
    EXPECT_FALSE(device.identifierUnreadable());
    EXPECT_EQ(FirstLine(file), device.uniqueIdentifier());
    EXPECT_FALSE(fs::exists(dir.path() / "device-id.tmp"));
    EXPECT_EQ(logged("no install identifier in " + file.string()), 1);
  }
  {
    SCOPED_TRACE("a folder where the file belongs: unreadable, and kept as it is");
    fs::remove(file);
    // A directory at this path exists but cannot be read as text, which provokes a read failure
    // without relying on file permissions.
    fs::create_directory(file);
    Device device;
    device.UseDataFolder(dir.path());
    EXPECT_TRUE(device.identifierUnreadable());
    EXPECT_TRUE(LooksUsable(device.uniqueIdentifier()));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(logged("cannot read the install identifier in " + file.string()), 1);
    fs::remove(file);
  }
  {
    SCOPED_TRACE("the new identifier cannot be written: the old file is not emptied");
    // The unnamed stream closes at the end of this statement, before the Device reads the file.
    // "abc" is too short to keep, so a replacement is attempted.
    std::ofstream(file) << "abc\n";
    // A folder under the temporary name makes the write fail. The Device still gets a usable
    // identifier in memory, while the file keeps its old line.
    fs::create_directory(dir.path() / "device-id.tmp");
    Device device;
    device.UseDataFolder(dir.path());
    EXPECT_TRUE(LooksUsable(device.uniqueIdentifier()));
    EXPECT_EQ(FirstLine(file), "abc");
    EXPECT_EQ(logged("cannot write " + file.string()), 1);
  }
  // Closed before dir is destroyed, because the log file lives inside that folder.
  engine::Log::CloseFile();
  engine::Log::SetEcho(true);
}

// A process killed while making its identifier leaves none or a whole one, never an empty or
// partial file that would silently reset every guarded value at the next start.
TEST(DeviceTest, AKilledWriterNeverLeavesAPartialIdentifier) {
  TempDir dir;
  const fs::path file = dir.path() / "device-id";
  for (int round = 0; round < 12; ++round) {
    KillMidWrite(
        [&](int i) {
          if (i == 0) engine::Log::SetEcho(false);
          // With the file gone, each pass has to write a new identifier instead of reading the
          // last one, so a kill can fall inside a write.
          fs::remove(file);
          Device device;
          device.UseDataFolder(dir.path());
        },
        static_cast<useconds_t>(1000 + round * 700));
    // Having no file is a valid outcome: the kill may come after the removal and before the new
    // file is in place.
    if (fs::exists(file)) {
      const std::string id = FirstLine(file);
      EXPECT_TRUE(LooksUsable(id)) << "round " << round << ": \"" << id << '"';
    }
  }
}

TEST(DeviceTest, SystemLanguageComesFromTheOverrideThenTheEnvironment) {
  ScopedEnvironment environment;
  Device device;
  EXPECT_EQ(device.systemLanguage(), "Unknown");

  // Each source set from here on outranks the ones before it. LANGUAGE beats LANG, and the first
  // entry of its colon-separated list counts; TRAMBOLT_SYSTEM_LANGUAGE beats both and holds a
  // language name, not a locale. One Device gives all the answers, so it must read the environment
  // at the call.
  ScopedEnvironment::Set("LANG", "fr_FR.UTF-8");
  EXPECT_EQ(device.systemLanguage(), "French");
  ScopedEnvironment::Set("LANGUAGE", "pt_BR:en_US");
  EXPECT_EQ(device.systemLanguage(), "Portuguese");
  ScopedEnvironment::Set("TRAMBOLT_SYSTEM_LANGUAGE", "German");
  EXPECT_EQ(device.systemLanguage(), "German");

  device.OverrideSystemLanguage("Spanish");
  EXPECT_EQ(device.systemLanguage(), "Spanish");
  // nullopt removes the override, and the answer falls back to the variable, which still says
  // German.
  device.OverrideSystemLanguage(std::nullopt);
  EXPECT_EQ(device.systemLanguage(), "German");
}

TEST(DeviceTest, OnlyWebAddressesGoToTheBrowserOpener) {
  Device device;
  std::vector<std::string> opened;
  device.SetAddressOpener([&opened](const std::string& address) {
    opened.push_back(address);
    return true;
  });
  device.OpenAddress("https://trambolt.example/privacy");
  device.OpenAddress("file:///etc/passwd");
  device.OpenAddress("javascript:alert(1)");
  device.OpenAddress("http://127.0.0.1:8080/");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://trambolt.example/privacy",
                                              "http://127.0.0.1:8080/"}));
  EXPECT_EQ(device.lastOpenedAddress(), "http://127.0.0.1:8080/");
  // Refused addresses must not appear in the Device's own record either, so it equals what the
  // opener received.
  EXPECT_EQ(device.openedAddresses(), opened);

  // Without an opener (headless) the address is only kept.
  Device headless;
  headless.OpenAddress("https://trambolt.example/privacy");
  EXPECT_EQ(headless.lastOpenedAddress(), "https://trambolt.example/privacy");
}

TEST(DeviceTest, TheRunsOpenedAddressesAreKeptUpToTheCap) {
  Device device;
  // With a cap of N the loop asks for addresses 0 to N + 4. The list keeps the first N, ending at
  // N - 1, and drops the five later ones.
  for (std::size_t i = 0; i < Device::kMaxOpenedAddresses + 5; ++i)
    device.OpenAddress("http://127.0.0.1:1/" + std::to_string(i));
  ASSERT_EQ(device.openedAddresses().size(), Device::kMaxOpenedAddresses);
  EXPECT_EQ(device.openedAddresses().front(), "http://127.0.0.1:1/0");
  EXPECT_EQ(device.openedAddresses().back(),
            "http://127.0.0.1:1/" + std::to_string(Device::kMaxOpenedAddresses - 1));
  // The newest is still the last one asked for.
  EXPECT_EQ(device.lastOpenedAddress(),
            "http://127.0.0.1:1/" + std::to_string(Device::kMaxOpenedAddresses + 4));
}

}  // namespace
