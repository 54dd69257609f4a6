#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Process-level switches the game may flip: quitting, the frame-rate cap, vertical sync.
struct Application {
  int targetFrameRate = 60;
  bool vSync = true;
  bool quitRequested = false;

  void Quit() { quitRequested = true; }
};

// Keys the game asks about. The platform back end (or a headless script) reports presses.
enum class Key { Back, Left, Right, Up, Down, Space, Backspace, Enter };

// A finger on the screen (the mouse counts as finger 0 while its button is held), as the
// platform back end reports it: position in window pixels, origin top-left.
struct Touch {
  enum class Phase { Began, Moved, Ended };
  int id = 0;
  Phase phase = Phase::Began;
  glm::vec2 position{0.0f};
  // Set by the interface for every phase of a finger that went down on a widget or a panel:
  // the interface took it, so the play area under it leaves it alone.
  bool onInterface = false;
};

class Input {
 public:
  bool GetKeyDown(Key key) const { return (pressed_ & Bit(key)) != 0; }
  void Press(Key key) { pressed_ |= Bit(key); }
  // A press something acted on is used up: later readers in the same frame no longer see it,
  // so one press never both opens a box and closes it again.
  void Use(Key key) { pressed_ &= ~Bit(key); }
  // This frame's touch events, in the order they happened.
  const std::vector<Touch>& touches() const { return touches_; }
  void AddTouch(const Touch& touch) { touches_.push_back(touch); }
  void SetOnInterface(size_t index, bool taken) {
    if (index < touches_.size()) touches_[index].onInterface = taken;
  }
  // Text typed this frame (UTF-8), for the focused input field.
  const std::string& typedText() const { return typed_; }
  void AddText(std::string_view text) { typed_ += text; }
  // The window the touches are measured in; the interface maps them onto its canvases.
  glm::vec2 windowSize() const { return windowSize_; }
  void SetWindowSize(glm::vec2 size) { windowSize_ = size; }
  // Called by the frame loop once the frame is over.
  void EndFrame() {
    pressed_ = 0;
    touches_.clear();
    typed_.clear();
  }

 private:
  static unsigned Bit(Key key) { return 1u << static_cast<unsigned>(key); }
  unsigned pressed_ = 0;
  std::vector<Touch> touches_;
  std::string typed_;
  glm::vec2 windowSize_{540.0f, 960.0f};
};

}  // namespace engine
