/*
 * Opens an SDL window with an OpenGL context and turns SDL events into engine input. Create must
 * succeed before anything else: it starts the video subsystem, makes the window and context, and
 * loads the OpenGL functions. A frame then typically goes through PollEvents, which passes each
 * event to HandleEvent, then SwapBuffers and WaitForNextFrame. The mouse and fingers share one
 * stream of touches, kept apart by id: 0 is the mouse, and fingers count from 1.
 */
#include "platform/SdlWindow.h"

#include <cstdlib>

#include <SDL.h>

#include "engine/Engine.h"
#include "platform/GlApi.h"

namespace platform {
namespace {

// Scancodes name physical key positions, so WASD keeps its shape on other keyboard layouts. On
// false, key is left unset and must not be read.
bool KeyFor(SDL_Scancode code, engine::Key& key) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      key = engine::Key::Back;
      return true;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
      key = engine::Key::Left;
      return true;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
      key = engine::Key::Right;
      return true;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
      key = engine::Key::Up;
      return true;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
      key = engine::Key::Down;
      return true;
    case SDL_SCANCODE_SPACE:
      key = engine::Key::Space;
      return true;
    case SDL_SCANCODE_BACKSPACE:
      key = engine::Key::Backspace;
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      key = engine::Key::Enter;
      return true;
    default:
      return false;
  }
}

// SDL reads these when it creates the window and context, so they must be set before both. The
// reset stops one attempt's values from leaking into the next.
void SetContextAttributes(int multisample) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample > 0 ? multisample : 0);
}

}  // namespace

// Every failure returns null through fail, which copies the reason first if the caller wants one.
// Once the SdlWindow object exists, its destructor undoes whatever was built so far, so later
// failures need no cleanup of their own.
std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowConfig& config, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return nullptr;
  };
  const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
  // Say so plainly rather than let every window system's library complain in turn.
  if (!askedDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
#endif
  // Touches stay touches and the mouse stays the mouse; we map each ourselves.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL falls back to drawing nowhere when no window system answers; that is no display. A
  // display server that is still starting gets a moment to answer before we give up.
  std::string driver;
  // Makes up to ten attempts with nine sleeps of 200 ms between them, so about 1.8 s of waiting at
  // most. Each rejected attempt shuts the subsystem down again, so that the next one chooses its
  // driver afresh. A driver named in the environment is accepted at once, even an offscreen one.
  for (int attempt = 0;; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (askedDriver || (driver != "offscreen" && driver != "dummy")) break;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (attempt >= 9) {
      return fail("no window system answered (SDL fell back to its " + driver + " driver)");
    }
    SDL_Delay(200);
  }

  std::unique_ptr<SdlWindow> window(new SdlWindow());
  Uint32 flags = SDL_WINDOW_OPENGL | (config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // With multisample 4 this tries 4 samples, then none. The window is rebuilt as well as the
  // context, because its pixel format is fixed at creation. When the setting is already 0, the
  // break below prevents a pointless second try.
  for (int samples : {config.multisample, 0}) {
    SetContextAttributes(samples);
    window->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, config.size.x, config.size.y, flags);
    if (window->window_) window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_) break;
    if (window->window_) SDL_DestroyWindow(window->window_);
    window->window_ = nullptr;
    if (samples == 0) break;
  }
  if (!window->context_) return fail(std::string("no OpenGL 3.3 window: ") + SDL_GetError());
  // Loading the functions and setting the swap interval both act on the current context, so this
  // comes first.
  SDL_GL_MakeCurrent(window->window_, window->context_);
  std::string missing;
  if (!gl::Load(&missing)) return fail("the OpenGL driver lacks " + missing);
  window->SetVSync(config.vSync);
  return window;
}

// Tears down in reverse order of creation. The last call balances the successful SDL_InitSubSystem
// in Create.
SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// An interval of -1 asks for adaptive sync, and a non-zero result means it was refused. vSync_
// records what was asked for, not what the driver granted.
void SdlWindow::SetVSync(bool on) {
  // Adaptive sync first where there is one, then plain.
  if (on && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!on) SDL_GL_SetSwapInterval(0);
  vSync_ = on;
}

void SdlWindow::SwapBuffers() {
  SDL_GL_SwapWindow(window_);
}

