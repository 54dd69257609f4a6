// Where the game finds the social network: content/settings.json's social object and a run's
// own address.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/core/GameSettings.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The fixture sends the log to a file beside settings.json, so that a test can check both the
// values loaded and the lines written about them.
class SocialSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::OpenFile(dir_.path() / "log.txt");
  }
  // The log's state is static and outlasts the fixture, so it is restored here. TearDown runs
  // before dir_ is destroyed, so the file is closed while its directory still exists.
  void TearDown() override {
    engine::Log::CloseFile();
    engine::Log::SetEcho(true);
  }
  GameSettings Load(const std::string& json) {
    // The temporary stream is closed by the end of the statement, before Load reads the file. Each
    // call replaces the previous settings.
    std::ofstream(dir_.path() / "settings.json") << json;
    return GameSettings::Load(dir_.path() / "settings.json");
  }
  // The file is read while the log still has it open, so this relies on lines being written out at
  // once.
  std::string LogText() {
    std::ifstream file(dir_.path() / "log.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  TempDir dir_;
};

TEST_F(SocialSettings, EntriesAreTakenWhenSoundAndBadOnesKeepTheDefaultWithALine) {
  const GameSettings defaults;
  // An address without a slash at the end gains one: ".../social" is loaded as ".../social/". Keys
  // left out keep their defaults without a log line.
  struct Case {
    std::string json;
    std::string graph, dialog, appId;
    std::string logged;  // "" when nothing is wrong
  } cases[] = {
      {R"({"social":{"graphAddress":"https://graph.example/v1/","dialogAddress":"https://www.example/","appId":"42"}})",
       "https://graph.example/v1/", "https://www.example/", "42", ""},
      {R"({"social":{"graphAddress":"http://10.0.0.2:8080/social"}})",
       "http://10.0.0.2:8080/social/", defaults.socialDialogAddress, defaults.socialAppId, ""},
      {"{}", defaults.socialGraphAddress, defaults.socialDialogAddress, defaults.socialAppId, ""},
      {R"({"social":"http://x/"})", defaults.socialGraphAddress, defaults.socialDialogAddress,
       defaults.socialAppId, "social must be an object"},
      {R"({"social":{"graphAddress":"ftp://x/"}})", defaults.socialGraphAddress,
       defaults.socialDialogAddress, defaults.socialAppId, "social.graphAddress"},
      {R"({"social":{"dialogAddress":7}})", defaults.socialGraphAddress,
       defaults.socialDialogAddress, defaults.socialAppId, "dialogAddress must be a text"},
      {R"({"social":{"appId":"12ab"}})", defaults.socialGraphAddress, defaults.socialDialogAddress,
       defaults.socialAppId, "social.appId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The log grows from case to case; its length before loading marks where this case's lines
    // begin.
    const std::size_t before = LogText().size();
    const GameSettings settings = Load(c.json);
    EXPECT_EQ(settings.socialGraphAddress, c.graph);
    EXPECT_EQ(settings.socialDialogAddress, c.dialog);
    EXPECT_EQ(settings.socialAppId, c.appId);
    const std::string lines = LogText().substr(before);
    // Searching for an empty text would succeed in any log, so a sound entry is checked by
    // demanding no new lines at all.
    if (c.logged.empty()) {
      EXPECT_EQ(lines, "");
    } else {
      EXPECT_NE(lines.find(c.logged), std::string::npos) << lines;
    }
  }
}

// Unlike the settings file, this override refuses an address without the slash at the end: both
// loaded values stay and a line is logged under the given name. With the slash, the one address
// replaces both.
TEST_F(SocialSettings, ARunsOwnAddressSetsBothOrNeither) {
  GameSettings settings = Load(
      R"({"social":{"graphAddress":"https://graph.example/","dialogAddress":"https://www.example/"}})");
  settings.OverrideSocialAddress("http://127.0.0.1:5/social", "--social-address");
  EXPECT_EQ(settings.socialGraphAddress, "https://graph.example/");
  EXPECT_EQ(settings.socialDialogAddress, "https://www.example/");
  EXPECT_NE(LogText().find("--social-address: not an http(s) address"), std::string::npos);
  settings.OverrideSocialAddress("http://127.0.0.1:5/social/", "--social-address");
  EXPECT_EQ(settings.socialGraphAddress, "http://127.0.0.1:5/social/");
  EXPECT_EQ(settings.socialDialogAddress, "http://127.0.0.1:5/social/");
}

}  // namespace
