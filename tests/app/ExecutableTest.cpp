#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The lines of `text` holding `needle`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(needle) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

size_t LogLinesWith(const std::filesystem::path& log, const std::string& words) {
  return LinesWith(ReadAll(log), words).size();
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

// --today stands for the device's date: a day of the calendar, which the start records as the
// day it was played.
TEST_F(ExecutableTest, TodayIsADayOfTheCalendarAndTheStartTakesIt) {
  for (const char* day : {"2026-02-29", "2026-13-01", "2026-00-10", "26-12-25", "2026-1-05",
                          "2026-12-25x", "+2026-12-25", ""}) {
    SCOPED_TRACE(day);
    const GameRun run = Game(std::string("--headless --today '") + day + "'");
    EXPECT_EQ(run.exitCode, 2);
  }
  ASSERT_EQ(Game("--headless --today 2028-02-29").exitCode, 0);
  const GameRun saved = Game("--prefs-list");
  EXPECT_EQ(LinesWith(saved.out, "SaveOldDay="), std::vector<std::string>{"SaveOldDay=29;2;2028"});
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
  rated_ = false;  // a grant of the rating could not be kept either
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
    EXPECT_EQ(LogLinesWith(log, "is in use by another process"), 3u);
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
              1u);
  }
  EXPECT_FALSE(AnythingMovedAside(dir_.path()));
  EXPECT_EQ(LogLinesWith(log, "moved"), 0u);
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
  EXPECT_EQ(LogLinesWith(log, "cannot read the install identifier"), 1u);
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

// Runs the executable with `args`, keeping only what it says on stderr (in `out`).
GameRun RunForStderr(const std::string& args) {
  return RunCommand(std::string(TRAMBOLT_EXE) + " " + args + " 2>&1 >/dev/null");
}

// Replaces the first `from` in a content file by `to`; false when `from` is not there.
bool Damage(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadAll(file);
  const size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::trunc) << text;
  return true;
}

