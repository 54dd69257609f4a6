#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>

#include "engine/PreferenceBatch.h"

namespace engine {

// Where preferences live between runs. Commit applies a batch all-or-nothing. After LoadAll,
// only the store's writer thread calls Commit.
class PreferenceBackend {
 public:
  virtual ~PreferenceBackend() = default;
  virtual std::map<std::string, PreferenceValue, std::less<>> LoadAll() = 0;
  virtual bool Commit(bool clearFirst, std::span<const PreferenceChange> changes) = 0;
};

}  // namespace engine
