#include <string>

#include "HeroFixture.h"
#include "engine/Application.h"
#include "engine/Template.h"
#include "engine/UI.h"
#include "game/online/ButtonStatus.h"
#include "game/online/MessageFindOpponent.h"
#include "game/track/TerrainController.h"
#include "game/ui/Boxes.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RunMessages.h"
#include "game/ui/RunScreen.h"

namespace {

using engine::GameObject;

class Presses : public engine::Component {
 public:
  int count = 0;
  void Awake() override {
    DefineOperation("Press", [this] { ++count; });
  }
};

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

TEST_F(TouchInputTest, PauseStopsTimeThroughoutARunButNeverInAnOnlineRace) {
  // The window losing focus calls the same pause.
  struct Case {
    StatusGame status;
    bool online;
    bool pauses;
  };
  const Case cases[] = {
      {StatusGame::menu, false, false},       {StatusGame::start, false, false},
      {StatusGame::play, false, true},        {StatusGame::flyScene, false, true},
      {StatusGame::bonusEffect, false, true}, {StatusGame::over, false, false},
      {StatusGame::stop, false, false},       {StatusGame::play, true, false},
      {StatusGame::flyScene, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.status) << (c.online ? " online" : ""));
    engine::time().timeScale = 1.0f;
    Modules::statusGame = c.status;
    Modules::startViewOnline = c.online;
    page_->ButtonPauseGameClick();
    EXPECT_EQ(engine::time().timeScale, c.pauses ? 0.0f : 1.0f);
    EXPECT_EQ(Modules::statusGame, c.status);  // pausing leaves the state alone
  }
  Modules::startViewOnline = false;
}

TEST_F(TouchInputTest, TheBackKeyPausesTheBalloonFlightAndResumesIt) {
  GameObject* box = engine::Engine::Get().CreateObject("MesPauseGame");
  box->AddComponent<MessagePauseGame>();  // no countdown box: resuming is at once
  box->SetActive(false);
  page_->mesPauseGame = box;
  Modules::containMainGame = engine::Engine::Get().CreateObject("ContainMainGame");
  Modules::statusGame = StatusGame::flyScene;
  Frames(1);  // the main screen is up
  engine::input().Press(engine::Key::Back);
  Frames(1);
  EXPECT_EQ(engine::time().timeScale, 0.0f);
  EXPECT_TRUE(box->activeSelf());
  Frames(5);  // held open
  EXPECT_EQ(engine::time().timeScale, 0.0f);
  engine::input().Press(engine::Key::Back);
  Frames(1);
  EXPECT_EQ(engine::time().timeScale, 1.0f);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(Modules::statusGame, StatusGame::flyScene);
}

TEST_F(TouchInputTest, ATapOnAButtonIsNeverHalfOfADoubleTap) {
  auto& engine = engine::Engine::Get();
  // A canvas of 540 x 960 on this 1080 x 1920 screen: a button of 100 reference pixels covers
  // window pixels 440..640 across the middle.
  GameObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* pause = engine.CreateObject("ButtonPause", canvas);
  pause->AddComponent<engine::UIRect>();
  auto* presses = pause->AddComponent<Presses>();
  pause->AddComponent<engine::Button>()->operation = "Press";
  auto tap = [&](float x) {
    Touch(engine::Touch::Phase::Began, x, 960);
    Touch(engine::Touch::Phase::Ended, x, 960);
  };
  tap(540);
  tap(540);
  EXPECT_EQ(presses->count, 2);
  EXPECT_EQ(boards_, 0);
  Frames(15);
  tap(635);  // on the button, then 15 px on beside it
  tap(650);
  EXPECT_EQ(presses->count, 3);
  EXPECT_EQ(boards_, 0);
  Frames(15);
  tap(650);  // both beside it: a double tap
  tap(660);
  EXPECT_EQ(boards_, 1);
}

TEST_F(TouchInputTest, ThePoliceCarWaitsOnTheStreetAtTheResumeHeightUntilTheRunIsUnderWay) {
  auto& engine = engine::Engine::Get();
  GameObject* chain = engine.CreateObject("Track");
  auto* track = chain->AddComponent<TerrainController>();
  chain->SetActive(false);  // holds the segments, moves nothing
  GameObject* segment = engine.CreateObject("Segment");
  segment->transform().localPosition = {0.0f, 0.0f, -20.0f};
  track->listShowTerrain.emplace_back(segment);
  GameObject* holder = engine.CreateObject("ParentCam");
  page_->parentCam = holder;
  page_->policeCar = std::make_shared<const engine::Template>(
      engine::Template::FromJson(nlohmann::json{{"name", "PoliceCar"}}));
  page_->pointPoliceCar = {-4.5f, 0.0f, 10.0f};
  Modules::pointHeroTerrain = 2.0f;  // the last run ended on a roof

  page_->CreateCharacters();
  page_->CreateCharacters();  // a second reset replaces the car
  Frames(1);
  ASSERT_EQ(segment->transform().childCount(), 1);
  GameObject* car = page_->carPolice.get();
  ASSERT_TRUE(car);
  EXPECT_EQ(car->transform().parent(), &segment->transform());  // it rides on the street
  EXPECT_EQ(car->transform().position(), glm::vec3(-4.5f, 2.0f, 10.0f));
  EXPECT_EQ(holder->transform().position(), glm::vec3(0.0f, 2.0f, 0.0f));

  Modules::statusGame = StatusGame::menu;
  page_->StartMainGame();
  Frames(240);  // 4.8 s
  EXPECT_TRUE(car->activeSelf());
  Frames(20);
  EXPECT_FALSE(car->activeSelf());
  Modules::pointHeroTerrain = 0.0f;
}

