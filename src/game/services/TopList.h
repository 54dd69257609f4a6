#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/services/PostScore.h"

// One row of a top list as the service sent it.
struct ScoreRow {
  std::string name;
  std::string avatar;  // a picture address or "Null"
  std::string score;   // shown as sent
  int rank = 0;        // the row's place in the answer, empty rows counted
};

struct TopList {
  std::vector<ScoreRow> rows;
  bool cutShort = false;  // a row with fewer than three fields ended the parse
};

enum class TopListKind { world, country, multiplayer };

// "null" and "" both mean the service has no list.
bool IsNoList(std::string_view answer);

// Rows are split at line feeds; an empty row is skipped but keeps its place in the ranks.
TopList ParseTopList(std::string_view answer);

// Where a list is asked for, and the form that asks for 30 rows of it.
const std::string& TopListAddress(TopListKind kind);
FormFields TopListForm(TopListKind kind, const std::string& countryCode);
const char* TopListName(TopListKind kind);
