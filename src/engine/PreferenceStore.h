#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/PreferenceBackend.h"
#include "engine/PreferenceBatch.h"

namespace engine {

class PreferenceWriter;

// Key-value preference store. Reads come from memory; writes wait until Flush, which hands
// every pending change at once to a writer thread. That thread commits them as one batch, so
// values written together are never torn apart by a crash, and a frame never waits for a disk.
class PreferenceStore {
 public:
  // Without a backend the store lives in memory only.
  explicit PreferenceStore(std::unique_ptr<PreferenceBackend> backend = nullptr);
  // Waits for the writes already handed over; changes never flushed are dropped.
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  // The fallback is returned when the key is absent or holds the other kind of value.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  int GetInt(std::string_view key, int fallback = 0) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Sends everything pending to permanent storage without waiting for it (only a session's
  // first flush waits). False when an earlier write failed; its changes stay pending and go
  // again with this flush.
  bool Flush();
  // Blocks until everything flushed is written; true when all of it reached permanent storage.
  // For the moments that need the data on disk now: quitting, a support edit.
  bool WaitForWrites();

  // False for a store kept in memory only, whose changes end with the process.
  bool persistent() const { return writer_ != nullptr; }
  const std::map<std::string, PreferenceValue, std::less<>>& entries() const { return entries_; }
  // Changes not flushed yet, or flushed but refused by the storage and waiting for a retry.
  bool hasPendingChanges() const;

 private:
  std::map<std::string, PreferenceValue, std::less<>> entries_;
  PreferenceBatch pending_;
  std::unique_ptr<PreferenceWriter> writer_;
  bool firstWriteDone_ = false;
};

}  // namespace engine
