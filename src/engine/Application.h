#pragma once

#include <string>

namespace engine {

// Process-level switches the game may flip: quitting, the frame-rate cap, vertical sync.
struct Application {
  int targetFrameRate = 60;
  bool vSync = true;
  bool quitRequested = false;

  void Quit() { quitRequested = true; }
};

// Keys the game asks about. The platform back end (or a headless script) reports presses.
enum class Key { Back, Left, Right, Up, Down, Space };

class Input {
 public:
  bool GetKeyDown(Key key) const { return (pressed_ & Bit(key)) != 0; }
  void Press(Key key) { pressed_ |= Bit(key); }
  // Called by the frame loop once the frame is over.
  void EndFrame() { pressed_ = 0; }

 private:
  static unsigned Bit(Key key) { return 1u << static_cast<unsigned>(key); }
  unsigned pressed_ = 0;
};

}  // namespace engine
