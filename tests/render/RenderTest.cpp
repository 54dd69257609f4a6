// The renderer drawing small scenes offscreen; needs a display (run under xvfb-run).

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "Picture.h"
#include "app/WindowApp.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "platform/GlRenderer.h"
#include "platform/TextRasterizer.h"
#include "support/TestWorld.h"

namespace {

// Magenta is unlike the colours of the boxes, so a pixel that misses its box cannot pass for a
// hit.
constexpr glm::vec3 kBackground{1.0f, 0.0f, 1.0f};
constexpr glm::vec3 kAmbient{0.3f, 0.3f, 0.3f};
// Together with the ambient light this makes 0.8, so a fully lit colour stays below 1 and is not
// clipped.
constexpr glm::vec3 kSun{0.5f, 0.5f, 0.5f};

// One view serves the whole suite. It stays null without a display or when creation fails, and
// viewFailure then holds the reason.
std::unique_ptr<OffscreenView> view;
std::string viewFailure;

// Each test builds a scene from the Make helpers, calls Draw and compares single pixels with the
// colour worked out by hand. The view outlives the tests, so SetUp puts back the size, text source
// and render settings that a test may have changed.
class RenderTest : public TestWorld {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY")) view = OffscreenView::Create({90, 160}, &viewFailure);
  }
  // Released here rather than with the other globals at program exit.
  static void TearDownTestSuite() { view.reset(); }

  void SetUp() override {
    TestWorld::SetUp();
    // Skipping, like a failed ASSERT below, leaves SetUp at once and keeps the test body from
    // running, so view is not used while null.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (DISPLAY is unset)";
    ASSERT_TRUE(view) << viewFailure;
    ASSERT_TRUE(view->Resize({90, 160}));
    // The text sources are locals of the tests that set them, so none may stay in the shared
    // renderer.
    view->renderer().SetText(nullptr, {});
    auto& render = engine::Engine::Get().render;
    render.fog = false;
    render.curvedWorld = false;
    render.ambientLight = kAmbient;
  }

  // A camera at `position` looking along +z at a flat background, and a sun shining along +z
  // so faces turned to the camera get all of it.
  engine::Camera* MakeCamera(glm::vec3 position = {0.0f, 0.0f, -10.0f}) {
    auto& engine = engine::Engine::Get();
    engine::GameObject* object = engine.CreateObject("Camera");
    object->transform().localPosition = position;
    auto* camera = object->AddComponent<engine::Camera>();
    camera->clearWithSky = false;
    camera->backgroundColor = glm::vec4(kBackground, 1.0f);
    // Made with the first camera only: a second camera in the same test must not add a second sun.
    // The fixture is new for each test, so sun_ starts as null.
    if (!sun_) {
      sun_ = engine.CreateObject("Sun")->AddComponent<engine::Light>();
      sun_->color = kSun;
    }
    return camera;
  }

  // position is the middle of the box and size its full extent, so a box of size 3 at 0 reaches
  // from -1.5 to 1.5.
  engine::MeshRenderer* MakeBox(glm::vec3 position, glm::vec3 size, glm::vec3 color,
                                const char* mesh = "box") {
    engine::GameObject* object = engine::Engine::Get().CreateObject("Box");
    object->transform().localPosition = position;
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->size = size;
    renderer->color = glm::vec4(color, 1.0f);
    return renderer;
  }

  // An interface covering the whole target, in target pixels.
  engine::GameObject* MakeCanvas(glm::vec2 reference = {90.0f, 160.0f}) {
    // With the default reference one canvas unit is one pixel of the 90 x 160 target; another
    // reference is scaled to fit.
    engine::GameObject* object = engine::Engine::Get().CreateObject("Canvas");
    object->AddComponent<engine::Canvas>()->referenceResolution = reference;
    return object;
  }

  // Renders anew on each call, so scene changes show in the next picture, and the renderer's stats
  // describe the latest one.
  Picture Draw() {
    view->Render();
    return {view->size(), view->Pixels()};
  }

  // The colour of a face turned fully to the sun: red {0.8, 0.1, 0.1} becomes {0.64, 0.08, 0.08}.
  static glm::vec3 Lit(glm::vec3 color) { return color * (kAmbient + kSun); }

