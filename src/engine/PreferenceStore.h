#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One stored value: text or integer, as the platform's preference store keeps them.
using PreferenceValue = std::variant<std::string, int>;

struct PreferenceChange {
  std::string key;
  std::optional<PreferenceValue> value;  // empty: delete the key
};

// Where preferences live between runs. Commit applies a batch all-or-nothing.
class PreferenceBackend {
 public:
  virtual ~PreferenceBackend() = default;
  virtual std::map<std::string, PreferenceValue, std::less<>> LoadAll() = 0;
  virtual bool Commit(bool clearFirst, const std::vector<PreferenceChange>& changes) = 0;
};

// Key-value preference store. Reads come from memory; writes wait until Flush, which commits
// every pending change at once, so values written together are never torn apart by a crash.
class PreferenceStore {
 public:
  // Without a backend the store lives in memory only.
  explicit PreferenceStore(std::unique_ptr<PreferenceBackend> backend = nullptr);

  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  // The fallback is returned when the key is absent or holds the other kind of value.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  int GetInt(std::string_view key, int fallback = 0) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // True when everything pending reached permanent storage; on failure it stays pending.
  bool Flush();

  // False for a store kept in memory only, whose changes end with the process.
  bool persistent() const { return backend_ != nullptr; }
  const std::map<std::string, PreferenceValue, std::less<>>& entries() const { return entries_; }
  bool hasPendingChanges() const { return clearPending_ || !pending_.empty(); }

 private:
  void Stage(std::string_view key, std::optional<PreferenceValue> value);

  std::unique_ptr<PreferenceBackend> backend_;
  std::map<std::string, PreferenceValue, std::less<>> entries_;
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
  bool clearPending_ = false;
};

}  // namespace engine
