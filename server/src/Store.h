#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace score {

// One post, already checked: the counters are what this post adds.
struct ScorePost {
  std::string idUser;
  std::string name;
  std::string avatar;   // "Null" or an http(s) address
  std::string country;  // two capital letters or "Null"
  long long score = 0;
  int win = 0;
  int lose = 0;
  int fail = 0;
};

// A player as stored. The orders say who reached a value first, for ties: smaller is earlier,
// and they are comparable across every process sharing the store.
struct PlayerRecord {
  std::string idUser;
  std::string name;
  std::string avatar;
  std::string country;
  long long score = 0;  // the best posted; it only rises
  long long win = 0;    // the counters add up
  long long lose = 0;
  long long fail = 0;
  long long scoreOrder = 0;  // when the best score was reached
  long long winOrder = 0;    // when the wins last rose
};

// Where the records live. Calls come from the service's threads one at a time (the service
// serialises them); an implementation need not lock.
class Store {
 public:
  virtual ~Store() = default;
  // Applies the post in one committed transaction: the best score only rises, name, avatar
  // and country follow the post, the counters add. The record as stored once committed, or
  // nothing when it could not be committed (the service then does not answer "Done").
  virtual std::optional<PlayerRecord> Apply(const ScorePost& post) = 0;
  // Applies posts that came together, in their order, one result each as Apply gives it. A
  // store that can commits them in one transaction, so a burst of posts pays for one commit
  // rather than one each; this default applies them one by one.
  virtual std::vector<std::optional<PlayerRecord>> ApplyAll(std::span<const ScorePost> posts);
  // Every record, for building the lists in memory at start.
  virtual std::vector<PlayerRecord> LoadAll() = 0;
  // Records that other processes sharing the store changed since the last call (or since
  // LoadAll); a store only this process writes returns none.
  virtual std::vector<PlayerRecord> ChangedElsewhere() { return {}; }
};

// Opens the store a URL names: "sqlite:PATH" or "postgresql://…" (also "postgres://…").
// Null, with the reason, when the scheme is unknown or the store does not open.
std::unique_ptr<Store> OpenStore(std::string_view url, std::string* error);

// Each back end registers the URL schemes it opens (the part before the first ':').
using StoreOpener = std::function<std::unique_ptr<Store>(std::string_view url, std::string* error)>;
bool RegisterStore(std::string scheme, StoreOpener open);

}  // namespace score