  engine::Light* sun_ = nullptr;
};

TEST_F(RenderTest, CamerasSeeLitBoxesWhereTheyStand) {
  MakeCamera();
  const glm::vec3 red{0.8f, 0.1f, 0.1f}, green{0.1f, 0.7f, 0.2f}, blue{0.2f, 0.3f, 0.9f};
  MakeBox({0, 0, 0}, glm::vec3(1.5f), red);
  MakeBox({2.2f, 0, 0}, glm::vec3(0.8f), green);  // +x is to the right of the picture
  MakeBox({0, 2.2f, 0}, glm::vec3(0.8f), blue);   // +y is up
  const Picture picture = Draw();
  // Ten units ahead the view is about 6.5 wide and 11.5 high. An offset of 2.2 is then about 0.34
  // of the width and 0.19 of the height, which gives 0.84 and 0.69.
  EXPECT_PRED2(Near, picture.At(0.5f, 0.5f), Lit(red));
  EXPECT_PRED2(Near, picture.At(0.84f, 0.5f), Lit(green));
  EXPECT_PRED2(Near, picture.At(0.5f, 0.69f), Lit(blue));
  // The mirrored places must be empty, or a flipped axis would go unnoticed.
  EXPECT_PRED2(Near, picture.At(0.16f, 0.5f), kBackground);
  EXPECT_PRED2(Near, picture.At(0.5f, 0.31f), kBackground);
  EXPECT_EQ(view->renderer().stats().meshesDrawn, 3);
}

TEST_F(RenderTest, SidesAwayFromTheSunGetOnlyAmbientLight) {
  // Looking straight down at a box lit from the side: its top is edge-on to the sun.
  engine::Camera* camera = MakeCamera({0.0f, 10.0f, 0.0f});
  // A quarter turn about x takes the viewing direction from +z to -y.
  camera->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  const glm::vec3 grey(0.6f);
  MakeBox({0, 0, 0}, glm::vec3(3.0f), grey);
  // The top's normal is at right angles to the sunlight, so the sun adds nothing: 0.6 * 0.3 =
  // 0.18, where a face turned to the sun would give 0.48.
  EXPECT_PRED2(Near, Draw().At(0.5f, 0.5f), grey * kAmbient);
}

