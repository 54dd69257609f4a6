#include "engine/PreferenceStore.h"

#include "engine/Log.h"

namespace engine {

PreferenceStore::PreferenceStore(std::unique_ptr<PreferenceBackend> backend)
    : backend_(std::move(backend)) {
  if (backend_) entries_ = backend_->LoadAll();
}

void PreferenceStore::Stage(std::string_view key, std::optional<PreferenceValue> value) {
  if (value) {
    entries_.insert_or_assign(std::string(key), *value);
  } else if (auto it = entries_.find(key); it != entries_.end()) {
    entries_.erase(it);
  }
  pending_.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  Stage(key, PreferenceValue(std::string(value)));
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  Stage(key, PreferenceValue(value));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
  }
  return std::string(fallback);
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (const auto* number = std::get_if<int>(&it->second)) return *number;
  }
  return fallback;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return entries_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
  Stage(key, std::nullopt);
}

void PreferenceStore::DeleteAll() {
  entries_.clear();
  pending_.clear();
  clearPending_ = true;
}

bool PreferenceStore::Flush() {
  if (!hasPendingChanges()) return true;
  if (backend_) {
    std::vector<PreferenceChange> changes;
    changes.reserve(pending_.size());
    for (const auto& [key, value] : pending_) changes.push_back({key, value});
    if (!backend_->Commit(clearPending_, changes)) {
      Log::Error("preferences: could not save ", changes.size(), " change(s); will retry");
      return false;
    }
  }
  pending_.clear();
  clearPending_ = false;
  return true;
}

}  // namespace engine
