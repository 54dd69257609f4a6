#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "support/StoreLock.h"
#include "support/TestWorld.h"

namespace {

class ExecutableTest : public GameProcess {};

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

int LogLinesWith(const std::filesystem::path& log, const std::string& words) {
  std::istringstream lines(ReadAll(log));
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.find(words) != std::string::npos;
  return count;
}

bool AnythingMovedAside(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
  }
  return false;
}

TEST_F(ExecutableTest, FreshDataFolderStartsWithTheStartingWallet) {
  const nlohmann::json state = State();
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["totalKey"], 0);
  EXPECT_EQ(state["totalCoin"], 0);
  EXPECT_EQ(state["totalSkis"], 5);
  EXPECT_EQ(state["totalHeadStart"], 3);
  EXPECT_EQ(state["totalScoreBooster"], 0);
  EXPECT_EQ(state["totalScore"], 100);
  EXPECT_EQ(state["codeHeroUse"], "001");
  EXPECT_EQ(state["codeSkisUse"], "001");
  EXPECT_EQ(state["gameGuide"], "YES");
  EXPECT_EQ(state["indexLanguage"], 0);
  EXPECT_EQ(state["statusGame"], 0);
  EXPECT_EQ(state["totalUseGame"], 1);
}

TEST_F(ExecutableTest, LanguageFollowsTheSystemWhenSupported) {
  const std::pair<const char*, int> cases[] = {
      {"LANG=es_ES.UTF-8", 4}, {"LANG=ja_JP.UTF-8", 7}, {"LANG=pt_BR.UTF-8", 5},
      {"LANG=fi_FI.UTF-8", 0}, {"LANG=C", 0},           {"LANGUAGE=ru:en LANG=en_US.UTF-8", 1},
  };
  for (const auto& [env, index] : cases) {
    TempDir fresh;
    data_ = fresh.path();
    EXPECT_EQ(State("", env)["indexLanguage"], index) << env;
  }
  data_ = dir_.path();
  EXPECT_EQ(State("--system-language Korean")["indexLanguage"], 8);
}

TEST_F(ExecutableTest, GrantsAreSavedAndHandEditsAreRejected) {
  ASSERT_EQ(Game("--grant totalKey=50 --grant totalCoin=300").exitCode, 0);
  nlohmann::json state = State();
  EXPECT_EQ(state["totalKey"], 50);
  EXPECT_EQ(state["totalCoin"], 300);

  ASSERT_EQ(Game("--prefs-set SaveCoin=99999").exitCode, 0);
  EXPECT_NE(Game("--prefs-list").out.find("SaveCoin=99999\n"), std::string::npos);
  state = State();
  EXPECT_EQ(state["totalCoin"], 0);
  EXPECT_EQ(state["totalKey"], 50);

  // Editing a whole-number entry keeps it a number.
  ASSERT_EQ(Game("--prefs-set SaveTotalUseGame=999").exitCode, 0);
  EXPECT_EQ(State()["totalUseGame"], 1000);

  EXPECT_EQ(Game("--grant coinPlayer=5").exitCode, 2);  // not a saved field
  EXPECT_EQ(Game("--grant totalKey=lots").exitCode, 2);
  // Values that would load back as something else are refused, and change nothing.
  for (const char* grant : {"totalKey=-5", "totalScore=1e38", "pointRunTerrain=1e30"}) {
    EXPECT_EQ(Game(std::string("--grant ") + grant).exitCode, 2) << grant;
  }
  EXPECT_EQ(State()["totalKey"], 50);
  EXPECT_EQ(Game("--no-such-option").exitCode, 2);
  EXPECT_EQ(Game("--seconds -1").exitCode, 2);
}

TEST_F(ExecutableTest, DamagedStoreIsMovedAsideAndTheGameStartsWithDefaults) {
  ASSERT_EQ(Game("--grant totalKey=50").exitCode, 0);
  const auto file = dir_.path() / "prefs.sqlite3";
  {
    std::ofstream damage(file, std::ios::binary | std::ios::trunc);
    damage << "this is not a database, it is a shopping list: milk, eggs\n";
  }
  const nlohmann::json state = State();
  EXPECT_EQ(state["totalKey"], 0);
  EXPECT_EQ(state["totalSkis"], 5);

  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    if (entry.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) != 0) continue;
    ++aside;
    std::ifstream in(entry.path());
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_NE(content.str().find("shopping list"), std::string::npos);
  }
  EXPECT_EQ(aside, 1);
  std::ifstream log(dir_.path() / "trambolt.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("not a readable store"), std::string::npos);
  // The new store works: a second start counts on from the fresh one.
  EXPECT_EQ(State()["totalUseGame"], 2);
}

