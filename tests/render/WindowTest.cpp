// The window: its events, running without a display, and the whole game on screen.

#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "Picture.h"
#include "app/WindowApp.h"
#include "engine/Engine.h"
#include "game/core/GameContent.h"
#include "platform/SdlWindow.h"
#include "platform/TextRasterizer.h"
#include "support/TestWorld.h"

namespace {

using engine::Key;
using Phase = engine::Touch::Phase;

// Sets (or, with null, removes) an environment variable for the test's length.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer getenv returns
  // may no longer be valid once the variable changes.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was unset before is removed again rather than set to an empty string, so later
  // tests find the environment as it was.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  // Empty optional means the variable did not exist, which differs from existing with an empty
  // value.
  std::optional<std::string> old_;
};

// Tests on this fixture open a real window. With DISPLAY unset, the skip in SetUp keeps the test
// body from running at all, so they report as skipped and not as failed.
class WindowTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (DISPLAY is unset)";
  }
};

// Only the scancode is filled in and the rest of the event stays zero, so a mapping that read the
// key symbol instead would see nothing here.
SDL_Event KeyDown(SDL_Scancode code, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = code;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

// SDL_Event is a union, and motion and button events lay out their coordinates differently, so the
// position must go into the member that matches the type.
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
  }
  return event;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

TEST_F(WindowTest, EventsReachTheEngineAsKeysTouchesAndQuitting) {
  platform::WindowConfig config;
  config.hidden = true;
  config.multisample = 0;
  std::string reason;
  auto window = platform::SdlWindow::Create(config, &reason);
  ASSERT_TRUE(window) << reason;
  auto& engine = engine::Engine::Get();
  auto& input = engine.input;

  const struct {
    SDL_Scancode code;
    Key key;
  } keys[] = {
      {SDL_SCANCODE_ESCAPE, Key::Back}, {SDL_SCANCODE_AC_BACK, Key::Back},
      {SDL_SCANCODE_LEFT, Key::Left},   {SDL_SCANCODE_A, Key::Left},
      {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_D, Key::Right},
      {SDL_SCANCODE_UP, Key::Up},       {SDL_SCANCODE_W, Key::Up},
      {SDL_SCANCODE_DOWN, Key::Down},   {SDL_SCANCODE_S, Key::Down},
      {SDL_SCANCODE_SPACE, Key::Space},
  };
  // Each press is checked against the whole list, so a scancode that also set a second key would
  // fail.
  const Key all[] = {Key::Back, Key::Left, Key::Right, Key::Up, Key::Down, Key::Space};
  for (const auto& k : keys) {
    SCOPED_TRACE(SDL_GetScancodeName(k.code));
    // Clears the previous row's press. Without it Back would still read as down in the Left rows,
    // and the second scancode for a key would pass even if it did nothing.
    input.EndFrame();
    window->HandleEvent(KeyDown(k.code), engine);
    for (Key other : all) EXPECT_EQ(input.GetKeyDown(other), other == k.key);
  }
  // A held key repeating is not a new press; other keys do nothing.
  input.EndFrame();
  window->HandleEvent(KeyDown(SDL_SCANCODE_SPACE, true), engine);
  window->HandleEvent(KeyDown(SDL_SCANCODE_Q), engine);
  for (Key key : all) EXPECT_FALSE(input.GetKeyDown(key));

  // The mouse is finger 0 while its button is held.
  input.EndFrame();
  // Five events give three touches: the first and last motions come while the button is up and
  // leave no trace.
  window->HandleEvent(Mouse(SDL_MOUSEMOTION, 5, 5), engine);
  window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), engine);
  window->HandleEvent(Mouse(SDL_MOUSEMOTION, 120, 210), engine);
  window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 130, 220), engine);
  window->HandleEvent(Mouse(SDL_MOUSEMOTION, 140, 230), engine);
  // Fatal on a wrong count, since the loop below indexes three entries.
  ASSERT_EQ(input.touches().size(), 3u);
  const struct {
    Phase phase;
    glm::vec2 at;
  } strokes[] = {
      {Phase::Began, {100, 200}}, {Phase::Moved, {120, 210}}, {Phase::Ended, {130, 220}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(input.touches()[i].id, 0);
    EXPECT_EQ(input.touches()[i].phase, strokes[i].phase);
    EXPECT_EQ(input.touches()[i].position, strokes[i].at);
  }

  // Real fingers come in window pixels with small ids, freed when they lift.
  input.EndFrame();
  const glm::vec2 size(window->windowSize());
  // Finger 77 gets id 1 and finger 78 gets id 2. Lifting 77 frees id 1, so finger 79 takes it
  // although 78 is still down. The ids start at 1 because 0 is the mouse's.
  window->HandleEvent(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), engine);
  window->HandleEvent(Finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f), engine);
  window->HandleEvent(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f), engine);
  window->HandleEvent(Finger(SDL_FINGERUP, 77, 0.6f, 0.25f), engine);
  window->HandleEvent(Finger(SDL_FINGERDOWN, 79, 0.2f, 0.2f), engine);
  const auto& touches = input.touches();
  ASSERT_EQ(touches.size(), 5u);
  EXPECT_EQ(touches[0].id, 1);
  EXPECT_EQ(touches[0].phase, Phase::Began);
  EXPECT_FLOAT_EQ(touches[0].position.x, 0.5f * size.x);
  EXPECT_FLOAT_EQ(touches[0].position.y, 0.25f * size.y);
  EXPECT_EQ(touches[1].id, 2);
  EXPECT_EQ(touches[2].id, 1);
  EXPECT_EQ(touches[2].phase, Phase::Moved);
  EXPECT_EQ(touches[3].id, 1);
  EXPECT_EQ(touches[3].phase, Phase::Ended);
  EXPECT_EQ(touches[4].id, 1);
  // The frame's end forgets them.
  input.EndFrame();
  EXPECT_TRUE(input.touches().empty());

  int focusLost = 0;
  window->onFocusLost = [&] { ++focusLost; };
  // Another window in front, minimised, or hidden: each is the player looking away.
  for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
                     SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = away;
    window->HandleEvent(focus, engine);
  }
  // Four events were sent, but gaining focus must not call back, which leaves three.
  EXPECT_EQ(focusLost, 3);

  // Checked before the event too, so that the later true can only come from SDL_QUIT.
  EXPECT_FALSE(engine.app.quitRequested);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  window->HandleEvent(quit, engine);
  EXPECT_TRUE(engine.app.quitRequested);
}

