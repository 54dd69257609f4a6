#include "engine/PreferenceStore.h"

#include "engine/PreferenceWriter.h"

namespace engine {

PreferenceStore::PreferenceStore(std::unique_ptr<PreferenceBackend> backend) {
  if (!backend) return;
  entries_ = backend->LoadAll();
  writer_ = std::make_unique<PreferenceWriter>(std::move(backend));
}

PreferenceStore::~PreferenceStore() {
  // A child made by fork inherits the writer without its thread, and perhaps with its lock
  // held: the writer is the parent's, so the child leaves it alone.
  if (writer_ && !writer_->runsInThisProcess()) static_cast<void>(writer_.release());
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  // Overwritten in place, so saving an entry again allocates nothing.
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), std::string(value));
  } else if (auto* text = std::get_if<std::string>(&it->second)) {
    text->assign(value);
  } else {
    it->second = std::string(value);
  }
  pending_.SetText(key, value);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second = value;
  } else {
    entries_.emplace(std::string(key), value);
  }
  pending_.SetNumber(key, value);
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
  if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
  pending_.Remove(key);
}

void PreferenceStore::DeleteAll() {
  entries_.clear();
  pending_.RemoveAll();
}

bool PreferenceStore::Flush() {
  if (!writer_) {
    pending_.Clear();
    return true;
  }
  if (firstWriteDone_ || pending_.empty()) return writer_->Submit(pending_);
  // The first save of a session comes while loading, before any play, and waits for the disk:
  // whether the file takes writes shows at once, and a session killed after it has it kept.
  firstWriteDone_ = true;
  return writer_->Submit(pending_) && writer_->Wait();
}

bool PreferenceStore::WaitForWrites() {
  return !writer_ || writer_->Wait();
}

bool PreferenceStore::hasPendingChanges() const {
  return !pending_.empty() || (writer_ && writer_->holdsUnsaved());
}

}  // namespace engine
