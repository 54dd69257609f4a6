#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Named shared assets: templates, sounds. Looked up by the names content files use.
template <class T>
class Library {
 public:
  void Add(std::string name, std::shared_ptr<const T> asset) {
    assets_.insert_or_assign(std::move(name), std::move(asset));
  }
  std::shared_ptr<const T> Find(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second;
  }
  size_t size() const { return assets_.size(); }
  const std::map<std::string, std::shared_ptr<const T>, std::less<>>& all() const {
    return assets_;
  }

 private:
  std::map<std::string, std::shared_ptr<const T>, std::less<>> assets_;
};

}  // namespace engine
