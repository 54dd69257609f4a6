/*
 * Stages preference edits in an array of slots of which only the first count_ are in use: a key
 * already there is edited in place, any other takes the next slot. Emptying a batch only resets
 * the count, so old strings stay allocated for reuse. Append and PutUnder both merge two batches
 * but differ in which one wins a shared key.
 */
#include "engine/PreferenceBatch.h"

namespace engine {

void AssignValue(std::optional<PreferenceValue>& target,
                 const std::optional<PreferenceValue>& source) {
  if (source && target) {
    const auto* text = std::get_if<std::string>(&*source);
    if (auto* into = std::get_if<std::string>(&*target); text && into) {
      into->assign(*text);
      return;
    }
  }
  // An empty source lands here too and turns the target into a deletion.
  target = source;
}

PreferenceChange* PreferenceBatch::Find(std::string_view key) {
  for (size_t i = 0; i < count_; ++i) {
    if (slots_[i].key == key) return &slots_[i];
  }
  return nullptr;
}

// A reused slot still carries its old value, so the caller must overwrite it, and must first know
// that the key is absent.
PreferenceChange& PreferenceBatch::NewSlot(std::string_view key) {
  if (count_ == slots_.size()) slots_.emplace_back();
  PreferenceChange& slot = slots_[count_++];
  slot.key.assign(key);
  return slot;
}

PreferenceChange& PreferenceBatch::Slot(std::string_view key) {
  if (auto* found = Find(key)) return *found;
  return NewSlot(key);
}

void PreferenceBatch::SetText(std::string_view key, std::string_view text) {
  auto& value = Slot(key).value;
  if (auto* into = value ? std::get_if<std::string>(&*value) : nullptr) {
    into->assign(text);
  } else {
    value.emplace(std::in_place_type<std::string>, text);
  }
}

void PreferenceBatch::SetNumber(std::string_view key, int number) {
  Slot(key).value = number;
}

void PreferenceBatch::Remove(std::string_view key) {
  Slot(key).value.reset();
}

void PreferenceBatch::RemoveAll() {
  count_ = 0;
  clearFirst_ = true;
}

void PreferenceBatch::Append(const PreferenceBatch& newer) {
  // A newer wipe voids everything staged here, so it is applied before the newer changes.
  if (newer.clearFirst_) RemoveAll();
  for (const auto& change : newer.changes()) AssignValue(Slot(change.key).value, change.value);
}

void PreferenceBatch::PutUnder(const PreferenceBatch& older) {
  if (clearFirst_) return;  // this batch wipes whatever came before it
  clearFirst_ = older.clearFirst_;
  for (const auto& change : older.changes()) {
    if (!Find(change.key)) AssignValue(NewSlot(change.key).value, change.value);
  }
}

void PreferenceBatch::Clear() {
  count_ = 0;
  clearFirst_ = false;
}

}  // namespace engine
