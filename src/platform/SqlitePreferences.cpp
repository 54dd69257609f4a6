#include "platform/SqlitePreferences.h"

#include <cstring>
#include <ctime>
#include <string>

#include <sqlite3.h>

#include "engine/Log.h"

namespace platform {

namespace {

using Entries = std::map<std::string, engine::PreferenceValue, std::less<>>;
using engine::Log;

// How long a store held by another process is waited for before this session gives up on it.
constexpr int kBusyTimeoutMs = 2000;

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  Log::Error("preferences: ", sql, ": ", error ? error : "unknown error");
  sqlite3_free(error);
  return false;
}

// Why a file could not be used as a store. Only damage lets the file be moved aside: a file
// that is busy or that this process may not read can still hold good progress.
enum class Trouble { none, damaged, busy, unreadable };

Trouble Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Trouble::damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Trouble::busy;
    default:
      return Trouble::unreadable;
  }
}

struct OpenFailure {
  Trouble trouble = Trouble::none;
  std::string problem;
};

// The library's message, with the system's reason when there is one ("Permission denied").
std::string Describe(sqlite3* db) {
  if (!db) return "cannot open";
  std::string text = sqlite3_errmsg(db);
  if (const int error = sqlite3_system_errno(db);
      error != 0 && Classify(sqlite3_errcode(db)) == Trouble::unreadable) {
    text += ": ";
    text += std::strerror(error);
  }
  return text;
}

// Opens the file and reads every entry; a null result means the file is not a usable store,
// and `failure` says why.
sqlite3* OpenAndRead(const std::filesystem::path& file, Entries& entries, OpenFailure& failure) {
  sqlite3* db = nullptr;
  auto fail = [&](Trouble trouble, const std::string& why) -> sqlite3* {
    failure = {trouble, why};
    sqlite3_close(db);
    return nullptr;
  };
  auto failFromLibrary = [&] { return fail(Classify(sqlite3_errcode(db)), Describe(db)); };
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    return db ? failFromLibrary() : fail(Trouble::unreadable, "cannot open");
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    return failFromLibrary();
  }
  std::string verdict;
  const int checked = sqlite3_step(check);
  if (checked == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(check, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(check);
  if (checked != SQLITE_ROW) return failFromLibrary();
  if (verdict != "ok") return fail(Trouble::damaged, "integrity check: " + verdict);

  if (!Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)")) {
    return failFromLibrary();
  }
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
    return failFromLibrary();
  }
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* key = sqlite3_column_text(select, 0);
    if (!key) continue;
    std::string name(reinterpret_cast<const char*>(key),
                     static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(select, 1);
        if (v >= INT32_MIN && v <= INT32_MAX) entries[name] = static_cast<int>(v);
        break;
      }
      case SQLITE_TEXT: {
        const auto* v = sqlite3_column_text(select, 1);
        entries[name] = std::string(reinterpret_cast<const char*>(v),
                                    static_cast<size_t>(sqlite3_column_bytes(select, 1)));
        break;
      }
      default:
        break;  // not something this game writes: read as absent
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return failFromLibrary();
  return db;
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path aside = file;
  aside += std::string(".damaged-") + stamp;
  for (int n = 2; std::filesystem::exists(aside); ++n) {
    aside = file;
    aside += std::string(".damaged-") + stamp + "-" + std::to_string(n);
  }
  return aside;
}

// Moves a damaged file and its side files out of the way, the journal as it was before the
// open replayed it. Returns where the file went, or nothing when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file,
                                const std::filesystem::path& journalCopy) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path aside = AsideName(file);
  fs::rename(file, aside, ec);
  if (ec) {
    if (!journalCopy.empty()) fs::remove(journalCopy, ec);
    return {};
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    fs::path sidecar = file;
    sidecar += suffix;
    fs::path sidecarAside = aside;
    sidecarAside += suffix;
    if (suffix == std::string_view("-journal") && !journalCopy.empty()) {
      fs::rename(journalCopy, sidecarAside, ec);
      fs::remove(sidecar, ec);
    } else if (fs::exists(sidecar, ec)) {
      fs::rename(sidecar, sidecarAside, ec);
    }
  }
  return aside;
}

}  // namespace

