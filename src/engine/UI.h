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
// down and comes up on it. The topmost widget or panel under the finger takes it, so nothing
// drawn under a dialog ever sees a tap on it; such touches are marked onInterface. The frame
// loop calls it before Update.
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

// A horizontal slider: dragging along it sets the value between its bounds and calls the
// named operation of its target, as the settings screen's sensitivity slider needs.
class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool wholeNumbers = false;
  std::string operation;  // called after each change; empty: none
  Weak<GameObject> target;
  bool interactable = true;

  // Clamped to the bounds (and rounded with wholeNumbers); calls the operation on a change.
  void SetValue(float newValue);
  float normalizedValue() const;
  void ReadFields(const FieldReader& fields) override;
};

// A list that scrolls by dragging: its content object (with a UIRect, anchored at the top)
// moves vertically and keeps some speed after the finger leaves.
class ScrollView : public Component {
 public:
  Weak<GameObject> content;
  float elasticity = 0.1f;          // 0: stops hard at the ends
  float decelerationRate = 0.135f;  // speed kept per second after a fling; 0: none
  float velocity = 0.0f;            // reference pixels per second, positive scrolls down the list
  bool dragging = false;

  void ScrollBy(float delta);
  // How far the content can move: its height beyond the view's.
  float ScrollRange() const;
  void Update() override;
  void ReadFields(const FieldReader& fields) override;
};

// A one-line text box: a tap focuses it, typed text goes in, Enter ends the edit and calls the
// named operation of its target.
class InputField : public Component {
 public:
  std::string text;
  int characterLimit = 0;  // 0: no limit
  bool focused = false;
  std::string operation;  // called when the edit ends
  Weak<GameObject> target;

  void Update() override;
  void ReadFields(const FieldReader& fields) override;
};

// Calls the first component of `target` (or of `self` when target is empty) that has it.
bool CallOn(GameObject& self, const Weak<GameObject>& target, const std::string& operation);

}  // namespace engine
