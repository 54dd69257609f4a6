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
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::Device;

bool LooksUsable(const std::string& id) {
  if (id.size() < 5) return false;
  for (unsigned char c : id) {
    if (!std::isxdigit(c)) return false;
  }
  return true;
}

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
  first.UseDataFolder(dir.path());
  EXPECT_EQ(first.uniqueIdentifier(), id);

  TempDir otherInstall;
  Device other;
  other.UseDataFolder(otherInstall.path());
  EXPECT_NE(other.uniqueIdentifier(), id);
}

TEST(DeviceTest, AnUnusableStoredIdentifierIsReplaced) {
  engine::Log::SetEcho(false);
  for (const char* stored : {"", "abc", "not-an-id!", "zzzzzzzz"}) {
    TempDir dir;
    {
      std::ofstream out(dir.path() / "device-id");
      out << stored << '\n';
    }
    Device device;
    device.UseDataFolder(dir.path());
    const std::string id = device.uniqueIdentifier();
    EXPECT_NE(id, stored);
    EXPECT_TRUE(LooksUsable(id)) << '"' << stored << "\" became \"" << id << '"';
    EXPECT_EQ(FirstLine(dir.path() / "device-id"), id) << stored;
  }
  engine::Log::SetEcho(true);
}

TEST(DeviceTest, SystemLanguageComesFromTheOverrideThenTheEnvironment) {
  ScopedEnvironment environment;
  Device device;
  EXPECT_EQ(device.systemLanguage(), "Unknown");

  ScopedEnvironment::Set("LANG", "fr_FR.UTF-8");
  EXPECT_EQ(device.systemLanguage(), "French");
  ScopedEnvironment::Set("LANGUAGE", "pt_BR:en_US");
  EXPECT_EQ(device.systemLanguage(), "Portuguese");
  ScopedEnvironment::Set("TRAMBOLT_SYSTEM_LANGUAGE", "German");
  EXPECT_EQ(device.systemLanguage(), "German");

  device.OverrideSystemLanguage("Spanish");
  EXPECT_EQ(device.systemLanguage(), "Spanish");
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

  // Without an opener (headless) the address is only kept.
  Device headless;
  headless.OpenAddress("https://trambolt.example/privacy");
  EXPECT_EQ(headless.lastOpenedAddress(), "https://trambolt.example/privacy");
}

}  // namespace
