// Saving off the main thread: a flush hands its batch to the store's writer and returns, reads
// see the newest values at once, and a failed write loses nothing and overrides nothing newer.

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "platform/SqlitePreferences.h"
#include "support/AllocationCounter.h"
#include "support/TestWorld.h"

namespace {

using engine::PreferenceChange;
using engine::PreferenceStore;
using engine::PreferenceValue;
using Entries = std::map<std::string, PreferenceValue, std::less<>>;

// A file kept in memory whose commits can be held at a gate or refused. The test keeps this
// while the store owns the backend that writes to it.
class FakeFile {
 public:
  void Hold() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void RefuseNext(int commits) {
    std::lock_guard lock(mutex_);
    refusals_ = commits;
  }
  // Blocks until the writer has begun its n-th commit.
  void WaitForCommit(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return begun_ >= n; });
  }
  Entries contents() {
    std::lock_guard lock(mutex_);
    return contents_;
  }
  int commits() {
    std::lock_guard lock(mutex_);
    return commits_;
  }

  // Commits made on the thread that made this file, the test's own, which stands for the
  // game's main thread. Those pass the gate, or the test would wait for itself.
  int commitsOnTheMainThread() {
    std::lock_guard lock(mutex_);
    return onMainThread_;
  }

  bool Commit(bool clearFirst, std::span<const PreferenceChange> changes) {
    std::unique_lock lock(mutex_);
    ++begun_;
    changed_.notify_all();
    if (std::this_thread::get_id() == mainThread_) {
      ++onMainThread_;
    } else {
      changed_.wait(lock, [&] { return open_; });
    }
    if (refusals_ > 0) {
      --refusals_;
      return false;
    }
    if (clearFirst) contents_.clear();
    for (const auto& change : changes) {
      if (change.value) {
        contents_.insert_or_assign(change.key, *change.value);
      } else {
        contents_.erase(change.key);
      }
    }
    ++commits_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int refusals_ = 0;
  int begun_ = 0;
  int commits_ = 0;
  int onMainThread_ = 0;
  const std::thread::id mainThread_ = std::this_thread::get_id();
  Entries contents_;
};

class FakeBackend : public engine::PreferenceBackend {
 public:
  explicit FakeBackend(std::shared_ptr<FakeFile> file) : file_(std::move(file)) {}
  Entries LoadAll() override { return file_->contents(); }
  bool Commit(bool clearFirst, std::span<const PreferenceChange> changes) override {
    return file_->Commit(clearFirst, changes);
  }

 private:
  std::shared_ptr<FakeFile> file_;
};

int LinesWith(const std::filesystem::path& log, const std::string& words) {
  std::ifstream in(log);
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(words) != std::string::npos;
  return count;
}

class PreferenceWriteBehind : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  void TearDown() override {
    store_.reset();
    engine::Log::CloseFile();
    engine::Log::SetEcho(true);
  }

  // A store past the session's first save, which alone waits for the disk.
  PreferenceStore& Started() {
    store_ = std::make_unique<PreferenceStore>(std::make_unique<FakeBackend>(file_));
    store_->SetInt("launch", 1);
    EXPECT_TRUE(store_->Flush());
    EXPECT_EQ(file_->commits(), 1);
    return *store_;
  }

  std::shared_ptr<FakeFile> file_ = std::make_shared<FakeFile>();
  std::unique_ptr<PreferenceStore> store_;
};

TEST_F(PreferenceWriteBehind, FlushReturnsWhileTheDiskIsBusyAndReadsSeeTheNewestValues) {
  auto& store = Started();
  file_->Hold();
  store.SetString("coins", "10");
  EXPECT_TRUE(store.Flush());
  file_->WaitForCommit(2);  // the writer holds the batch; the flush did not wait for it
  EXPECT_EQ(store.GetString("coins"), "10");

  store.SetString("coins", "20");
  store.SetInt("keys", 3);
  EXPECT_TRUE(store.Flush());
  store.DeleteKey("launch");
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.GetString("coins"), "20");
  EXPECT_EQ(store.GetInt("keys"), 3);
  EXPECT_FALSE(store.HasKey("launch"));
  // A wipe queued behind them keeps its meaning: what came before goes, what follows stays.
  store.DeleteAll();
  store.SetString("name", "Ana");
  EXPECT_TRUE(store.Flush());
  store.SetInt("keys", 4);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.GetString("coins", "none"), "none");
  EXPECT_FALSE(store.hasPendingChanges());
  EXPECT_EQ(file_->contents(), (Entries{{"launch", 1}}));

  file_->Release();
  EXPECT_TRUE(store.WaitForWrites());
  EXPECT_EQ(file_->contents(), (Entries{{"name", "Ana"}, {"keys", 4}}));
  EXPECT_EQ(file_->contents(), store.entries());
  // The flushes made while the disk was busy went as one commit.
  EXPECT_EQ(file_->commits(), 3);
  EXPECT_EQ(file_->commitsOnTheMainThread(), 0);
}

