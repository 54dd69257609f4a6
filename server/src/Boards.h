#pragma once

#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Store.h"

namespace score {

// The three lists kept ranked in memory: world (best score, the earlier holder first on a
// tie), by country (the same within one country) and multiplayer (wins, the earlier first;
// players who never won are not on it). The answers for the usual row count are kept
// rendered and refreshed on every write, so a read of them is a copy under a shared lock.
class Boards {
 public:
  explicit Boards(int cachedRows = 30) : cachedRows_(cachedRows) {}

  // Puts a record in (or replaces the one with its idUser).
  void Put(const PlayerRecord& record);
  void PutAll(std::span<const PlayerRecord> records);

  // The answers: rows "name;avatar;score\n", "null" when there are none.
  std::string World(int limit) const;
  std::string Country(std::string_view country, int limit) const;
  std::string Multiplayer(int limit) const;

 private:
  // Descending value, then ascending order, then idUser so every key is unique.
  using RankKey = std::tuple<long long, long long, std::string>;
  struct Ranked {
    bool operator()(const RankKey& a, const RankKey& b) const;
  };
  using Ranking = std::set<RankKey, Ranked>;

  void Remove(const PlayerRecord& old);
  void Insert(const PlayerRecord& record);
  void RefreshCountry(std::string_view country);
  std::string Render(const Ranking& ranking, int limit, bool showWins) const;
  static RankKey ScoreKey(const PlayerRecord& r) { return {r.score, r.scoreOrder, r.idUser}; }
  static RankKey WinKey(const PlayerRecord& r) { return {r.win, r.winOrder, r.idUser}; }

  const int cachedRows_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, PlayerRecord> players_;
  Ranking world_;
  std::map<std::string, Ranking, std::less<>> byCountry_;
  Ranking multiplayer_;
  std::string worldText_ = "null";
  std::string multiplayerText_ = "null";
  std::map<std::string, std::string, std::less<>> countryText_;
};

}  // namespace score
