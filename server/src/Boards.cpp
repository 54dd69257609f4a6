/*
 * Keeps the latest record of each player in memory and ranks them by score, by score within a
 * country, and by wins. Writes go through PutAll, which updates the rankings under an exclusive
 * lock and then renders the answers of cachedRows_ rows. Reads share the lock and copy that ready
 * text when the limit matches, or else render on the spot.
 */
#include "Boards.h"

#include <set>

#include <mutex>

namespace score {

// The first element sorts downwards, the other two upwards. The player id comes last, so equal
// results remain separate entries in the set.
bool Boards::Ranked::operator()(const RankKey& a, const RankKey& b) const {
  if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
  if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
  return std::get<2>(a) < std::get<2>(b);
}

void Boards::Put(const PlayerRecord& record) {
  PutAll(std::span(&record, 1));
}

// Under one lock, and each answer rendered once for the lot: a commit brings many posts.
void Boards::PutAll(std::span<const PlayerRecord> records) {
  if (records.empty()) return;
  std::unique_lock lock(mutex_);
  std::set<std::string, std::less<>> countries;
  bool multiplayer = false;
  for (const PlayerRecord& record : records) {
    multiplayer = multiplayer || record.win > 0;
    if (const auto it = players_.find(record.idUser); it != players_.end()) {
      // The old country is refreshed too, or a player who moved would stay in its text.
      countries.insert(it->second.country);
      multiplayer = multiplayer || it->second.win > 0;
      // Keys are built from the record's values, so the old ones must go before the record is
      // overwritten.
      Remove(it->second);
    }
    Insert(record);
    players_[record.idUser] = record;
    countries.insert(record.country);
  }
  worldText_ = Render(world_, cachedRows_, false);
  for (const std::string& country : countries) RefreshCountry(country);
  if (multiplayer) multiplayerText_ = Render(multiplayer_, cachedRows_, true);
}

void Boards::Remove(const PlayerRecord& old) {
  world_.erase(ScoreKey(old));
  if (const auto it = byCountry_.find(old.country); it != byCountry_.end()) {
    it->second.erase(ScoreKey(old));
    // Without its entry, RefreshCountry drops the country's text as well.
    if (it->second.empty()) byCountry_.erase(it);
  }
  multiplayer_.erase(WinKey(old));
}

void Boards::Insert(const PlayerRecord& record) {
  world_.insert(ScoreKey(record));
  byCountry_[record.country].insert(ScoreKey(record));
  if (record.win > 0) multiplayer_.insert(WinKey(record));
}

void Boards::RefreshCountry(std::string_view country) {
  if (const auto it = byCountry_.find(country); it != byCountry_.end())
    countryText_[std::string(country)] = Render(it->second, cachedRows_, false);
  else if (const auto text = countryText_.find(country); text != countryText_.end())
    countryText_.erase(text);
}

// Reads players_, so the caller must hold the lock.
std::string Boards::Render(const Ranking& ranking, int limit, bool showWins) const {
  if (ranking.empty() || limit <= 0) return "null";
  std::string text;
  int rows = 0;
  for (const RankKey& key : ranking) {
    // With a limit of 2, the third key ends the loop.
    if (rows++ == limit) break;
    const PlayerRecord& player = players_.at(std::get<2>(key));
    text += player.name;
    text += ';';
    text += player.avatar;
    text += ';';
    text += std::to_string(showWins ? player.win : player.score);
    text += '\n';
  }
  return text;
}

std::string Boards::World(int limit) const {
  std::shared_lock lock(mutex_);
  if (limit == cachedRows_) return worldText_;
  return Render(world_, limit, false);
}

std::string Boards::Country(std::string_view country, int limit) const {
  std::shared_lock lock(mutex_);
  if (limit == cachedRows_) {
    const auto it = countryText_.find(country);
    return it == countryText_.end() ? "null" : it->second;
  }
  const auto it = byCountry_.find(country);
  return it == byCountry_.end() ? "null" : Render(it->second, limit, false);
}

std::string Boards::Multiplayer(int limit) const {
  std::shared_lock lock(mutex_);
  if (limit == cachedRows_) return multiplayerText_;
  return Render(multiplayer_, limit, true);
}

}  // namespace score
