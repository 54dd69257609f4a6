#pragma once

// Small pieces every screen builder uses.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UI.h"
#include "game/ui/Icons.h"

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

// The interface's colours: gold buttons with dark ink, grey secondary buttons, dark panels.
inline constexpr glm::vec4 kButton{1.0f, 0.78f, 0.2f, 1.0f};
inline constexpr glm::vec4 kDark{0.1f, 0.1f, 0.14f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f};
inline constexpr glm::vec4 kGrey{0.22f, 0.25f, 0.34f, 1.0f};
inline constexpr glm::vec4 kPanel{0.08f, 0.1f, 0.18f, 0.92f};
// Dialog boxes: their panel, the darker cards inside, their quieter text, and the green of a
// button that goes ahead (apply, create, start).
inline constexpr glm::vec4 kBoxPanel{0.12f, 0.16f, 0.3f, 1.0f};
inline constexpr glm::vec4 kCard{0.0f, 0.0f, 0.0f, 0.3f};
inline constexpr glm::vec4 kNote{0.75f, 0.8f, 0.92f, 1.0f};
inline constexpr glm::vec4 kApply{0.2f, 0.65f, 0.3f, 1.0f};

// Type sizes by role, shared by the screens. A text longer than its box wraps within it (the
// text back end breaks the lines), so every label of a role keeps its size in every language.
inline constexpr float kTitleSize = 40.0f;   // a dialog's or page's heading
inline constexpr float kButtonSize = 24.0f;  // captions of ordinary buttons
inline constexpr float kBodySize = 24.0f;    // captions beside values and running text

// A widget of that size centred on one anchor point.
inline engine::GameObject* At(engine::GameObject* parent, const char* name, glm::vec2 anchor,
                              glm::vec2 size) {
  return Widget(parent, name, anchor, anchor, {0, 0}, size);
}

// A widget covering its whole parent.
inline engine::GameObject* Fill(engine::GameObject* parent, const char* name) {
  return Widget(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

// Gives the widget a picture (or a plain colour without one).
inline engine::Image* Panel(engine::GameObject* object, glm::vec4 color,
                            std::shared_ptr<const engine::Texture> sprite = nullptr) {
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  image->sprite = std::move(sprite);
  return image;
}

// A text label centred on one anchor point.
inline engine::Text* Label(engine::GameObject* parent, const char* name, glm::vec2 anchor,
                           glm::vec2 size, const std::string& text, float fontSize,
                           glm::vec4 color = kWhite) {
  auto* label = At(parent, name, anchor, size)->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  return label;
}

// Scores and amounts as the labels show them: whole, rounded down.
inline std::string Whole(double value) {
  return std::to_string(static_cast<long long>(std::floor(value)));
}

// Makes the widget a button calling `operation` on `target`.
inline engine::Button* Bind(engine::GameObject* object, engine::GameObject* target,
                            const char* operation) {
  auto* button = object->AddComponent<engine::Button>();
  button->operation = operation;
  button->target = target;
  return button;
}

// A button calling `operation` on `target`, with its caption inside a margin (the pixels taken
// off each axis) in an ink that reads on the button's colour.
struct CaptionedButton {
  engine::GameObject* button;
  engine::Text* caption;
};
inline CaptionedButton CaptionButton(engine::GameObject* parent, const char* name, glm::vec2 anchor,
                                     glm::vec2 size, engine::GameObject* target,
                                     const char* operation, glm::vec4 color, float fontSize,
                                     glm::vec2 margin) {
  engine::GameObject* object = At(parent, name, anchor, size);
  Panel(object, color);
  Bind(object, target, operation);
  engine::GameObject* inside = Fill(object, "Text");
  inside->GetComponent<engine::UIRect>()->sizeDelta = -margin;
  auto* text = inside->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->color = color == kButton || color == kWhite ? kDark : kWhite;
  return {object, text};
}

// The corner cross of a box, calling operation on target.
inline void CloseCorner(engine::GameObject* panel, engine::GameObject* target,
                        const char* operation) {
  engine::GameObject* close = Widget(panel, "ButtonClose", {1, 1}, {1, 1}, {-10, -10}, {56, 56});
  close->GetComponent<engine::UIRect>()->pivot = {1.0f, 1.0f};
  Panel(close, kWhite, CloseIcon());
  Bind(close, target, operation);
}

// Shows or hides an object that may be gone.
inline void Show(const engine::Weak<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// Writes a label that may be gone.
inline void SetText(const engine::Weak<engine::Text>& label, const std::string& text) {
  if (engine::Text* l = label.get()) l->text = text;
}

}  // namespace ui