// A batch refused while newer flushes queue behind it is written again beneath them.
TEST_F(PreferenceWriteBehind, ARefusedBatchIsRetriedWithoutOverridingNewerChanges) {
  using Edit = std::function<void(PreferenceStore&)>;
  const struct {
    const char* what;
    Edit refused;
    Edit newer;
    Entries file;
  } cases[] = {
      {"newer values for the same key win",
       [](auto& s) {
         s.SetInt("a", 1);
         s.SetInt("b", 1);
       },
       [](auto& s) { s.SetInt("b", 2); }, Entries{{"launch", 1}, {"a", 1}, {"b", 2}}},
      {"a newer deletion wins", [](auto& s) { s.SetString("a", "x"); },
       [](auto& s) { s.DeleteKey("a"); }, Entries{{"launch", 1}}},
      {"a newer wipe drops the refused batch", [](auto& s) { s.SetInt("a", 1); },
       [](auto& s) {
         s.DeleteAll();
         s.SetInt("b", 2);
       },
       Entries{{"b", 2}}},
      {"a refused wipe still comes before the newer sets",
       [](auto& s) {
         s.DeleteAll();
         s.SetInt("a", 1);
       },
       [](auto& s) { s.SetInt("b", 2); }, Entries{{"a", 1}, {"b", 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    file_ = std::make_shared<FakeFile>();
    auto& store = Started();
    file_->Hold();
    file_->RefuseNext(1);
    c.refused(store);
    EXPECT_TRUE(store.Flush());
    file_->WaitForCommit(2);
    c.newer(store);
    EXPECT_TRUE(store.Flush());
    file_->Release();
    EXPECT_TRUE(store.WaitForWrites());
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(file_->contents(), c.file);
    EXPECT_EQ(store.entries(), c.file);
  }
}

TEST_F(PreferenceWriteBehind, ARefusedBatchStaysPendingUntilTheNextFlush) {
  TempDir dir;
  const auto log = dir.path() / "trambolt.log";
  engine::Log::OpenFile(log);
  auto& store = Started();
  file_->RefuseNext(1);
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.WaitForWrites());
  EXPECT_TRUE(store.hasPendingChanges());
  EXPECT_EQ(file_->contents(), (Entries{{"launch", 1}}));
  EXPECT_EQ(LinesWith(log, "preferences: could not save 2 change(s); will retry"), 1);

  // Nothing new to save: the flush still sends the refused batch again, and says it failed.
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.WaitForWrites());
  EXPECT_FALSE(store.hasPendingChanges());
  EXPECT_EQ(file_->contents(), (Entries{{"launch", 1}, {"a", 1}, {"b", 2}}));
}

// The file itself, read through a second connection while the store is still open.
TEST_F(PreferenceWriteBehind, AfterWaitingTheFileHoldsEveryFlushedChange) {
  TempDir dir;
  const auto path = dir.path() / "prefs.sqlite3";
  PreferenceStore store(platform::SqlitePreferences::Open(path));
  store.SetInt("SaveTotalUseGame", 1);
  store.SetString("old", "gone soon");
  ASSERT_TRUE(store.Flush());
  for (int i = 0; i < 20; ++i) {
    store.SetString("SaveCoin", std::to_string(i * 10));
    store.SetInt("round", i);
    store.Flush();
  }
  store.DeleteKey("old");
  store.Flush();
  store.SetString("unflushed", "stays in memory");
  ASSERT_TRUE(store.WaitForWrites());

  auto reader = platform::SqlitePreferences::Open(path);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->LoadAll(),
            (Entries{{"SaveTotalUseGame", 1}, {"SaveCoin", "190"}, {"round", 19}}));
}

TEST_F(PreferenceWriteBehind, SavingTheSameEntriesAgainAllocatesNothing) {
  TempDir dir;
  PreferenceStore store(platform::SqlitePreferences::Open(dir.path() / "prefs.sqlite3"));
  // Longer than a string holds without the heap.
  const std::string key = "SavePointRunTerrainNumbers";
  const std::string texts[] = {std::string(40, 'a'), std::string(40, 'b')};
  auto save = [&](int i) {
    store.SetString(key, texts[i % 2]);
    store.SetInt("SaveTotalRuns", i);
    store.Flush();
    store.WaitForWrites();
  };
  for (int i = 0; i < 4; ++i) save(i);  // every batch buffer has held both entries once
  const long before = AllocationCount();
  for (int i = 0; i < 10; ++i) save(i);
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_EQ(store.GetString(key), texts[1]);
}

}  // namespace
