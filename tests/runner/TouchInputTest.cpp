#include <string>

#include "HeroFixture.h"
#include "engine/Application.h"
#include "game/ui/PageMainGame.h"

namespace {

// The main screen on a 1080 x 1920 phone, driving a real hero.
class TouchInputTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    FlatGround();
    MakeHero();
    Modules::mainCharacter = &hero_->gameObject();
    hero_->DefineOperation("UseSkis", [this] { ++boards_; });
    engine::input().SetWindowSize({1080.0f, 1920.0f});
    page_ = engine::Engine::Get().CreateObject("Main Camera")->AddComponent<PageMainGame>();
    Frames(1);  // the page starts in the menu
    Modules::statusGame = StatusGame::play;
  }

  // Screen pixels, y down, as the window reports them.
  void Touch(engine::Touch::Phase phase, float x, float y) {
    engine::input().AddTouch({0, phase, {x, y}});
    Frames(1);
  }
  void Drag(float dx, float dy) {
    Touch(engine::Touch::Phase::Began, 500, 1000);
    Touch(engine::Touch::Phase::Moved, 500 + dx, 1000 + dy);
    Touch(engine::Touch::Phase::Ended, 500 + dx, 1000 + dy);
  }

  PageMainGame* page_ = nullptr;
  int boards_ = 0;
};

TEST_F(TouchInputTest, SwipesNeedTheScaledThresholdAndEachTouchMakesOne) {
  // Sensitivity 60 takes 2 off the threshold of 50: 48 reference units, 108 px across and
  // 115.2 px up on this screen.
  EXPECT_FLOAT_EQ(page_->minSwipeDistX, 48.0f);
  struct Case {
    float dx, dy;
    int lane;  // lane after the lane change, if any
    bool jumped;
  };
  for (const Case& c : {Case{-107, 0, 0, false}, Case{-109, 0, -1, false}, Case{0, -115, 0, false},
                        Case{0, -116, 0, true}, Case{-120, -120, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    Drag(c.dx, c.dy);
    EXPECT_EQ(JumpPeak(60) > 1.0f, c.jumped);
    Frames(30);
    EXPECT_EQ(hero_->numberLaneOld, c.lane);
    hero_->ReStart();
    Frames(30);
  }

  // Dragging on past the first swipe, even the other way, does nothing more.
  Touch(engine::Touch::Phase::Began, 500, 1000);
  Touch(engine::Touch::Phase::Moved, 700, 1000);
  Touch(engine::Touch::Phase::Moved, 200, 1000);
  Touch(engine::Touch::Phase::Ended, 200, 1000);
  Frames(60);
  EXPECT_EQ(hero_->numberLaneOld, 1);
}

TEST_F(TouchInputTest, DoubleTapCallsTheBoardOnlyWhenCloseInPlaceAndTime) {
  Touch(engine::Touch::Phase::Began, 500, 1000);
  Touch(engine::Touch::Phase::Ended, 500, 1000);
  Touch(engine::Touch::Phase::Began, 520, 1000);  // 20 px: within 22.5
  EXPECT_EQ(boards_, 1);
  EXPECT_EQ(page_->oldTap, glm::vec2(-1000.0f, -1000.0f));
  Touch(engine::Touch::Phase::Ended, 520, 1000);

  Touch(engine::Touch::Phase::Began, 500, 1000);
  Touch(engine::Touch::Phase::Ended, 500, 1000);
  Touch(engine::Touch::Phase::Began, 530, 1000);  // too far
  Touch(engine::Touch::Phase::Ended, 530, 1000);
  Frames(15);  // 0.3 s: the last tap has expired
  Touch(engine::Touch::Phase::Began, 530, 1000);
  EXPECT_EQ(boards_, 1);
}

TEST_F(TouchInputTest, KeysSwipeAndSpaceCallsTheBoard) {
  engine::input().Press(engine::Key::Right);
  Frames(30);
  EXPECT_EQ(hero_->numberLaneOld, 1);
  engine::input().Press(engine::Key::Space);
  Frames(1);
  EXPECT_EQ(boards_, 1);
}

TEST_F(TouchInputTest, InTheMenuTouchesDoNotSwipeAndKeysStartTheRun) {
  Modules::statusGame = StatusGame::menu;
  Drag(300, 0);
  Frames(30);
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  EXPECT_EQ(hero_->numberLaneOld, 0);
  engine::input().Press(engine::Key::Up);
  Frames(1);
  EXPECT_EQ(Modules::statusGame, StatusGame::start);  // the start animation runs first
  Frames(40);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(hero_->numberLaneOld, 0);
}

TEST_F(TouchInputTest, PauseStopsTimeOnlyDuringPlayAndOnlyOnce) {
  // The window losing focus calls the same pause.
  Modules::statusGame = StatusGame::start;
  page_->ButtonPauseGameClick();
  EXPECT_EQ(engine::time().timeScale, 1.0f);
  Modules::statusGame = StatusGame::play;
  page_->ButtonPauseGameClick();
  EXPECT_EQ(engine::time().timeScale, 0.0f);
  Modules::startViewOnline = true;  // an online race never pauses
  engine::time().timeScale = 1.0f;
  page_->ButtonPauseGameClick();
  EXPECT_EQ(engine::time().timeScale, 1.0f);
}

}  // namespace