TEST_F(ExecutableTest, DamagedContentStopsTheStartWithOneLineNamingTheFileAndThePlace) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* message;  // after the file's name
  };
  const Case cases[] = {
      {"items/magnet.json", "\"name\": \"Magnet\"", "\"name\": 5",
       ": name: expected a string, got a number"},
      {"items/magnet.json", "\"radiusMagnet\": 12", "\"radiusMagnet\": [12]",
       ": components[0].fields.radiusMagnet: expected a number, got an array"},
      {"track.json", "\"maxShowTerrainFront\": 4", "\"maxShowTerrainFront\": \"4\"",
       ": terrainController.maxShowTerrainFront: expected a whole number, got a string"},
      {"segments/city.json", "{", "{\"templates\": [ {\"name\": \"seg_C01\", ", ": does not parse"},
      {"ads.json", "{", "{{", ": does not parse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    TempDir content;
    std::filesystem::copy(TRAMBOLT_CONTENT_DIR, content.path(),
                          std::filesystem::copy_options::recursive);
    const auto damaged = content.path() / c.file;
    ASSERT_TRUE(Damage(damaged, c.from, c.to));
    std::filesystem::remove(data_ / "trambolt.log");

    // stderr only: the state must not be printed for a game that did not start.
    const GameRun run = RunForStderr("--headless --dump-state --data-dir '" + data_.string() +
                                     "' --content-dir '" + content.path().string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    const std::string& err = run.out;

    const std::string expected = damaged.string() + c.message;
    const auto errors = LinesWith(err, "error");
    ASSERT_EQ(errors.size(), 1u) << err;
    EXPECT_NE(errors[0].find("does not start"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    EXPECT_EQ(LinesWith(ReadAll(data_ / "trambolt.log"), expected).size(), 1u);
  }
}

// Each refused before the game runs, with one line naming the reason: none may hang.
TEST_F(ExecutableTest, BadScriptsAreRefusedWithOneLine) {
  const auto file = scripts_.path() / "bad.txt";
  const std::pair<std::string, std::string> cases[] = {
      {"1 tap\ninf tap\n", "line 2: the time must be from 0 to 604800 seconds, got inf"},
      {"nan tap\n", "line 1: the time must be from 0 to 604800 seconds, got nan"},
      {"604801 tap\n", "got 604801"},
      {"1 tap\n2 jump\n", "line 2: unknown command \"jump\""},
      {"1 tap " + std::string(2000, 'x') + "\n", "line 1: longer than 1024 characters"},
  };
  for (const auto& [script, reason] : cases) {
    SCOPED_TRACE(script.substr(0, 40));
    std::ofstream(file, std::ios::trunc) << script;
    const GameRun run = RunForStderr("--headless --data-dir '" + data_.string() + "' --script '" +
                                     file.string() + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(LinesWith(run.out, "trambolt: --script: ").size(), 1u) << run.out;
    EXPECT_NE(run.out.find(reason), std::string::npos) << run.out;
  }
  const std::pair<std::string, std::string> files[] = {
      {scripts_.path().string(), "is a folder, not a script"},
      {"/dev/zero", "/dev/zero is longer than 16777216 bytes"},
      {(scripts_.path() / "none.txt").string(), "cannot read"},
  };
  for (const auto& [path, reason] : files) {
    SCOPED_TRACE(path);
    const GameRun run =
        RunForStderr("--headless --data-dir '" + data_.string() + "' --script '" + path + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.out.find(reason), std::string::npos) << run.out;
  }
}

TEST_F(ExecutableTest, HelpListsTheScriptKeyNamesAndSpawnKinds) {
  const std::string help = Game("--help").out;
  for (const char* name :
       {"backspace", "enter", "space", "left", "balloon", "jetpack", "endTunner", "board"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
  const size_t lists = help.find("key names:");
  ASSERT_NE(lists, std::string::npos);
  EXPECT_NE(help.find("spawn kinds:"), std::string::npos);
  // The README's copy of the lists is the same.
  const std::string readme =
      ReadAll(std::filesystem::path(TRAMBOLT_CONTENT_DIR).parent_path() / "README.md");
  EXPECT_NE(readme.find(help.substr(lists)), std::string::npos)
      << "README.md should list, as --help does:\n"
      << help.substr(lists);
}

// A screenshot is taken in the window; it cannot be taken headless or after simulated seconds.
TEST_F(ExecutableTest, ScreenshotIsRefusedWhereThereIsNoWindowToTakeItIn) {
  const std::pair<const char*, const char*> cases[] = {
      {"--headless --screenshot /tmp/never.png", "--screenshot needs the window"},
      {"--seconds 2 --screenshot /tmp/never.png", "use --frames N instead of --seconds"},
  };
  for (const auto& [args, reason] : cases) {
    const GameRun run = RunForStderr("--data-dir '" + data_.string() + "' " + args);
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_NE(run.out.find(reason), std::string::npos) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}

// Grants and the state dump go with a screenshot: the grant is made, the picture written, and
// the state printed after it.
TEST_F(ExecutableTest, ScreenshotWorksWithAGrantAndTheStateDump) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs xvfb-run for the window";
  const auto picture = scripts_.path() / "shot.png";
  const GameRun run =
      Game("--grant totalKey=57 --dump-state --screenshot '" + picture.string() + "' --frames 20",
           // Under the sanitizers, the drivers' blocks left at exit are no leak of ours.
           "LANG=C ASAN_OPTIONS=detect_leaks=0 xvfb-run -a");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);
  const auto state = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(state.is_object()) << run.out;
  EXPECT_EQ(state["totalKey"], 57);
}

// The frame log times the window's frames: refused where there is no window, and in the
// window one line per frame after its header, then the summary.
TEST_F(ExecutableTest, FrameLogWritesALinePerWindowFrame) {
  const auto log = scripts_.path() / "frames.txt";
  for (const char* args : {"--headless", "--seconds 2"}) {
    const GameRun run = RunForStderr("--data-dir '" + data_.string() + "' " + args +
                                     " --frame-log '" + log.string() + "'");
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_NE(run.out.find("--frame-log times the window's frames"), std::string::npos) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(log));
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs xvfb-run for the window";
  const auto picture = scripts_.path() / "shot.png";
  const GameRun run =
      Game("--screenshot '" + picture.string() + "' --frames 30 --frame-log '" + log.string() + "'",
           "LANG=C ASAN_OPTIONS=detect_leaks=0 xvfb-run -a");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 32u);  // header, frames 1 to 30, summary
  EXPECT_EQ(lines.front().rfind("# frame tick_ms draw_cpu_ms", 0), 0u) << lines.front();
  EXPECT_EQ(lines[30].rfind("30 ", 0), 0u) << lines[30];
  EXPECT_EQ(lines.back().rfind("# summary", 0), 0u) << lines.back();
}

TEST_F(ExecutableTest, SameSeedReplaysTheSameRun) {
  const std::string first = State("--seed 42 --seconds 1")["namePlayOnline"];
  std::filesystem::remove_all(dir_.path());
  std::filesystem::create_directories(dir_.path());
  EXPECT_EQ(State("--seed 42 --seconds 1")["namePlayOnline"], first);
}

}  // namespace