// Runs with or without a display: it hides the one there is.
TEST(WindowWithoutDisplay, FailsCleanlyWithOneLine) {
  const struct {
    const char* display;
    const char* driver;
  } cases[] = {{nullptr, nullptr}, {":8431", nullptr}, {":8431", "x11"}};
  // Hiding the X display alone would still leave SDL the Wayland one named here to try.
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.display ? c.display : "no DISPLAY") << " "
                                    << (c.driver ? c.driver : "any driver"));
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    std::string reason;
    EXPECT_EQ(platform::SdlWindow::Create({}, &reason), nullptr);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos);
  }

  // The loop's own overrides were undone at the end of each pass, so the display has to be hidden
  // again for RunWindowed.
  ScopedEnv display("DISPLAY", nullptr);
  ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWindowed({}), 3);
  const std::string said = testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match only at the very start, so this is a "begins
  // with" check.
  EXPECT_EQ(said.rfind("trambolt: no display: ", 0), 0u) << said;
  EXPECT_NE(said.find("; use --headless\n"), std::string::npos) << said;
  // The first newline is also the last character, so exactly one line was written.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

// Asks for four channels whatever the file holds, so a row is always width * 4 bytes. A file that
// cannot be read gives a Picture without pixels.
Picture LoadPng(const std::filesystem::path& file) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (!data) return {};
  Picture picture{{width, height}, {}};
  // Back to bottom row first, as Picture reads it.
  const size_t row = static_cast<size_t>(width) * 4;
  picture.pixels.resize(row * height);
  for (int y = 0; y < height; ++y) {
    // With a height of 960, y = 0 copies the file's row 959 and y = 959 copies its row 0.
    std::copy(data + row * (height - 1 - y), data + row * (height - y), &picture.pixels[row * y]);
  }
  stbi_image_free(data);
  return picture;
}

