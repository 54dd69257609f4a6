/*
 * Keeps the sandbox's changing state in SQLite: scores, granted permissions, sessions, login
 * codes, tokens, shares and app requests. Open sets up one connection without SQLite's own mutex,
 * so the methods that read or write rows hold mutex_ while they use it. Single statements go
 * through Query; SeedScores, Grant and AddRequest wrap their inserts in a transaction, so that a
 * failed insert undoes the earlier ones. Sessions and tokens are found only until they expire, and
 * Purge deletes the expired rows.
 */
#include "SocialStore.h"

#include <cstdint>

namespace score {

namespace {

// Runs on every Open, so each statement must do no harm to an existing database. IF NOT EXISTS
// also means that editing a column here does not alter a table already created. The primary keys
// carry rules the methods lean on: one score per user, one row per hash, and pairs whose
// duplicates INSERT OR IGNORE drops.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scores (userId TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS grants (userId TEXT NOT NULL, permission TEXT NOT NULL,
                                   PRIMARY KEY (userId, permission));
CREATE TABLE IF NOT EXISTS sessions (hash TEXT PRIMARY KEY NOT NULL, userId TEXT NOT NULL,
                                     expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS codes (hash TEXT PRIMARY KEY NOT NULL, userId TEXT NOT NULL,
                                  clientId TEXT NOT NULL, redirectUri TEXT NOT NULL,
                                  challenge TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (hash TEXT PRIMARY KEY NOT NULL, userId TEXT NOT NULL,
                                   expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS shares (id INTEGER PRIMARY KEY AUTOINCREMENT, userId TEXT NOT NULL,
                                   href TEXT NOT NULL, title TEXT NOT NULL,
                                   description TEXT NOT NULL, picture TEXT NOT NULL,
                                   message TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS requests (id INTEGER PRIMARY KEY AUTOINCREMENT, userId TEXT NOT NULL,
                                     title TEXT NOT NULL, message TEXT NOT NULL,
                                     data TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS requestRecipients (requestId INTEGER NOT NULL, userId TEXT NOT NULL,
                                              PRIMARY KEY (requestId, userId));
)sql";

// A statement prepared for one call, bound in order, finalised when it goes.
class Query {
 public:
  // A failed prepare leaves statement_ null. Binding then has no effect, Step reports SQLITE_ERROR
  // and finalising null is a no-op, so callers need only check the result of the step.
  Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Query() { sqlite3_finalize(statement_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Parameters count from 1, hence ++bound_ before use, and calls must follow the order of the
  // question marks. SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not
  // outlive the call.
  Query& Bind(const std::string& text) {
    sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  Query& Bind(long long value) {
    sqlite3_bind_int64(statement_, ++bound_, value);
    return *this;
  }
  bool ok() const { return statement_ != nullptr; }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }
  std::string Text(int column) const {
    // The text is fetched before its length, so that sqlite3_column_bytes counts the UTF-8 form
    // just produced. Using that length keeps embedded zero bytes.
    const auto* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
  }
  long long Int(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  sqlite3_stmt* statement_ = nullptr;
  int bound_ = 0;
};

// Stamps new shares and requests; the expiry checks use the time their caller passes instead.
long long Now() {
  return static_cast<long long>(time(nullptr));
}

}  // namespace

std::unique_ptr<SocialStore> SocialStore::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The store takes the handle before the result is checked, because SQLite usually returns one
  // even when opening fails, and it must still be closed. The error text is therefore copied out
  // before the return destroys the store.
  std::unique_ptr<SocialStore> store(new SocialStore(db));
  if (opened != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  if (!store->Exec("PRAGMA journal_mode=WAL") || !store->Exec("PRAGMA synchronous=FULL") ||
      !store->Exec(kSchema)) {
    if (error) *error = sqlite3_errmsg(db);
    return nullptr;
  }
  return store;
}

SocialStore::~SocialStore() {
  sqlite3_close_v2(db_);
}

// Takes no lock itself: callers hold mutex_, except Open, whose store nobody else can reach yet.
bool SocialStore::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SocialStore::SeedScores(const std::vector<std::pair<std::string, long long>>& scores) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN IMMEDIATE")) return false;
  for (const auto& [userId, score] : scores) {
    // OR IGNORE keeps a score that is already stored, so a restart only fills gaps: with 50 stored
    // and 10 seeded, 50 stays.
    if (!Query(db_, "INSERT OR IGNORE INTO scores (userId, score) VALUES (?, ?)")
             .Bind(userId)
             .Bind(score)
             .Run()) {
      Exec("ROLLBACK");
      return false;
    }
  }
  return Exec("COMMIT");
}

bool SocialStore::SetScore(const std::string& userId, long long score) {
  std::lock_guard lock(mutex_);
  return Query(db_,
               "INSERT INTO scores (userId, score) VALUES (?, ?) "
               "ON CONFLICT (userId) DO UPDATE SET score = excluded.score")
      .Bind(userId)
      .Bind(score)
      .Run();
}

std::optional<long long> SocialStore::Score(const std::string& userId) {
  std::lock_guard lock(mutex_);
  // Declared after the lock, so the statement is finalised before mutex_ is released; the other
  // methods keep the same order.
  Query query(db_, "SELECT score FROM scores WHERE userId = ?");
  if (query.Bind(userId).Step() != SQLITE_ROW) return std::nullopt;
  return query.Int(0);
}

// Adds to what the user already has and removes nothing. An empty set still commits and returns
// true.
bool SocialStore::Grant(const std::string& userId, const std::set<std::string>& permissions) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN IMMEDIATE")) return false;
  for (const std::string& permission : permissions) {
    if (!Query(db_, "INSERT OR IGNORE INTO grants (userId, permission) VALUES (?, ?)")
             .Bind(userId)
             .Bind(permission)
             .Run()) {
      Exec("ROLLBACK");
      return false;
    }
  }
  return Exec("COMMIT");
}

std::set<std::string> SocialStore::Grants(const std::string& userId) {
  std::lock_guard lock(mutex_);
  std::set<std::string> granted;
  Query query(db_, "SELECT permission FROM grants WHERE userId = ?");
  query.Bind(userId);
  while (query.Step() == SQLITE_ROW) granted.insert(query.Text(0));
  return granted;
}

bool SocialStore::AddSession(const std::string& hash, long long expires) {
  std::lock_guard lock(mutex_);
  return Query(db_, "INSERT INTO sessions (hash, userId, expires) VALUES (?, '', ?)")
      .Bind(hash)
      .Bind(expires)
      .Run();
}

std::optional<std::string> SocialStore::SessionUser(const std::string& hash, long long now) {
  std::lock_guard lock(mutex_);
  // With expires at 1000 the session is found at 999 but no longer at 1000, the moment from which
  // Purge deletes it. TokenUser draws the same line.
  Query query(db_, "SELECT userId FROM sessions WHERE hash = ? AND expires > ?");
  if (query.Bind(hash).Bind(now).Step() != SQLITE_ROW) return std::nullopt;
  return query.Text(0);
}

// True says that the update ran, not that a row matched: an unknown hash changes nothing and still
// gives true.
bool SocialStore::SetSessionUser(const std::string& hash, const std::string& userId) {
  std::lock_guard lock(mutex_);
  return Query(db_, "UPDATE sessions SET userId = ? WHERE hash = ?").Bind(userId).Bind(hash).Run();
}

bool SocialStore::AddCode(const std::string& hash, const SocialCode& code) {
  std::lock_guard lock(mutex_);
  return Query(db_,
               "INSERT INTO codes (hash, userId, clientId, redirectUri, challenge, expires) "
               "VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(hash)
      .Bind(code.userId)
      .Bind(code.clientId)
      .Bind(code.redirectUri)
      .Bind(code.challenge)
      .Bind(code.expires)
      .Run();
}

// Finding and deleting are one statement, so a code can be taken only once: a second call with the
// same hash finds no row. The expiry is not tested here but returned with the code.
std::optional<SocialCode> SocialStore::TakeCode(const std::string& hash) {
  std::lock_guard lock(mutex_);
  Query query(db_,
              "DELETE FROM codes WHERE hash = ? "
              "RETURNING userId, clientId, redirectUri, challenge, expires");
  if (query.Bind(hash).Step() != SQLITE_ROW) return std::nullopt;
  // The columns are copied now because they can no longer be read after the next Step.
  SocialCode code{query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Int(4)};
  // The delete commits once the statement has run to its end.
  if (query.Step() != SQLITE_DONE) return std::nullopt;
  return code;
}

bool SocialStore::AddToken(const std::string& hash, const std::string& userId, long long expires) {
  std::lock_guard lock(mutex_);
  // A plain INSERT: a hash already stored violates the primary key and gives false, leaving the
  // earlier row as it was.
  return Query(db_, "INSERT INTO tokens (hash, userId, expires) VALUES (?, ?, ?)")
      .Bind(hash)
      .Bind(userId)
      .Bind(expires)
      .Run();
}

std::optional<std::string> SocialStore::TokenUser(const std::string& hash, long long now) {
  std::lock_guard lock(mutex_);
  Query query(db_, "SELECT userId FROM tokens WHERE hash = ? AND expires > ?");
  if (query.Bind(hash).Bind(now).Step() != SQLITE_ROW) return std::nullopt;
  return query.Text(0);
}

std::optional<long long> SocialStore::AddShare(const std::string& userId, const std::string& href,
                                               const std::string& title,
                                               const std::string& description,
                                               const std::string& picture,
                                               const std::string& message) {
  std::lock_guard lock(mutex_);
  Query query(db_,
              "INSERT INTO shares (userId, href, title, description, picture, message, created) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)");
  if (!query.Bind(userId)
           .Bind(href)
           .Bind(title)
           .Bind(description)
           .Bind(picture)
           .Bind(message)
           .Bind(Now())
           .Run())
    return std::nullopt;
  // This is the connection's latest insert, and holding mutex_ since before the statement ran
  // makes sure it is this share.
  return sqlite3_last_insert_rowid(db_);
}

std::optional<long long> SocialStore::AddRequest(const std::string& userId,
                                                 const std::string& title,
                                                 const std::string& message,
                                                 const std::string& data,
                                                 const std::vector<std::string>& to) {
  std::lock_guard lock(mutex_);
  if (!Exec("BEGIN IMMEDIATE")) return std::nullopt;
  auto rollBack = [&]() -> std::optional<long long> {
    Exec("ROLLBACK");
    return std::nullopt;
  };
  if (!Query(db_,
             "INSERT INTO requests (userId, title, message, data, created) VALUES (?, ?, ?, ?, ?)")
           .Bind(userId)
           .Bind(title)
           .Bind(message)
           .Bind(data)
           .Bind(Now())
           .Run())
    return rollBack();
  // Read before the recipients go in, because their inserts change the connection's last rowid.
  const long long id = sqlite3_last_insert_rowid(db_);
  for (const std::string& recipient : to)
    if (!Query(db_, "INSERT OR IGNORE INTO requestRecipients (requestId, userId) VALUES (?, ?)")
             .Bind(id)
             .Bind(recipient)
             .Run())
      return rollBack();
  // A failed COMMIT can leave the transaction open, and the next BEGIN on this connection would
  // then be refused.
  if (!Exec("COMMIT")) return rollBack();
  return id;
}

// The test is the exact opposite of the readers' expires > now, so a live row is never removed.
// Results are ignored, and a failed delete does not stop the ones after it.
void SocialStore::Purge(long long now) {
  std::lock_guard lock(mutex_);
  for (const char* sql :
       {"DELETE FROM sessions WHERE expires <= ?", "DELETE FROM codes WHERE expires <= ?",
        "DELETE FROM tokens WHERE expires <= ?"})
    Query(db_, sql).Bind(now).Run();
}

}  // namespace score
