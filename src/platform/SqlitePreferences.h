#pragma once

#include <filesystem>
#include <memory>

#include "engine/PreferenceStore.h"

struct sqlite3;

namespace platform {

// Preferences in one SQLite file. Every commit is a single transaction. A damaged file (not a
// database, or failing its integrity check) is moved aside (never deleted) and a fresh one is
// started in its place. A file held by another process or one this process may not read is
// left untouched: Open then gives nothing, and the game runs on a store kept in memory.
// After the load, commits come from the store's writer thread alone.
class SqlitePreferences : public engine::PreferenceBackend {
 public:
  static std::unique_ptr<SqlitePreferences> Open(const std::filesystem::path& file);
  ~SqlitePreferences() override;

  std::map<std::string, engine::PreferenceValue, std::less<>> LoadAll() override;
  bool Commit(bool clearFirst, std::span<const engine::PreferenceChange> changes) override;

  // Where a damaged file was moved at open, if it was.
  const std::filesystem::path& movedAside() const { return movedAside_; }

 private:
  explicit SqlitePreferences(sqlite3* db) : db_(db) {}

  sqlite3* db_;
  std::map<std::string, engine::PreferenceValue, std::less<>> loaded_;
  std::filesystem::path movedAside_;
};

}  // namespace platform
