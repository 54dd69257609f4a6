#include "engine/UI.h"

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
  if (auto* canvas = object.GetComponent<Canvas>()) return {{0.0f, 0.0f}, canvas->referenceResolution};
  const Transform* parent = object.transform().parent();
  const ScreenRect outer = parent ? LayoutRect(parent->gameObject()) : ScreenRect{};
  const auto* rect = object.GetComponent<UIRect>();
  if (!rect) return outer;
  const glm::vec2 size = outer.size();
  const glm::vec2 anchorLow = outer.min + rect->anchorMin * size;
  const glm::vec2 anchorHigh = outer.min + rect->anchorMax * size;
  const glm::vec2 extent = anchorHigh - anchorLow + rect->sizeDelta;
  const glm::vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * rect->pivot + rect->anchoredPosition;
  const glm::vec2 low = pivotPoint - extent * rect->pivot;
  return {low, low + extent};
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
  Log::Warning("button ", gameObject().name(), ": no component of ", on->name(), " does ", operation);
  return false;
}

}  // namespace engine
