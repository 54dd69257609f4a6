// The embedded store: one SQLite file in WAL mode. synchronous=FULL makes every commit
// durable before Apply returns, so a "Done" survives a power cut, not just a crash;
// "sqlite:PATH?synchronous=normal" trades that for speed (a commit then survives the service
// crashing, not the machine), as a deployment may choose. Several
// services may share the file: each row carries the number of its last change, so each sees
// what the others committed.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "Store.h"

namespace score {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  idUser TEXT PRIMARY KEY NOT NULL,
  name TEXT NOT NULL,
  avatar TEXT NOT NULL,
  country TEXT NOT NULL,
  score INTEGER NOT NULL,
  win INTEGER NOT NULL,
  lose INTEGER NOT NULL,
  fail INTEGER NOT NULL,
  scoreOrder INTEGER NOT NULL,
  winOrder INTEGER NOT NULL,
  changeNo INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS playersByChange ON players (changeNo);
-- Counts every post: the orders that settle ties and the change numbers that tell another
-- process on the same file what changed come from it.
CREATE TABLE IF NOT EXISTS orders (id INTEGER PRIMARY KEY CHECK (id = 0), next INTEGER NOT NULL);
INSERT OR IGNORE INTO orders (id, next) VALUES (0, 1);
)sql";

constexpr const char* kSelectPlayer =
    "SELECT idUser, name, avatar, country, score, win, lose, fail, scoreOrder, winOrder "
    "FROM players WHERE idUser = ?1";
constexpr const char* kSelectAll =
    "SELECT idUser, name, avatar, country, score, win, lose, fail, scoreOrder, winOrder, "
    "changeNo FROM players";
constexpr const char* kSelectChanged =
    "SELECT idUser, name, avatar, country, score, win, lose, fail, scoreOrder, winOrder, "
    "changeNo FROM players WHERE changeNo > ?1";
constexpr const char* kUpsert =
    "INSERT INTO players (idUser, name, avatar, country, score, win, lose, fail, scoreOrder, "
    "winOrder, changeNo) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
    "ON CONFLICT (idUser) DO UPDATE SET name = ?2, avatar = ?3, country = ?4, score = ?5, "
    "win = ?6, lose = ?7, fail = ?8, scoreOrder = ?9, winOrder = ?10, changeNo = ?11";
constexpr const char* kNextOrder = "SELECT next FROM orders WHERE id = 0";
constexpr const char* kTakeOrder = "UPDATE orders SET next = ?1 WHERE id = 0";

// A prepared statement, reset after every use.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  bool Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) ==
           SQLITE_OK;
  }
  sqlite3_stmt* get() const { return statement_; }
  // Steps once: SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return sqlite3_step(statement_); }
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

