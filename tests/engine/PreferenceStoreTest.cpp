#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "platform/SqlitePreferences.h"
#include "support/StoreLock.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Compares without printing kilobytes of binary on a mismatch.
::testing::AssertionResult Holds(const fs::path& file, const std::string& bytes) {
  if (!fs::exists(file)) return ::testing::AssertionFailure() << file << " does not exist";
  const std::string actual = ReadBytes(file);
  if (actual == bytes) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << file << " holds " << actual.size()
                                       << " bytes other than the " << bytes.size() << " expected";
}

// Files in dir whose name starts with prefix.
std::set<std::string> NamesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.insert(name);
  }
  return names;
}

// Lines of a log file that contain every one of the words.
int LinesWith(const fs::path& log, std::initializer_list<std::string_view> words) {
  std::ifstream in(log);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    bool all = true;
    for (std::string_view word : words) all = all && line.find(word) != std::string::npos;
    count += all ? 1 : 0;
  }
  return count;
}

constexpr int kRefused = 0;
constexpr int kCannotDropPrivileges = 3;

// Opens the store in a child process running as "nobody", logging to `log`; kRefused when
// Open gave no store.
int OpenAsAnotherUser(const fs::path& file, const fs::path& log) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(kCannotDropPrivileges);
    engine::Log::SetEcho(false);
    engine::Log::OpenFile(log);
    const bool refused = platform::SqlitePreferences::Open(file) == nullptr;
    engine::Log::CloseFile();
    _exit(refused ? kRefused : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class PreferenceStoreSqlite : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  void TearDown() override {
    store_.reset();
    engine::Log::SetEcho(true);
  }

  // Closes the store and opens the file again, as a restart of the game does.
  PreferenceStore& Reopen() {
    store_.reset();
    auto backend = platform::SqlitePreferences::Open(file_);
    backend_ = backend.get();
    store_ = std::make_unique<PreferenceStore>(std::move(backend));
    return *store_;
  }

  // The bytes of a real store big enough to span many pages.
  std::string RealStoreBytes() {
    auto& prefs = Reopen();
    for (int i = 0; i < 300; ++i) {
      prefs.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
    EXPECT_TRUE(prefs.Flush());
    store_.reset();
    std::string bytes = ReadBytes(file_);
    fs::remove(file_);
    return bytes;
  }

  TempDir dir_;
  fs::path file_ = dir_.path() / "prefs.sqlite3";
  std::unique_ptr<PreferenceStore> store_;
  platform::SqlitePreferences* backend_ = nullptr;
};

TEST_F(PreferenceStoreSqlite, KeepsTextAndNumbersAcrossARestart) {
  auto& prefs = Reopen();
  prefs.SetString("name", "Ana María");
  prefs.SetString("empty", "");
  prefs.SetInt("coins", 120);
  prefs.SetInt("debt", -2147483647 - 1);
  prefs.SetString("swapped", "text first");
  prefs.SetInt("swapped", 9);
  ASSERT_TRUE(prefs.Flush());
  EXPECT_FALSE(prefs.hasPendingChanges());

  auto& again = Reopen();
  EXPECT_EQ(again.GetString("name"), "Ana María");
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetString("empty", "fallback"), "");
  EXPECT_EQ(again.GetInt("coins"), 120);
  EXPECT_EQ(again.GetInt("debt"), -2147483647 - 1);
  EXPECT_EQ(again.GetInt("swapped"), 9);
  EXPECT_EQ(again.entries().size(), 5u);
}

TEST_F(PreferenceStoreSqlite, TheOtherKindOfValueReadsAsTheFallback) {
  auto& prefs = Reopen();
  prefs.SetString("digits", "12");
  prefs.SetInt("number", 3);
  auto check = [](const PreferenceStore& store, const char* when) {
    EXPECT_EQ(store.GetInt("digits", 7), 7) << when;
    EXPECT_EQ(store.GetString("digits"), "12") << when;
    EXPECT_EQ(store.GetString("number", "none"), "none") << when;
    EXPECT_EQ(store.GetInt("missing", -1), -1) << when;
  };
  check(prefs, "before saving");
  ASSERT_TRUE(prefs.Flush());
  // Text that looks like a number must come back as text, not be converted by the file.
  check(Reopen(), "after a restart");
}

