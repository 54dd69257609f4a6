/*
 * Runs the loaded scene in a window and draws it offscreen for tests and measurements. The window
 * loop takes events, ticks the engine, makes sure a camera exists, then draws and swaps, with game
 * state shared through the one Engine instance. Given a screenshot path, the same loop becomes a
 * replay: fixed steps, no vertical sync, and an end once the picture is saved. The offscreen view
 * goes round the loop and never ticks: its caller draws, then reads the pixels back. Both paths
 * need a window before a renderer, because the window owns the OpenGL context.
 */
#include "app/WindowApp.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>

#include <glm/gtc/quaternion.hpp>

#include "app/FrameLog.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Social.h"
#include "platform/GlApi.h"
#include "platform/GlRenderer.h"
#include "platform/Screenshot.h"
#include "platform/SdlWindow.h"

namespace {

constexpr float kReplayStep = 1.0f / 60.0f;
constexpr float kLongestFrame = 0.25f;  // a stall (a drag of the window) is not a time jump

// Depth first, a node before its children, so the first match in hierarchy order wins. Whether the
// object is active is not asked.
engine::Camera* FindCamera(const engine::Transform& node) {
  // One drawing into a texture (the race's own view) is not the window's.
  if (auto* camera = node.gameObject().GetComponent<engine::Camera>();
      camera && !camera->targetTexture)
    return camera;
  for (const engine::Transform* child : node.children()) {
    if (auto* camera = FindCamera(*child)) return camera;
  }
  return nullptr;
}

// Draws the frame for the frame log, then waits for the driver to finish it, timing both.
// `started` is when the frame's input and Tick began.
FrameLog::Frame DrawTimed(platform::GlRenderer& renderer, glm::ivec2 size, int number,
                          std::chrono::steady_clock::time_point started,
                          const std::function<int()>& segmentsAppended) {
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  FrameLog::Frame frame;
  frame.number = number;
  const auto ticked = Clock::now();
  const double cpuStart = FrameLog::ThreadCpuMs();
  renderer.Render(0, size);
  const double cpuDrawn = FrameLog::ThreadCpuMs();
  const auto drawn = Clock::now();
  platform::gl::Finish();
  // CPU time next to wall time tells work from waiting: a finish of 8 ms wall and 1 ms CPU left
  // this thread idle for about 7.
  frame.finishCpuMs = FrameLog::ThreadCpuMs() - cpuDrawn;
  frame.finishMs = Ms(Clock::now() - drawn).count();
  frame.drawCpuMs = cpuDrawn - cpuStart;
  frame.drawWallMs = Ms(drawn - ticked).count();
  // Covers everything since `started`: scripted input, the network polls, Tick and the camera
  // check. Window events are polled before that instant and stay out.
  frame.tickMs = Ms(ticked - started).count();
  frame.appended = segmentsAppended ? segmentsAppended() : 0;
  frame.meshesDrawn = renderer.stats().meshesDrawn;
  frame.meshesCulled = renderer.stats().meshesCulled;
  return frame;
}

}  // namespace

engine::Camera* EnsureCamera() {
  auto& engine = engine::Engine::Get();
  for (const engine::Transform* root : engine.rootTransforms()) {
    if (auto* camera = FindCamera(*root)) return camera;
  }
  engine::GameObject* holder = engine.Find("Main Camera");
  if (!holder) holder = engine.CreateObject("Default Camera");
  holder->transform().setPosition(kDefaultCameraPosition);
  // Turns the +z direction into about (0, -0.24, 0.97): from height 9 that line meets y = 0 some
  // 36 units on, near z = 22.
  holder->transform().setRotation(
      glm::angleAxis(glm::radians(kDefaultCameraPitch), glm::vec3(1.0f, 0.0f, 0.0f)));
  return holder->AddComponent<engine::Camera>();
}

