#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"

// A button's enabled or disabled look, and whether it takes taps.
class ButtonStatus : public engine::Component {
 public:
  engine::Weak<engine::Image> myBackground;
  engine::Weak<engine::Text> myText;   // optional
  engine::Weak<engine::Image> myIcon;  // optional
  glm::vec4 enableColorBackground{1.0f};
  glm::vec4 disableColorBackground{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 enableColorText{1.0f};
  glm::vec4 disableColorText{0.7f, 0.7f, 0.7f, 1.0f};

  void Enable();
  void Disable();
  bool enabledLook() const { return enabledLook_; }

 private:
  void Apply(bool enable);
  bool enabledLook_ = true;
};

// The component on an object that may be gone, or null.
ButtonStatus* StatusOf(const engine::Weak<engine::GameObject>& button);
