#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Template.h"
#include "engine/Texture.h"

// One board of the ranking page (country, world or multiplayer): the hidden panel it is
// copied from, where a built copy goes, its loading panel, and the pictures of its rows.
struct ScoreBoardParts {
  const engine::Weak<engine::GameObject>& listTemp;
  const engine::Weak<engine::GameObject>& parentList;
  const glm::vec3& pointList;
  engine::Weak<engine::GameObject>& panelTop;
  const engine::Weak<engine::GameObject>& panelLoading;
  std::vector<std::shared_ptr<const engine::Texture>>& listAvatar;
  // A "null" or empty answer shows the loading text again (country and world), or changes
  // nothing (multiplayer).
  bool loadingOnNoList = true;
};

// Asked for each built row whose picture is to be downloaded: its address, its place in the
// picture list and the row's "Avatar".
using RowPictureRequest =
    std::function<void(const std::string& url, size_t index, engine::Weak<engine::Image> avatar)>;

// Builds the board from a top-list answer: a copy of the template with one row per non-empty
// answer row, rank i + 1, the odd rows i on the hub's grey, each row's picture asked for when
// `pictures` is given. A row with fewer than three fields stops the building: the old panel
// is gone and the new one is not placed. Returns the placed panel, or null.
engine::GameObject* BuildScoreBoard(ScoreBoardParts parts, std::string_view answer,
                                    const RowPictureRequest& pictures);

// A fresh copy of a board template being filled: its "Content", the row template "Item" that
// is the first row, the model later rows are copied from and the rows placed so far.
struct BoardRows {
  engine::GameObject* panel = nullptr;  // null when the template has no Content/Item
  engine::GameObject* content = nullptr;
  engine::GameObject* first = nullptr;
  std::shared_ptr<const engine::Template> rowModel;
  float height = 0.0f;
  int placed = 0;
};

// Takes a copy of a board template for filling; one without Content/Item is destroyed.
BoardRows OpenBoard(engine::GameObject& panel);
// The next row down: the template's own row first, copies after; "Index" shows the rank and
// even ranks (odd places) take the hub's grey. Its "Avatar" shows the empty avatar.
engine::GameObject* AddBoardRow(BoardRows& board, int rank, const std::string& name,
                                const std::string& score);
// Sizes "Content" to the rows; a board without rows hides the template row.
void FinishBoard(BoardRows& board);
engine::Image* RowAvatar(const engine::GameObject& row);

// The "Content" of a board panel, where its rows are.
engine::GameObject* BoardContent(const engine::GameObject& panel);

// A board as a tester reads it: built or still loading, and its rows as shown.
nlohmann::json DescribeScoreBoard(
    const engine::GameObject* panel, const engine::GameObject* panelLoading,
    const std::vector<std::shared_ptr<const engine::Texture>>& pictures);
