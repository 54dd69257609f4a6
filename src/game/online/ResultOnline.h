#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Text.h"

// The colours of the race result's background: the backdrop and its glow, for a win or a loss.
class ColorBGWinLose : public engine::Component {
 public:
  engine::Weak<engine::Image> matBackground;
  engine::Weak<engine::Image> matGlow;
  glm::vec4 winBackground{0.04f, 0.2f, 0.1f, 0.92f};
  glm::vec4 loseBackground{0.22f, 0.04f, 0.07f, 0.92f};
  glm::vec4 winGlow{0.5f, 1.0f, 0.5f, 0.7f};
  glm::vec4 loseGlow{1.0f, 0.45f, 0.4f, 0.7f};

  void ReadFields(const engine::FieldReader& fields) override;
  void SetColor(bool win);
};

// The race result box: its OK ends the race and banks the run's score and coins.
class MessageResultOnline : public engine::Component {
 public:
  engine::Weak<engine::Text> textButOkay;
  // The main screen's reset for a new run, set by whoever lays out the box.
  std::function<void()> resetMainScreen;

  MessageResultOnline();
  void ShowMessageBox();
  void ButtonOkayClick();
};

// Registers the race's components for templates.
void RegisterResultComponents();