TEST_F(PreferenceStoreSqlite, DeletionsReachTheFile) {
  auto& prefs = Reopen();
  prefs.SetInt("a", 1);
  prefs.SetInt("b", 2);
  ASSERT_TRUE(prefs.Flush());
  prefs.DeleteKey("a");
  EXPECT_FALSE(prefs.HasKey("a"));
  ASSERT_TRUE(prefs.Flush());

  auto& afterDelete = Reopen();
  EXPECT_FALSE(afterDelete.HasKey("a"));
  EXPECT_EQ(afterDelete.GetInt("b"), 2);

  afterDelete.DeleteAll();
  afterDelete.SetInt("c", 3);  // written after the wipe, so it stays
  EXPECT_FALSE(afterDelete.HasKey("b"));
  ASSERT_TRUE(afterDelete.Flush());

  auto& afterWipe = Reopen();
  EXPECT_EQ(afterWipe.entries().size(), 1u);
  EXPECT_EQ(afterWipe.GetInt("c"), 3);
}

TEST_F(PreferenceStoreSqlite, OnlyFlushedChangesSurviveARestart) {
  auto& prefs = Reopen();
  prefs.SetInt("saved", 1);
  ASSERT_TRUE(prefs.Flush());
  prefs.SetInt("saved", 2);
  prefs.SetString("unsaved", "x");
  prefs.DeleteAll();
  EXPECT_TRUE(prefs.hasPendingChanges());

  auto& again = Reopen();
  EXPECT_EQ(again.GetInt("saved"), 1);
  EXPECT_FALSE(again.HasKey("unsaved"));
  EXPECT_FALSE(again.hasPendingChanges());
}

TEST_F(PreferenceStoreSqlite, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
  std::mt19937 noise(1234);
  std::string garbage(8192, '\0');
  for (char& byte : garbage) byte = static_cast<char>(noise());
  const std::string real = RealStoreBytes();
  ASSERT_GT(real.size(), 8192u);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"random bytes", garbage},
      {"a few bytes of text", "hello, not a database\n"},
      {"a store cut in half", real.substr(0, real.size() / 2)},
      {"a store missing its last page", real.substr(0, real.size() - 4096)},
      {"a store header alone", real.substr(0, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store_.reset();
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
    WriteBytes(file_, c.bytes);

    auto& prefs = Reopen();
    ASSERT_NE(backend_, nullptr);
    const fs::path aside = backend_->movedAside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), dir_.path());
    EXPECT_EQ(aside.filename().string().rfind("prefs.sqlite3.damaged-", 0), 0u) << aside;
    EXPECT_TRUE(Holds(aside, c.bytes));  // kept as it was, for whoever looks into it
    EXPECT_TRUE(prefs.entries().empty());

    prefs.SetInt("coins", 5);
    ASSERT_TRUE(prefs.Flush());
    auto& again = Reopen();
    EXPECT_TRUE(backend_->movedAside().empty());
    EXPECT_EQ(again.GetInt("coins"), 5);
  }
}