TEST_F(RenderTest, FogTintsFarThingsTowardsTheFogColour) {
  auto& render = engine::Engine::Get().render;
  render.fog = true;
  render.fogColor = {0.9f, 0.9f, 0.2f, 1.0f};
  render.fogStartDistance = 20.0f;
  render.fogEndDistance = 60.0f;
  MakeCamera();
  const glm::vec3 grey(0.4f);
  // A flat plate facing the camera at each distance, big enough to cover the middle.
  engine::MeshRenderer* plate = MakeBox({0, 0, 0}, {1, 1, 0.01f}, grey);
  // The fog grows linearly from 20 to 60, so the share kept is (60 - distance) / 40, held between
  // 0 and 1. At 40 that is 0.5; 15 lies before the start and 80 beyond the end.
  const struct {
    float distance;
    float keep;  // share of the plate's own colour left
  } cases[] = {{15.0f, 1.0f}, {40.0f, 0.5f}, {80.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    // The camera stands at z = -10, so a plate 15 away is at z = 5.
    plate->transform().localPosition = {0.0f, 0.0f, c.distance - 10.0f};
    // Growing with the distance keeps the plate the same size in the picture.
    plate->size = glm::vec3(c.distance * 0.3f, c.distance * 0.3f, 0.01f);
    const glm::vec3 expected = glm::mix(glm::vec3(render.fogColor), Lit(grey), c.keep);
    EXPECT_PRED3(Within, Draw().At(0.5f, 0.5f), expected, 4.0f / 255.0f);
  }
}

TEST_F(RenderTest, CameraWithATargetTextureFillsItsPixels) {
  const int itemLayer = 8;
  engine::Camera* window = MakeCamera();
  // The two masks complement each other: this camera sees everything but the item layer and the
  // other one nothing else. Both stand in the same place, so only the mask can explain a
  // difference between their pictures.
  window->cullingMask = ~engine::Layers::Mask(itemLayer);
  engine::Camera* picture = MakeCamera();
  picture->cullingMask = engine::Layers::Mask(itemLayer);
  picture->targetTexture = std::make_shared<engine::RenderTexture>();
  picture->targetTexture->width = 32;
  picture->targetTexture->height = 16;
  const glm::vec3 red{0.8f, 0.1f, 0.1f};
  MakeBox({0, 0, 0}, glm::vec3(3.0f), red)->gameObject().setLayer(itemLayer);

  const Picture shown = Draw();
  const engine::RenderTexture& texture = *picture->targetTexture;
  ASSERT_EQ(texture.pixels.size(), 32u * 16u * 4u);
  EXPECT_EQ(texture.framesDrawn, 1u);
  // The texture has the layout Picture expects, RGBA with the bottom row first, so its pixels can
  // be looked up the same way.
  const Picture drawn{{32, 16}, texture.pixels};
  EXPECT_PRED2(Near, drawn.At(0.5f, 0.5f), Lit(red));
  EXPECT_PRED2(Near, drawn.At(0.02f, 0.5f), kBackground);
  // The window's camera leaves the layer out.
  EXPECT_PRED2(Near, shown.At(0.5f, 0.5f), kBackground);
  // The camera that draws into the texture counts as well as the window's.
  EXPECT_EQ(view->renderer().stats().cameras, 2);
}

TEST_F(RenderTest, OnlyObjectsInViewAreDrawnButEdgesStay) {
  MakeCamera();
  const glm::vec3 red{0.8f, 0.1f, 0.1f};
  MakeBox({0, 0, -15}, glm::vec3(1.0f), red);    // behind the camera
  MakeBox({0, 40, 0}, glm::vec3(1.0f), red);     // far above the view
  // Reaches from x = -5 to -2, while the view ends near -3.2 at this distance. Culling by the
  // centre alone would lose it.
  MakeBox({-3.5f, 0, 0}, glm::vec3(3.0f), red);  // centre out of view, one side in it
  engine::MeshRenderer* hidden = MakeBox({0, 0, 0}, glm::vec3(1.0f), red);
  hidden->gameObject().SetActive(false);
  const Picture picture = Draw();
  // The inactive box is in neither count: two culled and one drawn, out of four.
  EXPECT_EQ(view->renderer().stats().meshesCulled, 2);
  EXPECT_EQ(view->renderer().stats().meshesDrawn, 1);
  EXPECT_PRED2(Near, picture.At(0.0f, 0.5f), Lit(red));
  EXPECT_PRED2(Near, picture.At(0.5f, 0.5f), kBackground);
}

TEST_F(RenderTest, CurvedWorldBendsFarThingsAndKeepsThemDrawn) {
  auto& render = engine::Engine::Get().render;
  MakeCamera();
  const glm::vec3 red{0.8f, 0.1f, 0.1f};
  // 40 ahead of the camera: a bend of -0.002 drops it by 0.002 * 40^2 = 3.2, about 7% of the
  // picture's height.
  MakeBox({0, 0, 30}, {3.0f, 3.0f, 0.01f}, red);
  EXPECT_PRED2(Near, Draw().At(0.5f, 0.5f), Lit(red));
  render.curvedWorld = true;
  render.bendY = -0.002f;
  Picture bent = Draw();
  // The plate is 3 high, so after the drop it covers -4.7 to -1.7 and has left the middle.
  EXPECT_PRED2(Near, bent.At(0.5f, 0.5f), kBackground);
  // 0.5 less the 7% of the drop.
  EXPECT_PRED2(Near, bent.At(0.5f, 0.43f), Lit(red));
  // A bias of -20 starts the bend 20 ahead: 0.002 * 20^2 = 0.8 is within the plate again.
  render.biasY = -20.0f;
  // Now it covers -2.3 to 0.7, which includes the middle again.
  EXPECT_PRED2(Near, Draw().At(0.5f, 0.5f), Lit(red));

  // Something below the view, bent up into it, is not culled away.
  render.biasY = 0.0f;
  render.bendY = 0.01f;
  MakeBox({0, -40, 50}, {4.0f, 4.0f, 0.01f}, red);  // 60 ahead: lifted by 36
  bent = Draw();
  // The plate ends up at -40 + 36 = -4, inside the view, though its unbent position lies below it.
  // Culling therefore has to take the bend into account.
  EXPECT_EQ(view->renderer().stats().meshesCulled, 0);
  // The view is about 69 high at that distance. The lifted plate covers -6 to -2, and this row
  // looks at about -2.8.
  EXPECT_PRED2(Near, bent.At(0.5f, 0.46f), Lit(red));
}

TEST_F(RenderTest, OutlinesDrawDistinctDarkerPatterns) {
  MakeCamera();
  const glm::vec3 base{0.9f, 0.8f, 0.3f};
  engine::MeshRenderer* plate = MakeBox({0, 0, 0}, {6.0f, 10.0f, 0.01f}, base);
  const char* outlines[] = {"stripes", "dashes", "chevrons", "waves",
                            "crosses", "cracks", "windows",  "ribs"};
  // One mask per outline, all filled in the same pixel order so that they can be compared entry by
  // entry.
  std::vector<std::vector<bool>> masks;
  for (const char* outline : outlines) {
    SCOPED_TRACE(outline);
    plate->outline = outline;
    const Picture picture = Draw();
    std::vector<bool> dark;
    int darker = 0, total = 0;
    // A window of 60 x 80 pixels well inside the plate, so the background never enters the counts.
    for (int y = 40; y < 120; ++y) {
      for (int x = 15; x < 75; ++x) {
        const glm::vec3 c = picture.At(x, y);
        // The plain plate has a red of 0.9 * 0.8 = 0.72, so a pixel counts as dark below 0.576.
        const bool isDark = c.r < Lit(base).r * 0.8f;
        // Darker, never another colour: the hue stays the barrier's own.
        EXPECT_LE(c.b, c.r);
        dark.push_back(isDark);
        darker += isDark;
        ++total;
      }
    }
    // Of the 4800 pixels more than 96 and fewer than 4320 must be dark: a pattern has to show
    // without covering the plate.
    EXPECT_GT(darker, total / 50);
    EXPECT_LT(darker, total * 9 / 10);
    masks.push_back(dark);
  }
  // Every pair of outlines must differ in more than a twentieth of the pixels, that is 240, so
  // that no two look alike.
  for (size_t a = 0; a < masks.size(); ++a) {
    for (size_t b = a + 1; b < masks.size(); ++b) {
      int differ = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
      EXPECT_GT(differ, static_cast<int>(masks[a].size()) / 20)
          << outlines[a] << " vs " << outlines[b];
    }
  }
}

TEST_F(RenderTest, TransparentMeshesBlendOverWhatIsBehind) {
  MakeCamera();
  const glm::vec3 red{0.8f, 0.1f, 0.1f};
  // Further from the camera than the glass and filling the middle behind it, so the blend is with
  // the box and not with the background.
  MakeBox({0, 0, 2}, glm::vec3(3.0f), red);
  engine::MeshRenderer* glass =
      MakeBox({0, 0, -1}, {3.0f, 3.0f, 0.01f}, glm::vec3(0.0f, 0.0f, 1.0f));
  glass->color.a = 0.5f;
  // The glass is lit before it blends: half of {0.64, 0.08, 0.08} and half of {0, 0, 0.8} make
  // {0.32, 0.04, 0.44}.
  const glm::vec3 expected = glm::mix(Lit(red), Lit(glm::vec3(0, 0, 1)), 0.5f);
  EXPECT_PRED3(Within, Draw().At(0.5f, 0.5f), expected, 4.0f / 255.0f);
}

TEST_F(RenderTest, PlayingParticlesBurstAroundTheirObject) {
  MakeCamera();
  engine::GameObject* effect = engine::Engine::Get().CreateObject("Effect");
  auto* particles = effect->AddComponent<engine::ParticleSystem>();
  auto countGold = [&] {
    const Picture picture = Draw();
    int gold = 0;
    for (int y = 0; y < picture.size.y; ++y) {
      for (int x = 0; x < picture.size.x; ++x) {
        const glm::vec3 c = picture.At(x, y);
        // The magenta background fails on both green and blue, so an empty scene counts 0.
        gold += c.r > 0.8f && c.g > 0.6f && c.b < 0.4f;
      }
    }
    return gold;
  };
  EXPECT_EQ(countGold(), 0);
  particles->Play();
  // No tick passes between Play and this picture: the burst has to show at once, and after Stop it
  // has to be gone at once.
  EXPECT_GT(countGold(), 10);
  EXPECT_EQ(view->renderer().stats().particles, 1);
  particles->Stop();
  EXPECT_EQ(countGold(), 0);
}

TEST_F(RenderTest, CanvasImagesFillAsTheySay) {
  using Fill = engine::Image::Fill;
  // Points are fractions from the lower-left corner. A horizontal fill grows from the left, so 0.5
  // ends between 0.45 and 0.55. A radial fill of 0.25 is the upper right quarter, and 0.75 leaves
  // only the upper left one empty.
  const struct Case {
    Fill method;
    float amount;
    glm::vec2 filled, empty;
  } cases[] = {
      {Fill::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {Fill::Horizontal, 0.5f, {0.45f, 0.9f}, {0.55f, 0.1f}},
      {Fill::Radial, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},  // clockwise from 12 o'clock
      {Fill::Radial, 0.25f, {0.6f, 0.9f}, {0.75f, 0.25f}},
      {Fill::Radial, 0.75f, {0.25f, 0.25f}, {0.25f, 0.75f}},
  };
  // There is no camera in this scene, so whatever the image leaves empty is black.
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* bar = engine::Engine::Get().CreateObject("Bar", canvas);
  auto* image = bar->AddComponent<engine::Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount << " at "
                                    << c.filled.x << "," << c.filled.y);
    image->fillMethod = c.method;
    image->fillAmount = c.amount;
    const Picture picture = Draw();
    EXPECT_PRED2(Near, picture.At(c.filled.x, c.filled.y), glm::vec3(1.0f));
    EXPECT_PRED2(Near, picture.At(c.empty.x, c.empty.y), glm::vec3(0.0f));
  }
}

