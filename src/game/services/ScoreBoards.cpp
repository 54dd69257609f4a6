/*
 * Holds the last parsed top list of each kind in one static array shared by all callers. Store
 * replaces a list as a whole through Of, and Describe writes the lists out as JSON under their
 * kind's name.
 */
#include "game/services/ScoreBoards.h"

#include <array>

#include <nlohmann/json.hpp>

namespace {
std::array<TopList, 3>& Lists() {
  static std::array<TopList, 3> lists;
  return lists;
}
}  // namespace

TopList& ScoreBoards::Of(TopListKind kind) {
  // The enum value is used as an unchecked index, so it has to stay below 3; a further kind needs
  // a larger array.
  return Lists()[static_cast<size_t>(kind)];
}

void ScoreBoards::Store(TopListKind kind, const std::string& answer) {
  if (IsNoList(answer)) return;
  Of(kind) = ParseTopList(answer);
}

void ScoreBoards::Clear() {
  Lists() = {};
}

nlohmann::json ScoreBoards::Describe() {
  nlohmann::json lists = nlohmann::json::object();
  for (TopListKind kind : {TopListKind::world, TopListKind::country, TopListKind::multiplayer}) {
    nlohmann::json rows = nlohmann::json::array();
    for (const ScoreRow& row : Of(kind).rows) {
      rows.push_back(
          {{"name", row.name}, {"avatar", row.avatar}, {"score", row.score}, {"rank", row.rank}});
    }
    lists[TopListName(kind)] = rows;
  }
  return lists;
}
