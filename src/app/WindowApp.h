#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Camera;
}

namespace platform {
class GlFramebuffer;
class GlRenderer;
class SdlWindow;
class TextRasterizer;
}  // namespace platform

struct WindowOptions {
  // When set, frames run at a fixed 1/60 s so the picture replays, and the run ends after
  // writing this PNG of frame `frames`.
  std::filesystem::path screenshot;
  int frames = 0;  // 0: until the player quits
  glm::ivec2 size{540, 960};
  platform::TextRasterizer* text = nullptr;  // labels are left out without one
  std::function<int()> language;             // the interface language labels are drawn in
  std::function<void()> onFocusLost;         // the window went to the background
  std::function<void()> onFocusGained;       // and came back
  std::function<void()> beforeTick;          // scripted input, fed once a frame
  // When set, one line per frame goes to this file (see FrameLog), and the driver is made to
  // finish each picture so its drawing is timed in the frame that asked for it.
  std::filesystem::path frameLog;
  std::function<int()> segmentsAppended;  // track segments appended since the last call
};

// Runs the loaded scene in a window: events, Tick, render, swap, until the game quits (or the
// screenshot is written). 0 when done, 1 when the screenshot could not be written, 3 (with
// one line on stderr) when there is no display to open a window on.
int RunWindowed(const WindowOptions& options);

// Until the game places its own, the view from behind and above the runner: a Camera added to
// "Main Camera" (or a new "Default Camera") at kDefaultCameraPosition, pitched down by
// kDefaultCameraPitch degrees. A scene that has any Camera, even a hidden one, keeps it.
inline constexpr glm::vec3 kDefaultCameraPosition{0.0f, 9.0f, -14.0f};
inline constexpr float kDefaultCameraPitch = 14.0f;
engine::Camera* EnsureCamera();

// The renderer drawing into an offscreen picture, for tests and the benchmark. It still needs
// a display, for the hidden window that owns the OpenGL context.
class OffscreenView {
 public:
  static std::unique_ptr<OffscreenView> Create(glm::ivec2 size, std::string* reason);
  ~OffscreenView();

  bool Resize(glm::ivec2 size);
  // Draws the engine's scene and waits until the picture is finished.
  void Render();
  // RGBA8, bottom row first.
  std::vector<std::uint8_t> Pixels() const;
  bool SavePng(const std::filesystem::path& file, std::string* error) const;
  glm::ivec2 size() const;
  platform::GlRenderer& renderer() { return *renderer_; }

 private:
  OffscreenView() = default;
  std::unique_ptr<platform::SdlWindow> window_;  // first made, last gone: it owns the context
  std::unique_ptr<platform::GlRenderer> renderer_;
  std::unique_ptr<platform::GlFramebuffer> target_;
};