TEST_F(RenderTest, ImagesAreTintedSpritesInTheirRectangle) {
  engine::GameObject* canvas = MakeCanvas();
  engine::GameObject* icon = engine::Engine::Get().CreateObject("Icon", canvas);
  auto* rect = icon->AddComponent<engine::UIRect>();
  // Both anchors in the middle make sizeDelta the size itself: the square covers 15 to 75 across
  // and 50 to 110 up.
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = {60.0f, 60.0f};
  auto* image = icon->AddComponent<engine::Image>();
  image->color = {1.0f, 1.0f, 1.0f, 0.5f};
  // 2 x 2, bottom row first: red, green / blue, white.
  auto sprite = std::make_shared<engine::Texture>();
  sprite->width = sprite->height = 2;
  sprite->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  image->sprite = sprite;
  const Picture picture = Draw();
  // 25 pixels from the middle is beyond the centres of the four stretched texels, which lie 15
  // out, so smoothing between texels does not mix the colours there.
  const float left = 0.5f - 25.0f / 90.0f, right = 0.5f + 25.0f / 90.0f;
  const float low = 0.5f - 25.0f / 160.0f, high = 0.5f + 25.0f / 160.0f;
  // An alpha of 0.5 over black halves each colour.
  EXPECT_PRED2(Near, picture.At(left, low), glm::vec3(0.5f, 0.0f, 0.0f));
  EXPECT_PRED2(Near, picture.At(right, low), glm::vec3(0.0f, 0.5f, 0.0f));
  EXPECT_PRED2(Near, picture.At(left, high), glm::vec3(0.0f, 0.0f, 0.5f));
  EXPECT_PRED2(Near, picture.At(right, high), glm::vec3(0.5f));
  EXPECT_PRED2(Near, picture.At(0.5f, 0.9f), glm::vec3(0.0f));  // outside the rectangle
  // Turning the image off hides it.
  image->setEnabled(false);
  EXPECT_PRED2(Near, Draw().At(left, low), glm::vec3(0.0f));
}