int RunWindowed(const WindowOptions& options) {
  auto& engine = engine::Engine::Get();
  const bool replay = !options.screenshot.empty();
  platform::WindowConfig config;
  config.size = options.size;
  config.vSync = !replay && engine.app.vSync;
  std::string reason;
  auto window = platform::SdlWindow::Create(config, &reason);
  std::unique_ptr<platform::GlRenderer> renderer;
  if (window) renderer = platform::GlRenderer::Create(&reason);
  // One test covers both failures, since without a window the renderer is never made; `reason`
  // comes from whichever step failed.
  if (!renderer) {
    std::cerr << "trambolt: no display: " << reason << "; use --headless\n";
    return 3;
  }
  renderer->SetText(options.text, options.language);
  window->onFocusLost = options.onFocusLost;
  window->onFocusGained = options.onFocusGained;
  // A replay for a picture opens no browser windows.
  if (!replay) engine.device.SetAddressOpener(platform::OpenInBrowser);

  FrameLog frameLog;
  if (!options.frameLog.empty() && !frameLog.Open(options.frameLog, &reason)) {
    std::cerr << "trambolt: --frame-log: " << reason << '\n';
    return 1;
  }
  // Closes the log on every way out below, early returns included.
  struct CloseLog {
    FrameLog& log;
    ~CloseLog() {
      if (log.open()) log.Close();
    }
  } closeLog{frameLog};

  bool vSync = config.vSync;
  // Tested again after each Tick, so an empty handle is refilled before the frame is drawn.
  engine::Weak<engine::Camera> camera;
  auto last = std::chrono::steady_clock::now();
  for (int frame = 1;; ++frame) {
    window->PollEvents(engine);
    if (engine.app.quitRequested) break;
    if (!replay && engine.app.vSync != vSync) {
      vSync = engine.app.vSync;
      window->SetVSync(vSync);
    }
    const auto now = std::chrono::steady_clock::now();
    const float elapsed = std::chrono::duration<float>(now - last).count();
    last = now;
    if (options.beforeTick) options.beforeTick();
    // Answers are polled ahead of Tick, so the game can act on them in this same frame.
    engine.http().Poll();
    engine::social().Poll();
    engine.Tick(replay ? kReplayStep : std::min(elapsed, kLongestFrame));
    if (engine.app.quitRequested) break;
    if (!camera) camera = EnsureCamera();

    const glm::ivec2 size = window->drawableSize();
    if (frameLog.open()) {
      frameLog.Add(DrawTimed(*renderer, size, frame, now, options.segmentsAppended));
    } else {
      renderer->Render(0, size);
    }
    // With `frames` at 0 or 1 the very first picture is the one saved.
    if (replay && frame >= options.frames) {
      // Must come before SwapBuffers, after which the back buffer's contents are undefined.
      if (!platform::SaveBackBuffer(options.screenshot, size, &reason)) {
        std::cerr << "trambolt: screenshot: " << reason << '\n';
        return 1;
      }
      return 0;
    }
    window->SwapBuffers();
    if (!replay) {
      if (options.frames > 0 && frame >= options.frames) break;
      window->WaitForNextFrame(engine.app.targetFrameRate);
    }
  }
  // A replay gets here only by quitting early, as a saved or failed picture returns inside the
  // loop.
  if (replay) {
    std::cerr << "trambolt: the game quit before frame " << options.frames << "; no screenshot\n";
    return 1;
  }
  return 0;
}

std::unique_ptr<OffscreenView> OffscreenView::Create(glm::ivec2 size, std::string* reason) {
  std::unique_ptr<OffscreenView> view(new OffscreenView());
  platform::WindowConfig config;
  config.title = "Trambolt (offscreen)";
  // The window's size does not matter here: pictures go to `target_`, which takes the requested
  // size.
  config.size = glm::ivec2(64);
  config.hidden = true;
  config.vSync = false;
  config.multisample = 0;
  view->window_ = platform::SdlWindow::Create(config, reason);
  if (!view->window_) return nullptr;
  view->renderer_ = platform::GlRenderer::Create(reason);
  if (!view->renderer_) return nullptr;
  view->target_ = std::make_unique<platform::GlFramebuffer>();
  if (!view->Resize(size)) {
    if (reason) *reason = "no offscreen target of that size";
    return nullptr;
  }
  return view;
}

// Defined here, where the platform types are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
OffscreenView::~OffscreenView() = default;

bool OffscreenView::Resize(glm::ivec2 size) {
  return target_->Resize(size);
}

glm::ivec2 OffscreenView::size() const {
  return target_->size();
}

void OffscreenView::Render() {
  renderer_->Render(target_->id(), target_->size());
  platform::gl::Finish();
}

std::vector<std::uint8_t> OffscreenView::Pixels() const {
  platform::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target_->id());
  auto pixels = platform::ReadPixels(target_->size());
  // Leaves reads on the default framebuffer, not on whatever was bound before the call.
  platform::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return pixels;
}

bool OffscreenView::SavePng(const std::filesystem::path& file, std::string* error) const {
  return platform::WritePng(file, size(), Pixels(), error);
}