// Packs red, green and blue into one number and ignores alpha: (1, 2, 3) becomes 65536 + 512 + 3 =
// 66051.
int DistinctColours(const Picture& picture) {
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
    colours.insert(picture.pixels[i] << 16 | picture.pixels[i + 1] << 8 | picture.pixels[i + 2]);
  }
  return static_cast<int>(colours.size());
}

TEST_F(WindowTest, TheGameShowsItsLoadingScreenAndThenTheTrack) {
  auto& engine = engine::Engine::Get();
  GameContent::Load(TRAMBOLT_CONTENT_DIR);
  RegisterGameScenes();
  engine.LoadScene("Loading");
  engine.Tick(0.0f);

  // As the game runs it: labels through the font back end.
  const auto text = platform::CreateTextRasterizer();
  WindowOptions options;
  // A raw pointer: the rasterizer stays owned by the local above, which must outlive every
  // RunWindowed call using these options.
  options.text = text.get();
  options.screenshot = dir_.path() / "loading.png";
  options.frames = 30;
  ASSERT_EQ(RunWindowed(options), 0);
  // At most 7200 steps, or 120 seconds of game time, so a load that never finishes fails the
  // assertion below instead of hanging.
  for (int frame = 0; frame < 60 * 120 && engine.activeScene() != "MainGame"; ++frame) {
    engine.Tick(1.0f / 60.0f);
  }
  ASSERT_EQ(engine.activeScene(), "MainGame");
  options.screenshot = dir_.path() / "game.png";
  options.frames = 3;
  ASSERT_EQ(RunWindowed(options), 0);

  const Picture loading = LoadPng(dir_.path() / "loading.png");
  const Picture game = LoadPng(dir_.path() / "game.png");
  // Equal sizes must hold before the comparison below, which uses one index for both pixel arrays.
  ASSERT_EQ(loading.size, glm::ivec2(540, 960));
  ASSERT_EQ(game.size, glm::ivec2(540, 960));
  EXPECT_GT(DistinctColours(loading), 2);
  EXPECT_GT(DistinctColours(game), 200);
  // Sums the difference of every byte, alpha included, scaled to 0 to 1. If alpha is equal,
  // colours 17 levels apart average 17 * 3 / 4 = 12.75 levels, which is just the 0.05 limit.
  double difference = 0.0;
  for (size_t i = 0; i < game.pixels.size(); ++i) {
    difference += std::abs(game.pixels[i] - loading.pixels[i]) / 255.0;
  }
  EXPECT_GT(difference / static_cast<double>(game.pixels.size()), 0.05);

  // The right way up: sky at the top, the grey road under the runner at the bottom.
  const glm::vec3 sky = game.At(0.5f, 0.98f), road = game.At(0.5f, 0.02f);
  EXPECT_GT(sky.b, sky.r + 0.1f) << "top: " << testing::PrintToString(sky);
  EXPECT_LT(std::abs(road.r - road.b), 0.1f) << "bottom: " << testing::PrintToString(road);
  EXPECT_LT(road.r, 0.5f) << "bottom: " << testing::PrintToString(road);

  // A key starts the run; two seconds later the hero has run on down a different street.
  engine.input.Press(engine::Key::Right);
  for (int frame = 0; frame < 120; ++frame) engine.Tick(1.0f / 60.0f);
  options.screenshot = dir_.path() / "run.png";
  // The options still ask for 3 frames and carry the same rasterizer; only the file name differs
  // from the previous run.
  ASSERT_EQ(RunWindowed(options), 0);
  const Picture run = LoadPng(dir_.path() / "run.png");
  EXPECT_GT(DistinctColours(run), 200);
  double moved = 0.0;
  for (size_t i = 0; i < run.pixels.size(); ++i)
    moved += std::abs(run.pixels[i] - game.pixels[i]) / 255.0;
  // The limit is lower than for the loading screen, as both pictures show the same scene: 0.02 is
  // about 5 levels per byte on average.
  EXPECT_GT(moved / static_cast<double>(run.pixels.size()), 0.02);
}

}  // namespace