TEST_F(RenderTest, WideWindowsLetterboxTheGameWithBlackBars) {
  // The game keeps its 9:16 shape, so it fills only about 135 to 185 of the 320 columns.
  ASSERT_TRUE(view->Resize({320, 90}));
  const glm::vec3 blue{0.1f, 0.2f, 0.9f};
  MakeCamera()->backgroundColor = glm::vec4(blue, 1.0f);
  engine::GameObject* canvas = MakeCanvas({540.0f, 960.0f});
  engine::GameObject* lower = engine::Engine::Get().CreateObject("Lower", canvas);
  auto* rect = lower->AddComponent<engine::UIRect>();
  // Anchors over the full width and lower half with a sizeDelta of 0 make the rectangle exactly
  // that half; the upper one shows the camera's background.
  rect->anchorMin = {0.0f, 0.0f};
  rect->anchorMax = {1.0f, 0.5f};
  rect->sizeDelta = {0.0f, 0.0f};
  lower->AddComponent<engine::Image>();
  const Picture picture = Draw();
  EXPECT_PRED2(Near, picture.At(0.5f, 0.75f), blue);
  EXPECT_PRED2(Near, picture.At(0.5f, 0.25f), glm::vec3(1.0f));
  for (float y : {0.25f, 0.75f}) {
    // The bars are black at both heights, so neither the blue background nor the white image
    // spills into them.
    EXPECT_PRED2(Near, picture.At(0.02f, y), glm::vec3(0.0f));
    EXPECT_PRED2(Near, picture.At(0.98f, y), glm::vec3(0.0f));
  }
  // 9:16 at 90 high is 50.6 wide.
  int white = 0;
  for (int x = 0; x < picture.size.x; ++x) white += Near(picture.At(x, 20), glm::vec3(1.0f));
  EXPECT_NEAR(white, 51, 1);
  // A touch at the window's middle lands in the middle of the canvas.
  const glm::vec2 middle =
      platform::WindowToCanvas({160.0f, 45.0f}, {320.0f, 90.0f}, {540.0f, 960.0f});
  // The game starts at (320 - 50.625) / 2 = 134.7, so 160 is 25.3 into its width of 50.6: half of
  // 540 is 270.
  EXPECT_NEAR(middle.x, 270.0f, 0.01f);
  EXPECT_NEAR(middle.y, 480.0f, 0.01f);
}

