#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UI.h"

namespace {

using engine::GameObject;

class Counter : public engine::Component {
 public:
  int presses = 0;
  void Awake() override {
    DefineOperation("Press", [this] { ++presses; });
  }
};

GameObject* Widget(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size) {
  GameObject* widget = engine::Engine::Get().CreateObject(name, parent);
  auto* rect = widget->AddComponent<engine::UIRect>();
  rect->anchorMin = rect->anchorMax = anchor;
  rect->sizeDelta = size;
  return widget;
}

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    canvas_ = engine::Engine::Get().CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();  // 540 x 960
  }
  // A tap: down and up at window pixels, in one frame each.
  void Tap(glm::vec2 down, glm::vec2 up) {
    auto& engine = engine::Engine::Get();
    engine.input.AddTouch({0, engine::Touch::Phase::Began, down});
    engine.Tick(0.016f);
    engine.input.AddTouch({0, engine::Touch::Phase::Ended, up});
    engine.Tick(0.016f);
  }
  GameObject* canvas_ = nullptr;
};

TEST_F(UITest, WidgetsSitByAnchorPivotAndSize) {
  GameObject* bar = Widget(canvas_, "Bar", {0.5f, 0.25f}, {200, 40});
  const engine::ScreenRect rect = engine::LayoutRect(*bar);
  EXPECT_EQ(rect.min, glm::vec2(170, 220));
  EXPECT_EQ(rect.max, glm::vec2(370, 260));
  auto* stretched = Widget(canvas_, "Fill", {0, 0}, {-20, -20})->GetComponent<engine::UIRect>();
  stretched->anchorMax = {1, 1};
  EXPECT_EQ(engine::LayoutRect(stretched->gameObject()).min, glm::vec2(10, 10));
  EXPECT_EQ(engine::LayoutRect(stretched->gameObject()).max, glm::vec2(530, 950));
}

TEST_F(UITest, WindowPixelsMapIntoTheLetterboxedCanvas) {
  const glm::vec2 reference{540, 960};
  // A window twice as wide as tall: the canvas is 9/16 of the height wide, in the middle.
  EXPECT_EQ(engine::WindowToCanvas({640, 240}, {1280, 480}, reference), glm::vec2(270, 480));
  EXPECT_EQ(engine::WindowToCanvas({640 - 135, 480}, {1280, 480}, reference), glm::vec2(0, 0));
  EXPECT_EQ(engine::WindowToCanvas({0, 0}, {540, 960}, reference), glm::vec2(0, 960));
}

TEST_F(UITest, TouchesPressTheTopmostButtonUnderTheFinger) {
  auto& engine = engine::Engine::Get();
  engine.input.SetWindowSize({540, 960});
  auto* target = engine.CreateObject("Page")->AddComponent<Counter>();
  GameObject* play = Widget(canvas_, "Play", {0.5f, 0.5f}, {200, 100});
  auto* button = play->AddComponent<engine::Button>();
  button->operation = "Press";
  button->target = &target->gameObject();
  GameObject* cover = Widget(canvas_, "Cover", {0.5f, 0.5f}, {100, 100});  // drawn on top
  auto* coverButton = cover->AddComponent<engine::Button>();
  coverButton->operation = "Press";
  auto* coverCounter = cover->AddComponent<Counter>();

  Tap({200, 480}, {200, 480});  // on Play, beside the cover
  EXPECT_EQ(target->presses, 1);
  Tap({270, 480}, {270, 480});  // on the cover, which lies over Play
  EXPECT_EQ(coverCounter->presses, 1);
  EXPECT_EQ(target->presses, 1);
  Tap({200, 480}, {10, 10});  // slid off before lifting: no press
  EXPECT_EQ(target->presses, 1);
  play->SetActive(false);
  Tap({200, 480}, {200, 480});
  EXPECT_EQ(target->presses, 1);
}

}  // namespace
