/*
 * Turns a top-list answer into a panel of rows copied from a template panel. BuildScoreBoard
 * copies the panel, OpenBoard finds its Content and first Item, AddBoardRow fills a row for each
 * entry and FinishBoard fixes the content's height; only then is the panel given its parent and
 * position and made active. DescribeScoreBoard goes the other way and reads the shown rows back as
 * JSON. AddBoardRow and FinishBoard need a board whose panel is not null.
 */
#include "game/services/ScoreBoardPanel.h"

#include <charconv>
#include <map>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/services/TopList.h"

namespace {

engine::GameObject* Child(const engine::GameObject& parent, std::string_view name) {
  engine::Transform* child = parent.transform().Find(name);
  return child ? &child->gameObject() : nullptr;
}

template <class T>
T* Part(const engine::GameObject& row, std::string_view name) {
  engine::GameObject* child = Child(row, name);
  return child ? child->GetComponent<T>() : nullptr;
}

// The row template's own node, so later rows are copies of it as the template made it.
std::shared_ptr<const engine::Template> RowTemplate(const engine::GameObject& panel) {
  // Caches one row model for each board template, keyed by the template's address. A template
  // without Content/Item is remembered as null, so it is not searched again. The model is a copy
  // of the Item node and does not depend on the panel it was found through.
  static std::map<const engine::Template*, std::shared_ptr<const engine::Template>> rows;
  const engine::Template* board = panel.sourceTemplate().get();
  if (!board) return nullptr;
  if (auto it = rows.find(board); it != rows.end()) return it->second;
  std::shared_ptr<const engine::Template> row;
  for (const engine::Template& content : board->children) {
    if (content.name != "Content") continue;
    for (const engine::Template& item : content.children)
      if (item.name == "Item") row = std::make_shared<const engine::Template>(item);
  }
  rows[board] = row;
  return row;
}

float RowHeight(const engine::GameObject& row) {
  const auto* rect = row.GetComponent<engine::UIRect>();
  return rect ? rect->sizeDelta.y : 0.0f;
}

void PlaceRow(engine::GameObject& row, int place, float height) {
  // Rows run downwards, so y is negative: with a height of 80, place 0 sits at 0 and place 2 at
  // -160.
  if (auto* rect = row.GetComponent<engine::UIRect>()) rect->anchoredPosition.y = -place * height;
}

void SetLabel(const engine::GameObject& row, std::string_view name, const std::string& text) {
  if (auto* label = Part<engine::Text>(row, name)) label->text = text;
}

void ShowLoading(const engine::Weak<engine::GameObject>& loading, bool shown) {
  if (engine::GameObject* panel = loading.get()) panel->SetActive(shown);
}

}  // namespace

engine::GameObject* BoardContent(const engine::GameObject& panel) {
  return Child(panel, "Content");
}

BoardRows OpenBoard(engine::GameObject& panel) {
  BoardRows board;
  engine::GameObject* content = BoardContent(panel);
  engine::GameObject* first = content ? Child(*content, "Item") : nullptr;
  auto rowModel = RowTemplate(panel);
  if (!first || !rowModel) {
    engine::Log::Warning("ranking: the board template has no Content/Item row");
    // The board goes back with a null panel, which tells the caller that the panel is gone and
    // must not be used.
    engine::Destroy(&panel);
    return board;
  }
  board.panel = &panel;
  board.content = content;
  board.first = first;
  board.rowModel = std::move(rowModel);
  board.height = RowHeight(*first);
  return board;
}

engine::GameObject* AddBoardRow(BoardRows& board, int rank, const std::string& name,
                                const std::string& score) {
  // Later rows come from the model and not from first, which already carries the first entry's
  // texts and picture.
  engine::GameObject* row =
      board.placed == 0 ? board.first : engine::Instantiate(board.rowModel, board.content);
  // The position follows the rows placed and not the rank, so a skipped answer row leaves no gap:
  // ranks 1 and 3 land on places 0 and 1.
  PlaceRow(*row, board.placed, board.height);
  if (rank % 2 == 0) {
    if (auto* background = row->GetComponent<engine::Image>())
      background->color = Modules::colorListLine;
  }
  SetLabel(*row, "Name", name);
  SetLabel(*row, "Score", score);
  SetLabel(*row, "Index", std::to_string(rank));
  if (auto* avatar = Part<engine::Image>(*row, "Avatar")) avatar->sprite = Modules::iconAvatarNull;
  ++board.placed;
  return row;
}