// Stands in for the font back end: a white block of known size, and the last request.
class BlockText : public platform::TextRasterizer {
 public:
  BlockText() {
    auto block = std::make_shared<engine::Texture>();
    block->width = 20;
    block->height = 10;
    block->pixels.assign(20 * 10 * 4, 255);
    picture = block;
  }
  // Returns the same block whatever is asked, alignment included, so where it lands is the
  // renderer's doing alone.
  std::shared_ptr<const engine::Texture> Render(const Request& request) override {
    text = request.text;
    asked = request;
    return picture;
  }
  std::shared_ptr<const engine::Texture> picture;
  std::string text;
  Request asked;
};

// Stands in for the font back end: one solid picture per text, made once, as a cache would.
class SolidText : public platform::TextRasterizer {
 public:
  std::shared_ptr<const engine::Texture> Render(const Request& request) override {
    const struct {
      const char* text;
      glm::ivec2 size;
      std::uint8_t r, g, b;
    } kPictures[] = {{"red", {20, 10}, 255, 0, 0},
                     {"green", {20, 10}, 0, 255, 0},
                     {"wide blue", {40, 12}, 0, 0, 255}};
    for (const auto& known : kPictures) {
      if (request.text != known.text) continue;
      // A reference to the map's slot: the first request finds it null and fills it, and later
      // ones return the same picture object.
      auto& picture = pictures[known.text];
      if (!picture) {
        auto solid = std::make_shared<engine::Texture>();
        solid->width = known.size.x;
        solid->height = known.size.y;
        for (int p = 0; p < known.size.x * known.size.y; ++p) {
          solid->pixels.insert(solid->pixels.end(), {known.r, known.g, known.b, std::uint8_t{255}});
        }
        picture = solid;
      }
      return picture;
    }
    // Any text not listed gets no picture.
    return nullptr;
  }
  // Keeps each picture alive as long as the rasteriser, even when no label shows it.
  std::map<std::string, std::shared_ptr<const engine::Texture>> pictures;
};

