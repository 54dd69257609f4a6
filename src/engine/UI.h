#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {

// Root of an interface: its children are laid out in reference pixels, and the whole is
// letterboxed into the window (portrait 9:16 unless told otherwise).
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{540.0f, 960.0f};
  int sortingOrder = 0;
  void ReadFields(const FieldReader& fields) override;
};

// Where a widget sits inside its parent's rectangle: anchors as fractions of the parent,
// plus an offset and size in reference pixels. Without one, a widget fills its parent.
class UIRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  void ReadFields(const FieldReader& fields) override;
};

// A rectangle in canvas reference pixels, origin at the lower-left corner.
struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
  }
};

// The canvas an object draws on (null outside any canvas) and its rectangle there.
Canvas* CanvasOf(const GameObject& object);
ScreenRect LayoutRect(const GameObject& object);

// A window pixel (origin top-left) in a canvas's reference pixels (origin bottom-left), for
// the canvas letterboxed into the middle of the window at the largest scale that fits.
glm::vec2 WindowToCanvas(glm::vec2 windowPixel, glm::vec2 windowSize, glm::vec2 reference);

// Presses the buttons under this frame's touches: a button is clicked when a finger goes
// down and comes up on it. The frame loop calls it before Update.
void DispatchInterfaceTouches();

// A button calls one named operation of a component on its target object, as a scene editor
// binds it; scripts and tests press it by that name.
class Button : public Component {
 public:
  std::string operation;
  Weak<GameObject> target;  // the object whose component has the operation; self when unset
  bool interactable = true;

  bool Click();
  void ReadFields(const FieldReader& fields) override;
};

}  // namespace engine
