#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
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

// Remembers, each frame, which touches the interface left to the play area.
class PlayArea : public engine::Component {
 public:
  int free = 0;
  int taken = 0;
  void Update() override {
    for (const engine::Touch& touch : engine::input().touches())
      ++(touch.onInterface ? taken : free);
  }
};

GameObject* Picture(GameObject* object) {
  object->AddComponent<engine::Image>()->color = {0, 0, 0, 0.5f};
  return object;
}

engine::Button* Bind(GameObject* object, engine::Component* target) {
  auto* button = object->AddComponent<engine::Button>();
  button->operation = "Press";
  button->target = &target->gameObject();
  return button;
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

TEST_F(UITest, APanelTakesTheTapsOnItAndDecorationsLetThemThrough) {
  auto& engine = engine::Engine::Get();
  engine.input.SetWindowSize({540, 960});
  auto* play = engine.CreateObject("Play")->AddComponent<Counter>();
  auto* outside = engine.CreateObject("Outside")->AddComponent<Counter>();
  auto* accept = engine.CreateObject("Accept")->AddComponent<Counter>();
  auto* area = engine.CreateObject("Area")->AddComponent<PlayArea>();
  // The screen under everything starts a run; a glow (no widgets on it) lies over it.
  GameObject* screen = Widget(canvas_, "TapToPlay", {0.5f, 0.5f}, {540, 960});
  Bind(screen, play);
  Picture(Widget(canvas_, "Glow", {0.5f, 0.9f}, {200, 100}));  // y 814..914
  // A box like the revive offer: a dimmed screen that turns it down when tapped, and a panel
  // (y 380..580) with its button. Window pixels, y down.
  GameObject* box = Picture(Widget(canvas_, "Box", {0.5f, 0.5f}, {540, 600}));  // y 180..780
  Bind(box, outside);
  GameObject* panel = Picture(Widget(box, "Panel", {0.5f, 0.5f}, {400, 200}));
  Bind(Picture(Widget(panel, "Accept", {0.5f, 0.2f}, {200, 60})), accept);  // y 510..570
  Picture(Widget(panel, "Ring", {0.5f, 0.5f}, {100, 100}));  // y 430..530, over the button

  struct Case {
    const char* where;
    glm::vec2 pixel;  // window pixels, y down
    Counter* pressed;
    bool onInterface;
  };
  const Case cases[] = {
      {"panel", {100, 440}, nullptr, true},                // beside its button: stopped there
      {"ring over the button", {270, 515}, accept, true},  // a picture passes it down
      {"button", {350, 540}, accept, true},
      {"dimmed screen", {270, 250}, outside, true},
      {"glow", {270, 100}, play, true},  // decoration: the screen below takes it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const int before[] = {play->presses, outside->presses, accept->presses};
    area->free = area->taken = 0;
    Tap(c.pixel, c.pixel);
    const Counter* counters[] = {play, outside, accept};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(counters[i]->presses - before[i], counters[i] == c.pressed ? 1 : 0) << i;
    EXPECT_EQ(area->taken, c.onInterface ? 2 : 0);
  }

  // With nothing of the interface under it, a touch is the play area's.
  screen->SetActive(false);
  area->free = area->taken = 0;
  Tap({270, 100}, {270, 100});
  EXPECT_EQ(area->free, 2);
  EXPECT_EQ(area->taken, 0);
  // A button that cannot be pressed still covers what lies under it.
  screen->SetActive(true);
  box->SetActive(false);
  screen->GetComponent<engine::Button>()->interactable = false;
  area->free = area->taken = 0;
  Tap({270, 480}, {270, 480});
  EXPECT_EQ(area->taken, 2);
}

TEST_F(UITest, SlidersFollowTheFingerWithinTheirBounds) {
  auto& engine = engine::Engine::Get();
  engine.input.SetWindowSize({540, 960});
  auto* page = engine.CreateObject("Settings")->AddComponent<Counter>();
  GameObject* track = Widget(canvas_, "Sensitivity", {0.5f, 0.5f}, {400, 40});  // x 70..470
  auto* slider = track->AddComponent<engine::Slider>();
  slider->maxValue = 100;
  slider->wholeNumbers = true;
  slider->operation = "Press";
  slider->target = &page->gameObject();
  engine.input.AddTouch({0, engine::Touch::Phase::Began, {170, 480}});
  engine.Tick(0.016f);
  EXPECT_EQ(slider->value, 25);
  engine.input.AddTouch({0, engine::Touch::Phase::Moved, {900, 480}});  // past the end
  engine.input.AddTouch({0, engine::Touch::Phase::Ended, {900, 480}});
  engine.Tick(0.016f);
  EXPECT_EQ(slider->value, 100);
  EXPECT_EQ(page->presses, 2);
}

TEST_F(UITest, DraggingAListScrollsItInsteadOfPressingTheRow) {
  auto& engine = engine::Engine::Get();
  engine.input.SetWindowSize({540, 960});
  GameObject* view = Widget(canvas_, "Ranking", {0.5f, 0.5f}, {400, 300});  // y 330..630
  auto* scroll = view->AddComponent<engine::ScrollView>();
  scroll->decelerationRate = 0.0f;
  GameObject* list = Widget(view, "Content", {0.5f, 1.0f}, {400, 1000});
  list->GetComponent<engine::UIRect>()->pivot = {0.5f, 1.0f};
  scroll->content = list;
  GameObject* row = Widget(list, "Row", {0.5f, 1.0f}, {400, 100});
  row->GetComponent<engine::UIRect>()->pivot = {0.5f, 1.0f};
  auto* counter = row->AddComponent<Counter>();
  row->AddComponent<engine::Button>()->operation = "Press";
  EXPECT_EQ(scroll->ScrollRange(), 700);

  Tap({270, 380}, {270, 380});  // a tap on the row presses it
  EXPECT_EQ(counter->presses, 1);
  engine.input.AddTouch({0, engine::Touch::Phase::Began, {270, 380}});
  engine.Tick(0.016f);
  engine.input.AddTouch({0, engine::Touch::Phase::Moved, {270, 200}});  // 180 px up the screen
  engine.input.AddTouch({0, engine::Touch::Phase::Ended, {270, 200}});
  engine.Tick(0.016f);
  EXPECT_EQ(list->GetComponent<engine::UIRect>()->anchoredPosition.y, 180);
  EXPECT_EQ(counter->presses, 1);
  scroll->ScrollBy(5000);
  EXPECT_EQ(list->GetComponent<engine::UIRect>()->anchoredPosition.y, 700);
}

TEST_F(UITest, InputFieldTakesTypedTextUpToItsLimit) {
  auto& engine = engine::Engine::Get();
  engine.input.SetWindowSize({540, 960});
  auto* page = engine.CreateObject("Online")->AddComponent<Counter>();
  GameObject* box = Widget(canvas_, "Name", {0.5f, 0.5f}, {300, 60});
  auto* field = box->AddComponent<engine::InputField>();
  field->characterLimit = 5;
  field->operation = "Press";
  field->target = &page->gameObject();
  engine.input.AddText("ab");
  engine.Tick(0.016f);
  EXPECT_EQ(field->text, "");  // not focused yet
  Tap({270, 480}, {270, 480});
  engine.input.AddText("Zo\xC3\xAB!xyz");  // five characters fit, one of them two bytes
  engine.Tick(0.016f);
  EXPECT_EQ(field->text, "Zo\xC3\xAB!x");
  engine.input.Press(engine::Key::Backspace);
  engine.Tick(0.016f);
  engine.input.Press(engine::Key::Backspace);
  engine.Tick(0.016f);
  EXPECT_EQ(field->text, "Zo\xC3\xAB");
  engine.input.Press(engine::Key::Backspace);
  engine.Tick(0.016f);
  EXPECT_EQ(field->text, "Zo");  // the whole two-byte letter goes
  engine.input.Press(engine::Key::Enter);
  engine.Tick(0.016f);
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(page->presses, 1);
}

}  // namespace
