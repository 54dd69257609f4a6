#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Template.h"

// The smallest board template the score lists are built from: "Content" holding the row
// template "Item" with its "Avatar", "Name", "Score" and "Index".
inline std::shared_ptr<const engine::Template> BoardTemplate() {
  static constexpr const char* kBoard = R"({"name": "Board", "active": false,
  "components": [{"type": "UIRect"}],
  "children": [{"name": "Content", "components": [{"type": "UIRect"}],
    "children": [{"name": "Item",
      "components": [{"type": "UIRect", "fields": {"sizeDelta": [0, 50]}},
                     {"type": "Image", "fields": {"color": [1, 1, 1, 1]}}],
      "children": [{"name": "Avatar", "components": [{"type": "Image"}]},
                   {"name": "Name", "components": [{"type": "Text"}]},
                   {"name": "Score", "components": [{"type": "Text"}]},
                   {"name": "Index", "components": [{"type": "Text"}]}]}]}]})";
  return std::make_shared<const engine::Template>(
      engine::Template::FromJson(nlohmann::json::parse(kBoard), "test board"));
}
