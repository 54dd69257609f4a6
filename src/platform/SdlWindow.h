#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

union SDL_Event;
struct SDL_Window;

namespace engine {
class Engine;
}

namespace platform {

struct WindowConfig {
  std::string title = "Trambolt";
  glm::ivec2 size{540, 960};  // portrait, as on a phone
  bool resizable = true;
  bool hidden = false;  // offscreen work: tests and the benchmark
  bool vSync = true;
  int multisample = 4;  // 0 for none; falls back to none when the driver refuses
};

// An SDL2 window with an OpenGL 3.3 core context, and the bridge from its events to the
// engine's input: keys, the mouse as a finger, real touches, closing and focus.
class SdlWindow {
 public:
  // Null, with a one-line reason, when there is no display or no suitable OpenGL.
  static std::unique_ptr<SdlWindow> Create(const WindowConfig& config, std::string* reason);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Hands every waiting event to the engine: Escape and the Android back key press Back,
  // arrows and WASD the directions, Space jumps; closing the window quits.
  void PollEvents(engine::Engine& engine);
  // The same for one event; tests feed events through here.
  void HandleEvent(const SDL_Event& event, engine::Engine& engine);
  void SwapBuffers();
  void SetVSync(bool on);
  // Sleeps what is left of this frame's share of a second at that rate (0: no cap).
  void WaitForNextFrame(int targetFrameRate);

  glm::ivec2 drawableSize() const;
  glm::ivec2 windowSize() const;

  // Called when the window loses the keyboard focus (the app goes to the background on a
  // phone): the game's place to pause.
  std::function<void()> onFocusLost;
  // Called when it has the focus again (back from the background on a phone).
  std::function<void()> onFocusGained;

 private:
  SdlWindow() = default;
  int FingerId(std::int64_t touchFinger);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vSync_ = false;
  bool mouseDown_ = false;
  std::uint64_t nextFrame_ = 0;
  std::map<std::int64_t, int> fingers_;  // SDL finger id -> our touch id (1, 2, ...)
};

// Opens a web address in the system's browser; false when the system has none to hand it to.
bool OpenInBrowser(const std::string& address);

}  // namespace platform
