/*
 * Builds the request for a top list and parses the text that comes back. TopListAddress and
 * TopListForm choose the address and fields by kind, and ParseTopList splits the answer into rows
 * and then into fields. World is the fallback of both switches that map a kind.
 */
#include "game/services/TopList.h"

#include "game/core/Modules.h"

namespace {

// The pieces are views into text, so they must not outlive it. A separator at the end yields a
// last empty piece, and empty text yields one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace

bool IsNoList(std::string_view answer) {
  return answer.empty() || answer == "null";
}

TopList ParseTopList(std::string_view answer) {
  TopList list;
  if (IsNoList(answer)) return list;
  const auto pieces = Split(answer, '\n');
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    const auto fields = Split(pieces[i], ';');
    // A short row ends the parse, but the rows before it are kept; fields after the third are
    // ignored.
    if (fields.size() < 3) {
      list.cutShort = true;
      break;
    }
    // The rank comes from the piece's index, not from the number of rows kept: in "a;b;9", an
    // empty line, "c;d;5", the ranks are 1 and 3.
    list.rows.push_back({std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                         static_cast<int>(i) + 1});
  }
  return list;
}

const std::string& TopListAddress(TopListKind kind) {
  switch (kind) {
    case TopListKind::country:
      return Modules::linkGetCountry;
    case TopListKind::multiplayer:
      return Modules::linkGetDataMultiplayer;
    case TopListKind::world:
      break;
  }
  return Modules::linkGet;
}

FormFields TopListForm(TopListKind kind, const std::string& countryCode) {
  FormFields fields{{"table", kScoreTable}, {"limit", "30"}};
  if (kind == TopListKind::country)
    fields.emplace_back("country", countryCode.empty() ? "Null" : countryCode);
  return fields;
}

const char* TopListName(TopListKind kind) {
  switch (kind) {
    case TopListKind::country:
      return "country";
    case TopListKind::multiplayer:
      return "multiplayer";
    case TopListKind::world:
      break;
  }
  return "world";
}
