#pragma once

#include <optional>
#include <span>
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

// Changes bound for the file together: optionally wipe everything, then set or delete each key
// once. A later change to a key replaces the earlier one. Clearing keeps the keys' and texts'
// storage for the next batch, so saving the same entries again allocates nothing.
class PreferenceBatch {
 public:
  bool clearFirst() const { return clearFirst_; }
  std::span<const PreferenceChange> changes() const { return {slots_.data(), count_}; }
  bool empty() const { return !clearFirst_ && count_ == 0; }

  void SetText(std::string_view key, std::string_view text);
  void SetNumber(std::string_view key, int number);
  void Remove(std::string_view key);
  // Drops everything staged so far; the file is wiped before the changes that follow.
  void RemoveAll();
  // Adds a newer batch on top: where both touch a key, the newer change wins.
  void Append(const PreferenceBatch& newer);
  // Lays an older batch underneath: where both touch a key, this batch's change stays.
  void PutUnder(const PreferenceBatch& older);
  void Clear();

 private:
  PreferenceChange* Find(std::string_view key);
  PreferenceChange& Slot(std::string_view key);
  PreferenceChange& NewSlot(std::string_view key);

  std::vector<PreferenceChange> slots_;  // the first count_ are in use
  size_t count_ = 0;
  bool clearFirst_ = false;
};

// Copies a value over another, reusing the text's storage when both hold text.
void AssignValue(std::optional<PreferenceValue>& target,
                 const std::optional<PreferenceValue>& source);

}  // namespace engine