PlayerRecord ReadRecord(sqlite3_stmt* statement) {
  PlayerRecord record;
  record.idUser = Text(statement, 0);
  record.name = Text(statement, 1);
  record.avatar = Text(statement, 2);
  record.country = Text(statement, 3);
  record.score = sqlite3_column_int64(statement, 4);
  record.win = sqlite3_column_int64(statement, 5);
  record.lose = sqlite3_column_int64(statement, 6);
  record.fail = sqlite3_column_int64(statement, 7);
  record.scoreOrder = sqlite3_column_int64(statement, 8);
  record.winOrder = sqlite3_column_int64(statement, 9);
  return record;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

class SqliteStore : public Store {
 public:
  // close_v2 waits for the statements, which the members finalise right after.
  ~SqliteStore() override {
    if (checkpointer_.joinable()) {
      {
        std::lock_guard lock(checkpointMutex_);
        stopCheckpoints_ = true;
      }
      checkpointWake_.notify_one();
      checkpointer_.join();
    }
    sqlite3_close_v2(checkpointDb_);
    sqlite3_close_v2(db_);
  }

  bool Open(const std::string& path, bool full, std::string* error) {
    auto fail = [&](const std::string& what) {
      if (error) *error = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
      return false;
    };
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
      return fail("cannot open " + path);
    sqlite3_busy_timeout(db_, 5000);
    if (!Execute("PRAGMA journal_mode=WAL") || !Execute("PRAGMA wal_autocheckpoint=0") ||
        !Execute(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") ||
        !Execute(kSchema))
      return fail("cannot set up " + path);
    const bool prepared =
        begin_.Prepare(db_, "BEGIN IMMEDIATE") && commit_.Prepare(db_, "COMMIT") &&
        rollback_.Prepare(db_, "ROLLBACK") && select_.Prepare(db_, kSelectPlayer) &&
        selectAll_.Prepare(db_, kSelectAll) && upsert_.Prepare(db_, kUpsert) &&
        readOrder_.Prepare(db_, kNextOrder) && takeOrder_.Prepare(db_, kTakeOrder) &&
        selectChanged_.Prepare(db_, kSelectChanged);
    if (!prepared) return fail("cannot prepare the statements of " + path);
    if (sqlite3_open_v2(path.c_str(), &checkpointDb_, flags, nullptr) != SQLITE_OK)
      return fail("cannot open " + path + " for its checkpoints");
    sqlite3_exec(checkpointDb_, full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                 nullptr, nullptr, nullptr);
    sqlite3_wal_hook(db_, &SqliteStore::AfterCommit, this);
    checkpointer_ = std::thread([this] { Checkpoints(); });
    return true;
  }

  std::optional<PlayerRecord> Apply(const ScorePost& post) override {
    if (!Run(begin_)) return std::nullopt;
    long long change = 0;
    std::optional<PlayerRecord> record = ApplyInTransaction(post, change);
    if (record && TakeOrders() && Run(commit_)) {
      ownChanges_.insert(change);
      return record;
    }
    Rollback();
    return std::nullopt;
  }

  // One transaction, one commit for them all; should one fail, each goes on its own so the
  // others are not lost with it.
  std::vector<std::optional<PlayerRecord>> ApplyAll(std::span<const ScorePost> posts) override {
    if (posts.size() <= 1) return Store::ApplyAll(posts);
    std::vector<std::optional<PlayerRecord>> records;
    std::vector<long long> changes;
    records.reserve(posts.size());
    changes.reserve(posts.size());
    bool ok = Run(begin_);
    for (size_t i = 0; ok && i < posts.size(); ++i) {
      long long change = 0;
      records.push_back(ApplyInTransaction(posts[i], change));
      changes.push_back(change);
      ok = records.back().has_value();
    }
    if (ok && TakeOrders() && Run(commit_)) {
      ownChanges_.insert(changes.begin(), changes.end());
      return records;
    }
    Rollback();
    return Store::ApplyAll(posts);
  }

  std::vector<PlayerRecord> LoadAll() override {
    ownChanges_.clear();
    return Read(selectAll_);
  }

  // What another service on the same file committed since the last look.
  std::vector<PlayerRecord> ChangedElsewhere() override {
    sqlite3_bind_int64(selectChanged_.get(), 1, lastSeen_);
    std::vector<PlayerRecord> changed = Read(selectChanged_);
    ownChanges_.erase(ownChanges_.begin(), ownChanges_.upper_bound(lastSeen_));
    return changed;
  }

 private:
  bool Execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // Writes back the counter the transaction handed orders out from.
  bool TakeOrders() {
    if (nextOrder_ == 0) return true;
    sqlite3_bind_int64(takeOrder_.get(), 1, nextOrder_);
    nextOrder_ = 0;
    return Run(takeOrder_);
  }

  void Rollback() {
    nextOrder_ = 0;
    Run(rollback_);
  }

  static bool Run(Statement& statement) {
    const int result = statement.Step();
    statement.Reset();
    return result == SQLITE_DONE || result == SQLITE_ROW;
  }

  std::optional<PlayerRecord> ApplyInTransaction(const ScorePost& post, long long& change) {
    BindText(select_.get(), 1, post.idUser);
    const int found = select_.Step();
    std::optional<PlayerRecord> old;
    if (found == SQLITE_ROW) old = ReadRecord(select_.get());
    select_.Reset();
    if (found != SQLITE_ROW && found != SQLITE_DONE) return std::nullopt;

    // The transaction holds the file's write lock, so the counter is read once and written
    // once, at the commit, however many posts it takes.
    if (nextOrder_ == 0) {
      if (readOrder_.Step() == SQLITE_ROW) nextOrder_ = sqlite3_column_int64(readOrder_.get(), 0);
      readOrder_.Reset();
      if (nextOrder_ == 0) return std::nullopt;
    }
    const long long order = nextOrder_++;

    PlayerRecord record = old.value_or(PlayerRecord{});
    record.idUser = post.idUser;
    record.name = post.name;
    record.avatar = post.avatar;
    record.country = post.country;
    if (!old || post.score > old->score) {
      record.score = post.score;
      record.scoreOrder = order;
    }
    if (!old || post.win > 0) record.winOrder = order;
    record.win += post.win;
    record.lose += post.lose;
    record.fail += post.fail;
    change = order;

    sqlite3_stmt* upsert = upsert_.get();
    BindText(upsert, 1, record.idUser);
    BindText(upsert, 2, record.name);
    BindText(upsert, 3, record.avatar);
    BindText(upsert, 4, record.country);
    sqlite3_bind_int64(upsert, 5, record.score);
    sqlite3_bind_int64(upsert, 6, record.win);
    sqlite3_bind_int64(upsert, 7, record.lose);
    sqlite3_bind_int64(upsert, 8, record.fail);
    sqlite3_bind_int64(upsert, 9, record.scoreOrder);
    sqlite3_bind_int64(upsert, 10, record.winOrder);
    sqlite3_bind_int64(upsert, 11, change);
    if (!Run(upsert_)) return std::nullopt;
    return record;
  }

  // Every row a statement yields but those of this process's own posts (on the boards
  // already); notes the last change number seen.
  std::vector<PlayerRecord> Read(Statement& statement) {
    std::vector<PlayerRecord> records;
    while (statement.Step() == SQLITE_ROW) {
      const long long change = sqlite3_column_int64(statement.get(), 10);
      lastSeen_ = std::max(lastSeen_, change);
      if (ownChanges_.count(change) == 0) records.push_back(ReadRecord(statement.get()));
    }
    statement.Reset();
    return records;
  }

  // Checkpoints copy the log into the file and flush it. Run by the writer after its commits,
  // as SQLite does by default, they stall every post waiting behind one. Here a connection of
  // their own copies the log as it grows, forty times a second; once the log is long, the writer
  // copies the little that is left right after such a pass, so that the log starts over from
  // its beginning, and only when it is far too long whatever is left.
  static int AfterCommit(void* self, sqlite3* db, const char* name, int frames) {
    const std::uint64_t progress = static_cast<SqliteStore*>(self)->progress_.load();
    const auto log = static_cast<int>(progress >> 32);
    const auto copied = static_cast<int>(progress & 0xffffffffu);
    const bool littleLeft = log <= frames && frames - copied <= kLittleLeft;
    if ((frames >= kLongLog && littleLeft) || frames >= kFarTooLong)
      sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }

  void Checkpoints() {
    std::unique_lock lock(checkpointMutex_);
    while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(25),
                                     [this] { return stopCheckpoints_; })) {
      lock.unlock();
      int log = 0, copied = 0;
      if (sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log,
                                    &copied) == SQLITE_OK &&
          log >= 0 && copied >= 0) {
        progress_.store(static_cast<std::uint64_t>(log) << 32 | static_cast<std::uint32_t>(copied));
      }
      lock.lock();
    }
  }

  static constexpr int kLongLog = 4000;  // frames (pages): about 16 MB
  static constexpr int kLittleLeft = 100;
  static constexpr int kFarTooLong = 32000;
  sqlite3* db_ = nullptr;
  sqlite3* checkpointDb_ = nullptr;
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopCheckpoints_ = false;
  std::atomic<std::uint64_t> progress_{0};  // the last pass: log length << 32 | frames copied
  Statement begin_, commit_, rollback_, select_, selectAll_, upsert_, readOrder_, takeOrder_,
      selectChanged_;
  long long lastSeen_ = 0;
  long long nextOrder_ = 0;         // within a transaction, the next order to hand out; 0 outside
  std::set<long long> ownChanges_;  // our posts' change numbers not yet passed by lastSeen_
};

std::unique_ptr<Store> OpenSqlite(std::string_view url, std::string* error) {
  std::string_view path = url.substr(url.find(':') + 1);
  bool full = true;
  if (const size_t query = path.find('?'); query != std::string_view::npos) {
    const std::string_view option = path.substr(query + 1);
    if (option != "synchronous=normal" && option != "synchronous=full") {
      if (error)
        *error = "sqlite: unknown option \"" + std::string(option) +
                 "\" (synchronous=full or synchronous=normal)";
      return nullptr;
    }
    full = option == "synchronous=full";
    path = path.substr(0, query);
  }
  if (path.empty()) {
    if (error) *error = "sqlite: needs a file path (sqlite:PATH)";
    return nullptr;
  }
  auto store = std::make_unique<SqliteStore>();
  if (!store->Open(std::string(path), full, error)) return nullptr;
  return store;
}

[[maybe_unused]] const bool registered = RegisterStore("sqlite", OpenSqlite);

}  // namespace

}  // namespace score