TEST_F(RenderTest, ALabelShowsEachNewTextWhateverItsSizeAndAgainAfterwards) {
  SolidText text;
  view->renderer().SetText(&text, [] { return 0; });
  engine::GameObject* canvas = MakeCanvas();
  const auto makeLabel = [canvas](float y) {
    engine::GameObject* label = engine::Engine::Get().CreateObject("Label", canvas);
    auto* rect = label->AddComponent<engine::UIRect>();
    rect->anchoredPosition = {0.0f, y};
    rect->sizeDelta = {60.0f, 20.0f};
    return label->AddComponent<engine::Text>();
  };
  engine::Text* upper = makeLabel(40.0f);
  engine::Text* lower = makeLabel(-40.0f);
  lower->text = "red";
  const glm::vec3 red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
  // Goes to a picture of the same size, to a larger one and back again, then asks for red twice.
  // When upper says red, both labels share one picture object.
  const struct {
    const char* text;
    glm::vec3 color;
  } steps[] = {{"red", red},     {"green", green}, {"wide blue", blue},
               {"green", green}, {"red", red},     {"red", red}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    upper->text = step.text;
    const Picture picture = Draw();
    // The labels sit 40 pixels above and below the middle of a target 160 high, at 0.75 and 0.25.
    EXPECT_PRED2(Near, picture.At(0.5f, 0.5f + 40.0f / 160.0f), step.color);
    EXPECT_PRED2(Near, picture.At(0.5f, 0.5f - 40.0f / 160.0f), red);  // its twin is untouched
  }
  // text is about to go out of scope, while the renderer lives on in the shared view.
  view->renderer().SetText(nullptr, {});
}

TEST_F(RenderTest, LabelsSitInTheirRectangleByAlignmentAtWindowPixelSize) {
  ASSERT_TRUE(view->Resize({180, 320}));  // twice the canvas: labels are asked at twice the size
  BlockText text;
  view->renderer().SetText(&text, [] { return 3; });
  engine::GameObject* label = engine::Engine::Get().CreateObject("Label", MakeCanvas());
  auto* rect = label->AddComponent<engine::UIRect>();
  rect->sizeDelta = {60.0f, 20.0f};  // 120 x 40 window pixels about the middle (90, 160)
  auto* caption = label->AddComponent<engine::Text>();
  caption->text = "GO";
  caption->fontSize = 10.0f;
  caption->color = {0.2f, 0.4f, 0.6f, 1.0f};
  using Align = engine::Text::Align;
  // The rectangle spans columns 30 to 150 and the block is 20 wide: it starts at 30, at 90 - 10 =
  // 80 or at 150 - 20 = 130.
  const struct {
    Align align;
    int left;
  } cases[] = {{Align::Left, 30}, {Align::Center, 80}, {Align::Right, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    caption->alignment = c.align;
    const Picture picture = Draw();
    // Start beyond any pixel, so a picture without white keeps these values and fails the checks.
    glm::ivec2 low(1000), high(-1);
    for (int y = 0; y < picture.size.y; ++y) {
      for (int x = 0; x < picture.size.x; ++x) {
        // The block must arrive white although the caption has a colour: the colour goes out with
        // the request and is not applied again when drawing.
        if (!Near(picture.At(x, y), glm::vec3(1.0f))) continue;
        low = glm::min(low, glm::ivec2(x, y));
        high = glm::max(high, glm::ivec2(x, y));
      }
    }
    // The block is 10 high about row 160, so it covers rows 155 to 164 for each alignment.
    EXPECT_EQ(low, glm::ivec2(c.left, 155));
    EXPECT_EQ(high, glm::ivec2(c.left + 19, 164));
    EXPECT_EQ(text.text, "GO");
    // A font size of 10 at two window pixels per canvas unit.
    EXPECT_EQ(text.asked.pixelSize, 20);
    EXPECT_EQ(text.asked.language, 3);
    EXPECT_EQ(text.asked.alignment, c.align);
    EXPECT_EQ(glm::vec3(text.asked.color), glm::vec3(caption->color));
  }
  view->renderer().SetText(nullptr, {});
}

}  // namespace