void FinishBoard(BoardRows& board) {
  if (board.placed == 0) board.first->SetActive(false);
  // Five rows of height 80 make the content 400 high; without rows it shrinks to 0.
  if (auto* rect = board.content->GetComponent<engine::UIRect>())
    rect->sizeDelta.y = static_cast<float>(board.placed) * board.height;
}

engine::Image* RowAvatar(const engine::GameObject& row) {
  return Part<engine::Image>(row, "Avatar");
}

engine::GameObject* BuildScoreBoard(ScoreBoardParts parts, std::string_view answer,
                                    const RowPictureRequest& pictures) {
  // This return comes before anything is torn down, so a board built earlier stays in place when
  // the answer has no list.
  if (IsNoList(answer)) {
    if (parts.loadingOnNoList) ShowLoading(parts.panelLoading, true);
    return nullptr;
  }
  // parts is passed by value but holds references, so clearing the pictures and panelTop here
  // changes the caller's own state.
  parts.listAvatar.clear();
  if (engine::GameObject* old = parts.panelTop.get()) engine::Destroy(old);
  parts.panelTop = nullptr;
  const engine::GameObject* model = parts.listTemp.get();
  if (!model) return nullptr;
  engine::GameObject* panel =
      engine::Instantiate(model, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!panel) return nullptr;
  BoardRows board = OpenBoard(*panel);
  if (!board.panel) return nullptr;
  const TopList list = ParseTopList(answer);
  for (const ScoreRow& entry : list.rows) {
    // The rank counts the skipped empty rows, and so does the colour.
    engine::GameObject* row = AddBoardRow(board, entry.rank, entry.name, entry.score);
    // The empty slot is added before the picture is asked for, so the index passed on is valid
    // even if the request stores its picture at once.
    parts.listAvatar.push_back(nullptr);
    if (pictures) pictures(entry.avatar, parts.listAvatar.size() - 1, RowAvatar(*row));
  }
  if (list.cutShort) {
    // Never placed: the tab shows no list until a later answer builds one.
    engine::Destroy(panel);
    return nullptr;
  }
  FinishBoard(board);
  engine::GameObject* parent = parts.parentList.get();
  panel->transform().SetParent(parent ? &parent->transform() : nullptr, false);
  // Set after the parent, because a local position is relative to it.
  panel->transform().localPosition = parts.pointList;
  panel->SetActive(true);
  parts.panelTop = panel;
  ShowLoading(parts.panelLoading, false);
  return panel;
}

nlohmann::json DescribeScoreBoard(
    const engine::GameObject* panel, const engine::GameObject* panelLoading,
    const std::vector<std::shared_ptr<const engine::Texture>>& pictures) {
  nlohmann::json rows = nlohmann::json::array();
  const engine::GameObject* content = panel ? BoardContent(*panel) : nullptr;
  if (content) {
    size_t place = 0;
    for (const engine::Transform* child : content->transform().children()) {
      const engine::GameObject& row = child->gameObject();
      // Skipping inactive rows keeps the hidden template row of an empty board out of the result.
      // place advances only for reported rows, so it matches the order in which BuildScoreBoard
      // added the picture slots.
      if (row.name() != "Item" || !row.activeSelf()) continue;
      auto text = [&row](std::string_view name) {
        const auto* label = Part<engine::Text>(row, name);
        return label ? label->text : std::string();
      };
      const auto* background = row.GetComponent<engine::Image>();
      int rank = 0;
      const std::string index = text("Index");
      // When the label is missing or does not start with a number, from_chars leaves rank at 0.
      std::from_chars(index.data(), index.data() + index.size(), rank);
      rows.push_back({{"rank", rank},
                      {"name", text("Name")},
                      {"score", text("Score")},
                      {"grey", background && background->color == Modules::colorListLine},
                      {"picture", place < pictures.size() && pictures[place] != nullptr}});
      ++place;
    }
  }
  return {{"built", panel != nullptr},
          {"loading", panelLoading && panelLoading->activeSelf()},
          {"rows", rows}};
}