// A save that is only busy or not readable by this process is never reset: the session runs
// without saving, the file stays as it was, and the progress is there at the next start.
TEST_F(ExecutableTest, ABusyOrUnreadableStoreKeepsItsProgress) {
  ASSERT_EQ(Game("--grant totalKey=50 --grant totalCoin=300").exitCode, 0);
  const auto file = dir_.path() / "prefs.sqlite3";
  const auto log = dir_.path() / "trambolt.log";
  const std::string saved = ReadAll(file);
  {
    SCOPED_TRACE("held by another process");
    StoreLock other(file);
    ASSERT_TRUE(other.locked());
    EXPECT_EQ(State("--seconds 2")["totalKey"], 0);     // this session plays without its save
    EXPECT_EQ(Game("--grant totalKey=1").exitCode, 1);  // and refuses a grant it cannot keep
    EXPECT_EQ(Game("--prefs-list").exitCode, 1);        // or a listing of a save it cannot read
    other.Release();
    EXPECT_EQ(ReadAll(file), saved);
    EXPECT_EQ(LogLinesWith(log, "is in use by another process"), 3);
  }
  {
    SCOPED_TRACE("not readable by the user who plays");
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
    std::filesystem::permissions(log, std::filesystem::perms::all);
    const GameRun run = Game("--headless --dump-state",
                             "LANG=C setpriv --reuid=65534 --regid=65534 --clear-groups");
    if (run.exitCode != 0 && run.out.empty()) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadAll(file), saved);
    EXPECT_EQ(LogLinesWith(log, "cannot read " + file.string() +
                                    " (unable to open database file: "
                                    "Permission denied); left it untouched"),
              1);
  }
  EXPECT_FALSE(AnythingMovedAside(dir_.path()));
  EXPECT_EQ(LogLinesWith(log, "moved"), 0);
  const nlohmann::json state = State();
  EXPECT_EQ(state["totalKey"], 50);
  EXPECT_EQ(state["totalCoin"], 300);
}

// Guarded values are bound to the install identifier: a session that cannot read it must not
// save under a stand-in, or the next start would find every guarded value reset.
TEST_F(ExecutableTest, AnUnreadableIdentifierLeavesTheSaveAlone) {
  ASSERT_EQ(Game("--grant totalKey=50 --grant totalCoin=300").exitCode, 0);
  namespace fs = std::filesystem;
  const auto file = dir_.path() / "prefs.sqlite3";
  const auto log = dir_.path() / "trambolt.log";
  const std::string saved = ReadAll(file);
  fs::permissions(dir_.path() / "device-id", fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(dir_.path(), fs::perms::all);
  fs::permissions(file, fs::perms::all);  // the save itself could be written
  fs::permissions(log, fs::perms::all);
  const GameRun run =
      Game("--headless --dump-state", "LANG=C setpriv --reuid=65534 --regid=65534 --clear-groups");
  if (run.exitCode != 0 && run.out.empty()) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadAll(file), saved);
  EXPECT_EQ(LogLinesWith(log, "cannot read the install identifier"), 1);
  const nlohmann::json state = State();
  EXPECT_EQ(state["totalKey"], 50);
  EXPECT_EQ(state["totalCoin"], 300);
}

TEST_F(ExecutableTest, LoadingRunsIntoTheGameSceneWithTheTrackAtItsStart) {
  const nlohmann::json track = State("--seed 3")["track"];
  ASSERT_TRUE(track.is_object());
  EXPECT_EQ(track["scene"], 0);
  EXPECT_EQ(track["codes"].size(), 4u);
  EXPECT_EQ(track["firstZ"], 0.0);
  EXPECT_EQ(track["runCodeTerrain"], 4);
}

TEST_F(ExecutableTest, BrokenContentIsNamedInTheLogAndLoadingStillCompletes) {
  TempDir content;
  std::filesystem::copy(
      TRAMBOLT_CONTENT_DIR, content.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  {
    std::ofstream broken(content.path() / "segments" / "city.json", std::ios::trunc);
    broken << "{\"templates\": [ {\"name\": \"seg_C01\", ";
  }
  const nlohmann::json track = State("--content-dir '" + content.path().string() + "'")["track"];
  ASSERT_TRUE(track.is_object());
  EXPECT_EQ(track["codes"].size(), 0u);  // scene 0 lost its segments: empty places
  std::ifstream log(data_ / "trambolt.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("city.json does not parse"), std::string::npos);
  EXPECT_NE(text.str().find("has no template"), std::string::npos);
  EXPECT_EQ(text.str().find("loading did not reach the game"), std::string::npos);
}

TEST_F(ExecutableTest, SameSeedReplaysTheSameRun) {
  const std::string first = State("--seed 42 --seconds 1")["namePlayOnline"];
  std::filesystem::remove_all(dir_.path());
  std::filesystem::create_directories(dir_.path());
  EXPECT_EQ(State("--seed 42 --seconds 1")["namePlayOnline"], first);
}

}  // namespace