// Measured in pixels, for rendering; SDL can report more of these than windowSize units on dense
// displays.
glm::ivec2 SdlWindow::drawableSize() const {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

glm::ivec2 SdlWindow::windowSize() const {
  glm::ivec2 size{0};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

// Paces frames against a running deadline rather than sleeping a fixed time, so time spent working
// is deducted. At 60 frames and 1,000,000 ticks a second the period is 16,666 ticks: the first
// call sleeps 16 ms, and a second call 20,000 ticks after the first sleeps 13 ms. Rounding down to
// whole milliseconds does not add up, since the deadline itself keeps the exact ticks.
void SdlWindow::WaitForNextFrame(int targetFrameRate) {
  if (targetFrameRate <= 0) {
    // Forgets the deadline, so turning the cap on again starts from the current time.
    nextFrame_ = 0;
    return;
  }
  const Uint64 period = SDL_GetPerformanceFrequency() / static_cast<Uint64>(targetFrameRate);
  const Uint64 now = SDL_GetPerformanceCounter();
  if (nextFrame_ == 0) nextFrame_ = now;
  nextFrame_ += period;
  if (nextFrame_ > now) {
    SDL_Delay(static_cast<Uint32>((nextFrame_ - now) * 1000 / SDL_GetPerformanceFrequency()));
  } else if (now - nextFrame_ > period) {
    nextFrame_ = now;  // far behind: start afresh rather than rush to catch up
  }
}

// Gives a finger the lowest free number from 1 and keeps it until HandleEvent erases the entry on
// lift. If fingers 1 and 2 are down and 1 lifts, the next finger to land becomes 1.
int SdlWindow::FingerId(std::int64_t touchFinger) {
  if (const auto it = fingers_.find(touchFinger); it != fingers_.end()) return it->second;
  auto taken = [&](int candidate) {
    for (const auto& [finger, used] : fingers_) {
      if (used == candidate) return true;
    }
    return false;
  };
  int id = 1;
  while (taken(id)) ++id;
  fingers_.emplace(touchFinger, id);
  return id;
}

void SdlWindow::PollEvents(engine::Engine& engine) {
  SDL_Event event;
  engine.input.SetWindowSize(glm::vec2(windowSize()));
  while (SDL_PollEvent(&event)) HandleEvent(event, engine);
}

// Focus callbacks can fire more than once for a single departure, for example when minimising also
// loses the focus, so handlers must tolerate repeats.
void SdlWindow::HandleEvent(const SDL_Event& event, engine::Engine& engine) {
  using Phase = engine::Touch::Phase;
  switch (event.type) {
    case SDL_QUIT:
      engine.app.Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (onFocusLost) onFocusLost();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (onFocusGained) onFocusGained();
      break;
    case SDL_WINDOWEVENT:
      // Another window in front, or this one minimised or hidden: the player looked away.
      if ((event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
           event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
           event.window.event == SDL_WINDOWEVENT_HIDDEN) &&
          onFocusLost)
        onFocusLost();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocusGained) onFocusGained();
      // SDL also sends SDL_QUIT when its last window is closed, so one click may call Quit twice.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine.app.Quit();
      break;
    case SDL_KEYDOWN: {
      engine::Key key;
      // Ignoring repeats makes a held key count as one press.
      if (!event.key.repeat && KeyFor(event.key.keysym.scancode, key)) engine.input.Press(key);
      break;
    }
    case SDL_TEXTINPUT:
      // Typed text arrives separately from key presses, so with text input active a W can give
      // both Up and a letter.
      engine.input.AddText(event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        engine.input.AddTouch({0, Phase::Began, glm::vec2(event.button.x, event.button.y)});
      }
      break;
    case SDL_MOUSEMOTION:
      // Movement counts only during a press that began here, so hovering sends no touches.
      if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
        engine.input.AddTouch({0, Phase::Moved, glm::vec2(event.motion.x, event.motion.y)});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // Requiring mouseDown_ ensures that a mouse Ended always follows a Began.
      if (mouseDown_ && event.button.which != SDL_TOUCH_MOUSEID &&
          event.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = false;
        engine.input.AddTouch({0, Phase::Ended, glm::vec2(event.button.x, event.button.y)});
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: (0.5, 0.25) in a 540 by 960 window
      // becomes (270, 240), the same units as the mouse.
      const glm::vec2 at = glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(windowSize());
      const int id = FingerId(event.tfinger.fingerId);
      const Phase phase = event.type == SDL_FINGERDOWN ? Phase::Began
                          : event.type == SDL_FINGERUP ? Phase::Ended
                                                       : Phase::Moved;
      // The id was looked up before this erase; looking it up afterwards would register the lifted
      // finger again and keep its number taken.
      if (phase == Phase::Ended) fingers_.erase(event.tfinger.fingerId);
      engine.input.AddTouch({id, phase, at});
      break;
    }
    default:
      break;
  }
}

// True means the system accepted the request, not that the page opened.
bool OpenInBrowser(const std::string& address) {
  return SDL_OpenURL(address.c_str()) == 0;
}

}  // namespace platform