std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Opening replays and deletes a journal left by a crash. Keep a copy until the file proves
  // readable, so a damaged store is moved aside together with the journal that belongs to it.
  fs::path journal = file;
  journal += "-journal";
  fs::path journalCopy;
  if (fs::exists(journal, ec)) {
    journalCopy = file;
    journalCopy += "-journal.kept";
    if (!fs::copy_file(journal, journalCopy, fs::copy_options::overwrite_existing, ec)) {
      journalCopy.clear();
    }
  }

  Entries entries;
  OpenFailure failure;
  sqlite3* db = OpenAndRead(file, entries, failure);
  fs::path aside;
  if (!db && failure.trouble != Trouble::damaged) {
    // Busy or not ours to read: the progress in it is still good, so it is left exactly as it
    // is, and this session keeps its changes in memory rather than write defaults over it.
    if (!journalCopy.empty()) fs::remove(journalCopy, ec);
    if (!fs::exists(file, ec)) {
      Log::Error("preferences: cannot create ", file.string(), " (", failure.problem,
                 "); progress will not be kept");
    } else if (failure.trouble == Trouble::busy) {
      Log::Error("preferences: ", file.string(), " is in use by another process (", failure.problem,
                 "); left it untouched; this session will not be saved");
    } else {
      Log::Error("preferences: cannot read ", file.string(), " (", failure.problem,
                 "); left it untouched; this session will not be saved");
    }
    return nullptr;
  }
  if (!db) {
    aside = MoveAside(file, journalCopy);
    journalCopy.clear();
    if (aside.empty()) {
      Log::Error("preferences: ", file.string(), " is not a readable store (", failure.problem,
                 ") and could not be moved aside; this session will not be saved");
      return nullptr;
    }
    Log::Error("preferences: ", file.string(), " is not a readable store (", failure.problem,
               "); moved it to ", aside.string(), " and starting with defaults");
    entries.clear();
    db = OpenAndRead(file, entries, failure);
  }
  if (!journalCopy.empty()) fs::remove(journalCopy, ec);
  if (!db) {
    Log::Error("preferences: cannot create ", file.string(), " (", failure.problem,
               "); progress will not be kept");
    return nullptr;
  }
  auto store = std::unique_ptr<SqlitePreferences>(new SqlitePreferences(db));
  store->loaded_ = std::move(entries);
  store->movedAside_ = std::move(aside);
  return store;
}

SqlitePreferences::~SqlitePreferences() {
  sqlite3_close(db_);
}

Entries SqlitePreferences::LoadAll() {
  return std::move(loaded_);
}

bool SqlitePreferences::Commit(bool clearFirst, std::span<const engine::PreferenceChange> changes) {
  if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
  bool ok = !clearFirst || Exec(db_, "DELETE FROM prefs");
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  ok = ok &&
       sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1,
                          &upsert, nullptr) == SQLITE_OK &&
       sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr) ==
           SQLITE_OK;
  for (const auto& change : changes) {
    if (!ok) break;
    sqlite3_stmt* stmt = change.value ? upsert : remove;
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, change.key.data(), static_cast<int>(change.key.size()),
                      SQLITE_TRANSIENT);
    if (change.value) {
      if (const auto* text = std::get_if<std::string>(&*change.value)) {
        sqlite3_bind_text(stmt, 2, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_int(stmt, 2, std::get<int>(*change.value));
      }
    }
    ok = sqlite3_step(stmt) == SQLITE_DONE;
  }
  if (!ok) Log::Error("preferences: write failed: ", sqlite3_errmsg(db_));
  sqlite3_finalize(upsert);
  sqlite3_finalize(remove);
  if (ok && Exec(db_, "COMMIT")) return true;
  Exec(db_, "ROLLBACK");
  return false;
}

}  // namespace platform