// The real main screen on a 540 x 960 window, one reference pixel a window pixel.
class RunScreenTapTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    auto& engine = engine::Engine::Get();
    engine.input.SetWindowSize({540.0f, 960.0f});
    Modules::containMainGame = engine.CreateObject("ContainMainGame");
    page_ = engine.CreateObject("Main Camera")->AddComponent<PageMainGame>();
    BuildRunScreen(*page_, Modules::containMainGame.get());
    Frames(1);  // the page starts in the menu
  }
  void Tap(float x, float y) {
    engine::input().AddTouch({0, engine::Touch::Phase::Began, {x, y}});
    Frames(1);
    engine::input().AddTouch({0, engine::Touch::Phase::Ended, {x, y}});
    Frames(1);
  }
  PageMainGame* page_ = nullptr;
};

TEST_F(RunScreenTapTest, OnlyATapOutsideTheSaveMePanelTurnsTheOfferDown) {
  Modules::bonusFirst = 1;  // a decline goes straight to game over
  Modules::statusGame = StatusGame::over;
  GameObject* box = Modules::mesSaveMeBox.get();
  ASSERT_TRUE(box);
  auto* offer = box->GetComponent<MessageSaveMe>();
  boxes::Open(box);
  offer->StartShowMessage();
  Tap(270, 480);  // the countdown ring, in the middle of the panel
  Tap(100, 380);  // the panel's corner
  EXPECT_TRUE(offer->mesShow);
  EXPECT_TRUE(box->activeSelf());
  Tap(270, 60);  // the dimmed screen above the panel
  EXPECT_FALSE(offer->mesShow);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_TRUE(Modules::containAchievement->activeSelf());
}

TEST_F(RunScreenTapTest, ATapOnAnOpenDialogStartsNoRun) {
  for (GameObject* box :
       {page_->mesSetting.get(), page_->getKeysBox.get(), page_->getSkisBox.get()}) {
    ASSERT_TRUE(box);
    SCOPED_TRACE(box->name());
    boxes::Open(box);
    Frames(30);  // opened
    Tap(270, 480);
    Tap(5, 480);  // beside its panel
    EXPECT_EQ(Modules::statusGame, StatusGame::menu);
    box->SetActive(false);
  }
  Tap(270, 480);  // with no dialog the run starts
  EXPECT_NE(Modules::statusGame, StatusGame::menu);
}

TEST_F(RunScreenTapTest, ThePauseButtonIsOffDuringAnOnlineRaceUntilTheRoomIsReset) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "alone");
    Modules::statusGame = StatusGame::menu;
    Modules::startViewOnline = online;
    page_->StartMainGame();
    for (int i = 0; i < 300 && Modules::statusGame != StatusGame::play; ++i) Frames(1);
    ASSERT_EQ(Modules::statusGame, StatusGame::play);
    ButtonStatus* pause = StatusOf(page_->buttonPause);
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->enabledLook(), !online);
    EXPECT_EQ(page_->buttonPause->GetComponent<engine::Button>()->interactable, !online);
  }
  ASSERT_TRUE(Modules::networkManager.get());
  engine::CallOn(*Modules::networkManager.get(), {}, "ResetRoom");
  EXPECT_TRUE(StatusOf(page_->buttonPause)->enabledLook());
  Modules::startViewOnline = false;
}

TEST_F(RunScreenTapTest, TheOnlineTileOpensTheFindBoxSearching) {
  engine::Transform* tile = page_->containUIMenu->transform().Find("ButtonOnline");
  ASSERT_TRUE(tile);
  ASSERT_TRUE(tile->gameObject().GetComponent<engine::Button>()->Click());
  Frames(60);  // the room service of this build never answers
  GameObject* box = page_->findOpponentsBox.get();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->activeSelf());
  auto* find = box->GetComponent<MessageFindOpponent>();
  EXPECT_TRUE(find->iconLoading->activeSelf());
  EXPECT_FALSE(find->numLoading->activeSelf());
  EXPECT_FALSE(page_->CheckNoMessageShow()) << "the back key leaves an open box alone";
}

}  // namespace
