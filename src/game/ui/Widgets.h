#pragma once

// Small pieces every screen builder uses.
#include <string>

#include <glm/glm.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/UI.h"

namespace ui {

// An interface element placed by anchors (fractions of its parent) and a size in pixels.
inline engine::GameObject* Widget(engine::GameObject* parent, const char* name, glm::vec2 anchorMin,
                                  glm::vec2 anchorMax, glm::vec2 position, glm::vec2 size) {
  engine::GameObject* widget = engine::Engine::Get().CreateObject(name, parent);
  auto* rect = widget->AddComponent<engine::UIRect>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return widget;
}

// Writes a label that may be gone.
inline void SetText(const engine::Weak<engine::Text>& label, const std::string& text) {
  if (engine::Text* l = label.get()) l->text = text;
}

}  // namespace ui
