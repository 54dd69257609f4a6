/*
 * Maps URL schemes to the functions that open stores, and opens a store by the text before the
 * URL's first colon. A scheme must be registered before OpenStore can find it.
 */
#include "Store.h"

#include <map>

namespace score {

namespace {
std::map<std::string, StoreOpener, std::less<>>& Openers() {
  // Built on first use, so a back end may register from a static initialiser in another file,
  // whatever order those run in.
  static std::map<std::string, StoreOpener, std::less<>> openers;
  return openers;
}
}  // namespace

std::vector<std::optional<PlayerRecord>> Store::ApplyAll(std::span<const ScorePost> posts) {
  std::vector<std::optional<PlayerRecord>> records;
  records.reserve(posts.size());
  for (const ScorePost& post : posts) records.push_back(Apply(post));
  return records;
}

bool RegisterStore(std::string scheme, StoreOpener open) {
  Openers()[std::move(scheme)] = std::move(open);
  return true;
}

std::unique_ptr<Store> OpenStore(std::string_view url, std::string* error) {
  const size_t colon = url.find(':');
  const std::string_view scheme = colon == std::string_view::npos ? url : url.substr(0, colon);
  const auto it = Openers().find(scheme);
  if (colon == std::string_view::npos || it == Openers().end()) {
    if (error)
      *error = "unknown store \"" + std::string(url) + "\" (sqlite:PATH or postgresql://...)";
    return nullptr;
  }
  return it->second(url, error);
}

}  // namespace score
