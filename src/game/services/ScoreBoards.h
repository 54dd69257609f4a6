#pragma once

#include <nlohmann/json_fwd.hpp>

#include "game/services/TopList.h"

// The top lists as last fetched, for the boards and for the state dump.
struct ScoreBoards {
  static TopList& Of(TopListKind kind);
  // Keeps an answer with rows; "null" and "" leave the list as it was.
  static void Store(TopListKind kind, const std::string& answer);
  static void Clear();
  static nlohmann::json Describe();
};