// The journal of a damaged file is evidence of how it broke, and must never be replayed into,
// or deleted by, the fresh store that takes its place.
TEST_F(PreferenceStoreSqlite, AJournalBesideADamagedFileMovesWithIt) {
  std::string garbage(4096, '\0');
  std::mt19937 noise(99);
  for (char& byte : garbage) byte = static_cast<char>(noise() | 1);
  // A rollback journal left by a crash starts with this magic number.
  const std::string magic = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
  const struct {
    const char* what;
    std::string journal;
  } cases[] = {
      {"a journal left by a crash", magic + garbage},
      {"a journal already zeroed", std::string(512, '\0') + garbage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store_.reset();
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
    WriteBytes(file_, garbage);
    WriteBytes(fs::path(file_.string() + "-journal"), c.journal);

    auto& prefs = Reopen();
    ASSERT_NE(backend_, nullptr);
    const fs::path aside = backend_->movedAside();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(Holds(aside, garbage));
    EXPECT_TRUE(Holds(aside.string() + "-journal", c.journal));
    EXPECT_FALSE(fs::exists(file_.string() + "-journal"));

    prefs.SetString("name", "Ana");
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(Reopen().GetString("name"), "Ana");
  }
}

// A store that is only busy or that this process may not read still holds the player's
// progress: it is left exactly as it was, nothing is written to it later, and the log says why.
TEST_F(PreferenceStoreSqlite, ABusyStoreIsLeftUntouchedAndReadsBackOnceFree) {
  auto& prefs = Reopen();
  prefs.SetString("SaveCoin", "300");
  prefs.SetString("SaveKey", "50");
  ASSERT_TRUE(prefs.Flush());
  store_.reset();
  const std::string before = ReadBytes(file_);
  const fs::path log = dir_.path() / "trambolt.log";
  engine::Log::OpenFile(log);

  StoreLock other(file_);
  ASSERT_TRUE(other.locked());
  auto backend = platform::SqlitePreferences::Open(file_);
  EXPECT_EQ(backend, nullptr);
  other.Release();
  engine::Log::CloseFile();

  EXPECT_TRUE(Holds(file_, before));
  EXPECT_TRUE(NamesStartingWith(dir_.path(), "prefs.sqlite3.damaged-").empty());
  EXPECT_EQ(LinesWith(log, {"prefs.sqlite3", "in use by another process", "will not be saved"}), 1);
  EXPECT_EQ(LinesWith(log, {"moved"}), 0);
  auto& again = Reopen();
  EXPECT_EQ(again.GetString("SaveCoin"), "300");
  EXPECT_EQ(again.GetString("SaveKey"), "50");
}

TEST_F(PreferenceStoreSqlite, AStoreThatCannotBeReadIsLeftUntouched) {
  // Root reads through permission bits, so a refused read is made for real: a folder where
  // the file belongs, and a private file opened by a process without root's privileges.
  const fs::path log = dir_.path() / "trambolt.log";
  {
    SCOPED_TRACE("a folder in place of the file");
    fs::create_directory(file_);
    WriteBytes(file_ / "inside", "kept");
    engine::Log::OpenFile(log);
    EXPECT_EQ(platform::SqlitePreferences::Open(file_), nullptr);
    engine::Log::CloseFile();
    EXPECT_TRUE(Holds(file_ / "inside", "kept"));
    EXPECT_EQ(LinesWith(log, {"cannot read", "prefs.sqlite3", "will not be saved"}), 1);
    fs::remove_all(file_);
    fs::remove(log);
  }
  {
    SCOPED_TRACE("a file only its owner may read, opened by another user");
    auto& prefs = Reopen();
    prefs.SetString("SaveCoin", "300");
    ASSERT_TRUE(prefs.Flush());
    store_.reset();
    const std::string before = ReadBytes(file_);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    // The folder is open to all, so a wrongful move aside would succeed and be seen.
    fs::permissions(dir_.path(), fs::perms::all);
    WriteBytes(log, "");
    fs::permissions(log, fs::perms::all);

    const int opened = OpenAsAnotherUser(file_, log);
    if (opened == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(opened, kRefused);
    EXPECT_TRUE(Holds(file_, before));
    EXPECT_TRUE(NamesStartingWith(dir_.path(), "prefs.sqlite3.damaged-").empty());
    EXPECT_EQ(LinesWith(log, {"cannot read", "Permission denied", "will not be saved"}), 1);
    EXPECT_EQ(LinesWith(log, {"moved"}), 0);
    EXPECT_EQ(Reopen().GetString("SaveCoin"), "300");
  }
}

TEST_F(PreferenceStoreSqlite, ADamagedFileThatCannotBeMovedIsNotSaidToBeMoved) {
  WriteBytes(file_, "not a database");
  const fs::path log = dir_.path() / "trambolt.log";
  WriteBytes(log, "");
  fs::permissions(log, fs::perms::all);
  // The folder belongs to root: another user can read the file but not move it.
  const int opened = OpenAsAnotherUser(file_, log);
  if (opened == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(opened, kRefused);
  EXPECT_TRUE(Holds(file_, "not a database"));
  EXPECT_EQ(LinesWith(log, {"not a readable store", "could not be moved aside"}), 1);
  EXPECT_EQ(LinesWith(log, {"moved it"}), 0);
}

TEST_F(PreferenceStoreSqlite, RepeatedDamageKeepsEveryDamagedCopy) {
  // Two breakages within the same second must not overwrite the first copy.
  WriteBytes(file_, "first broken file");
  Reopen();
  store_.reset();
  WriteBytes(file_, "second broken file");
  Reopen();
  store_.reset();

  std::set<std::string> contents;
  for (const auto& name : NamesStartingWith(dir_.path(), "prefs.sqlite3.damaged-")) {
    contents.insert(ReadBytes(dir_.path() / name));
  }
  EXPECT_EQ(contents, (std::set<std::string>{"first broken file", "second broken file"}));
}

}  // namespace
