#include "engine/UI.h"

#include <functional>
#include <limits>
#include <map>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"

namespace engine {

void Canvas::ReadFields(const FieldReader& fields) {
  referenceResolution = fields.Vec2("referenceResolution", referenceResolution);
  sortingOrder = fields.Int("sortingOrder", sortingOrder);
}

void UIRect::ReadFields(const FieldReader& fields) {
  anchorMin = fields.Vec2("anchorMin", anchorMin);
  anchorMax = fields.Vec2("anchorMax", anchorMax);
  pivot = fields.Vec2("pivot", pivot);
  anchoredPosition = fields.Vec2("anchoredPosition", anchoredPosition);
  sizeDelta = fields.Vec2("sizeDelta", sizeDelta);
}

Canvas* CanvasOf(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (auto* canvas = t->gameObject().GetComponent<Canvas>()) return canvas;
  }
  return nullptr;
}

ScreenRect LayoutRect(const GameObject& object) {
  if (auto* canvas = object.GetComponent<Canvas>())
    return {{0.0f, 0.0f}, canvas->referenceResolution};
  const Transform* parent = object.transform().parent();
  const ScreenRect outer = parent ? LayoutRect(parent->gameObject()) : ScreenRect{};
  const auto* rect = object.GetComponent<UIRect>();
  if (!rect) return outer;
  const glm::vec2 size = outer.size();
  const glm::vec2 anchorLow = outer.min + rect->anchorMin * size;
  const glm::vec2 anchorHigh = outer.min + rect->anchorMax * size;
  const glm::vec2 extent = anchorHigh - anchorLow + rect->sizeDelta;
  const glm::vec2 pivotPoint =
      anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
  const glm::vec2 low = pivotPoint - extent * rect->pivot;
  return {low, low + extent};
}

glm::vec2 WindowToCanvas(glm::vec2 windowPixel, glm::vec2 windowSize, glm::vec2 reference) {
  if (reference.x <= 0.0f || reference.y <= 0.0f) return windowPixel;
  const float scale = std::min(windowSize.x / reference.x, windowSize.y / reference.y);
  const glm::vec2 offset = 0.5f * (windowSize - reference * scale);
  const glm::vec2 fromBottom{windowPixel.x, windowSize.y - windowPixel.y};
  return (fromBottom - offset) / scale;
}

namespace {

// The topmost button under the point: canvases by sorting order, then hierarchy order, as drawn.
Button* ButtonAt(glm::vec2 windowPixel) {
  Button* hit = nullptr;
  int hitOrder = std::numeric_limits<int>::min();
  std::function<void(const Transform&, const Canvas&, glm::vec2)> visit =
      [&](const Transform& node, const Canvas& canvas, glm::vec2 point) {
        const GameObject& object = node.gameObject();
        if (!object.activeInHierarchy()) return;
        auto* button = object.GetComponent<Button>();
        if (button && button->interactable && button->enabled() &&
            canvas.sortingOrder >= hitOrder && LayoutRect(object).Contains(point)) {
          hit = button;
          hitOrder = canvas.sortingOrder;
        }
        for (const Transform* child : node.children()) visit(*child, canvas, point);
      };
  std::function<void(const Transform&)> findCanvases = [&](const Transform& node) {
    if (!node.gameObject().activeInHierarchy()) return;
    if (auto* canvas = node.gameObject().GetComponent<Canvas>()) {
      const glm::vec2 size = Engine::Get().input.windowSize();
      visit(node, *canvas, WindowToCanvas(windowPixel, size, canvas->referenceResolution));
      return;
    }
    for (const Transform* child : node.children()) findCanvases(*child);
  };
  for (const Transform* root : Engine::Get().rootTransforms()) findCanvases(*root);
  return hit;
}

std::map<int, Weak<Button>>& PressedButtons() {
  static std::map<int, Weak<Button>> pressed;
  return pressed;
}

}  // namespace

void DispatchInterfaceTouches() {
  auto& pressed = PressedButtons();
  for (const Touch& touch : Engine::Get().input.touches()) {
    if (touch.phase == Touch::Phase::Began) {
      pressed[touch.id] = ButtonAt(touch.position);
    } else if (touch.phase == Touch::Phase::Ended) {
      auto it = pressed.find(touch.id);
      if (it == pressed.end()) continue;
      Button* button = it->second.get();
      pressed.erase(it);
      if (button && ButtonAt(touch.position) == button) button->Click();
    }
  }
}

void Button::ReadFields(const FieldReader& fields) {
  operation = fields.String("operation", operation);
  target = fields.Object("target");
  interactable = fields.Bool("interactable", interactable);
}

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  GameObject* on = target ? target.get() : &gameObject();
  for (const auto& component : on->components()) {
    if (component->CallOperation(operation)) return true;
  }
  Log::Warning("button ", gameObject().name(), ": no component of ", on->name(), " does ",
               operation);
  return false;
}

}  // namespace engine
