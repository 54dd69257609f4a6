// Boosters of a run: the timer panels of the power-ups, the booster buttons and the free-reward
// dialogs of the menu.
#include <set>
#include <string>
#include <vector>

#include "HeroFixture.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/core/GameContent.h"
#include "game/core/SaveLoadData.h"
#include "game/track/ButtonItemBuy.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/ItemBoosters.h"
#include "game/ui/PageMainGame.h"

namespace {

using engine::GameObject;

constexpr int kSecond = 50;  // physics steps

// A hero in play and the run screen's power-up widgets.
class BoosterTest : public HeroTest {
 protected:
  // The base set-up comes first, and the hero exists before the panels are built. Reset() runs
  // this again, so everything a case relies on has to be made here.
  void SetUp() override {
    HeroTest::SetUp();
    RegisterGameComponents();
    FlatGround();
    MakeHero();
    Modules::mainCharacter = &hero_->gameObject();
    canvas_ = engine::Engine::Get().CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
    widgets_ = BuildItemPanels(canvas_);
  }

  // Null if the child or its text is missing. The tests read through the result directly, so a
  // renamed label shows up as a crash and not as a failed check.
  static engine::Text* LabelOf(GameObject* parent, const char* name) {
    GameObject* child = Modules::GetChildObject(parent, name);
    return child ? child->GetComponent<engine::Text>() : nullptr;
  }
  static engine::UIRect* RectOf(const engine::Component* c) {
    return c->gameObject().GetComponent<engine::UIRect>();
  }
  static float Bar(const PanelShowUseItem* panel) { return panel->imgProgressBar->fillAmount; }
  // The slot numbers in the order in which PanelsShowItem() lists the panels.
  std::vector<int> Slots() const {
    std::vector<int> slots;
    for (PanelShowUseItem* panel : PanelsShowItem()) slots.push_back(panel->numberSlot);
    return slots;
  }
  // Gives the next case of a loop a fresh world within one test. Pointers to panels, dialogs or
  // the hero taken before it must be fetched again.
  void Reset() {
    TearDown();
    SetUp();
  }

  GameObject* canvas_ = nullptr;
  ItemWidgets widgets_;
};

// Even slots stand at the left edge and odd ones at the right, two to a row. While score boosters
// are held only the odd ones are given out, which leaves the left column free.
TEST_F(BoosterTest, PanelsFillBothColumnsOrOnlyTheRightWhileBoostersAreHeld) {
  const TypeItems kinds[] = {TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint,
                             TypeItems::hoverboard};
  for (const bool boosters : {false, true}) {
    SCOPED_TRACE(boosters ? "boosters held" : "no boosters");
    Modules::totalScoreBooster = boosters ? 1 : 0;
    for (TypeItems kind : kinds) SetPanelShowItem(kind, nullptr);
    EXPECT_EQ(Slots(), boosters ? (std::vector<int>{1, 3, 5, 7}) : (std::vector<int>{0, 1, 2, 3}));
    for (PanelShowUseItem* panel : PanelsShowItem()) {
      const engine::UIRect* rect = RectOf(panel);
      EXPECT_EQ(rect->anchorMin.x, panel->numberSlot % 2 == 0 ? 0.0f : 1.0f);  // the edge
      // The row is the slot number halved without remainder, at 60 units each: slot 5 is in row 2,
      // at a height of 120.
      EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 60.0f * static_cast<float>(panel->numberSlot / 2));
      EXPECT_FLOAT_EQ(Bar(panel), 1.0f);
    }
    // Only the hoverboard's panel shows a number: the boards left after this one.
    EXPECT_EQ(LabelOf(&FindPanelShowItem(TypeItems::hoverboard)->gameObject(), "Number")->text,
              "4");
    // The other power-ups have the same label but leave it empty.
    EXPECT_EQ(LabelOf(&FindPanelShowItem(TypeItems::magnet)->gameObject(), "Number")->text, "");
    Reset();
  }
}

TEST_F(BoosterTest, PanelDurationsComeFromTheUpgradeLevel) {
  struct Case {
    TypeItems kind;
    int* level;
    int value;
    int min, max;  // seconds
  };
  // The numbers rise by three seconds per level: magnet, sneaker and jetpack fit 5 + 3 * level to
  // 10 + 3 * level, so level 4 gives 17 to 22. The hoverboard fits 10 + 3 * level to 12 + 3 *
  // level, so level 10 gives 40 to 42.
  const Case cases[] = {{TypeItems::magnet, &Modules::levelUpgradeMagnet, 4, 17, 22},
                        {TypeItems::sneaker, &Modules::levelUpgradePower, 0, 5, 10},
                        {TypeItems::jetpack, &Modules::levelUpgradeRocket, 10, 35, 40},
                        {TypeItems::hoverboard, &Modules::levelUpgradeSkis, 0, 10, 12},
                        {TypeItems::hoverboard, &Modules::levelUpgradeSkis, 10, 40, 42}};
  for (const Case& c : cases) {
    // Kind and level together, because the hoverboard appears twice and its kind alone would not
    // tell which case failed.
    SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.value);
    *c.level = c.value;
    SetPanelShowItem(c.kind, nullptr);
    PanelShowUseItem* panel = FindPanelShowItem(c.kind);
    std::set<int> seconds;
    // The duration is drawn at random, and both ends of the range must turn up for the check
    // below. With six equally likely values, 60 draws miss a given end about once in 56000 runs.
    for (int i = 0; i < 60; ++i) {
      // Taken again: the same panel starts over with a fresh draw.
      SetPanelShowItem(c.kind, nullptr);
      ASSERT_EQ(FindPanelShowItem(c.kind), panel);
      EXPECT_EQ(panel->runTimeCool, 0);
      // totalTime counts physics steps, and a draw is a whole number of seconds, so it divides by
      // 50.
      EXPECT_EQ(panel->totalTime % kSecond, 0);
      seconds.insert(panel->totalTime / kSecond);
    }
    // The set is sorted, so its first and last elements are the shortest and the longest time
    // drawn.
    EXPECT_EQ(*seconds.begin(), c.min);
    EXPECT_EQ(*seconds.rbegin(), c.max);
    // Sixty repeats have left one panel, not a stack of them.
    EXPECT_EQ(PanelsShowItem().size(), 1u);
    Reset();
  }
}

// An empty bar does not end the power-up at once: the panel closes first, and the hero's flag
// falls when it is done.
TEST_F(BoosterTest, BarRunningOutEndsItsPowerUp) {
  struct Case {
    TypeItems kind;
    bool* flag;
  };
  const Case cases[] = {{TypeItems::sneaker, &Modules::usePower},
                        {TypeItems::magnet, &Modules::useMagnet},
                        {TypeItems::xpoint, &Modules::useXPoint},
                        {TypeItems::hoverboard, &Modules::useSkis}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Equal bounds take the chance out of the duration: each power-up lasts one second, 50 steps.
    Modules::timeUsePower = Modules::timeUseMagnet = Modules::timeUseXPoint = {1.0f, 1.0f};
    Modules::timeUseSkis = {1.0f, 1.0f};
    // The hoverboard is started by its own method, the others through the item function; from here
    // on the checks are the same.
    c.kind == TypeItems::hoverboard ? hero_->UseSkis()
                                    : hero_->RunFunctionItem(c.kind, 0.0f, false);
    PanelShowUseItem* panel = FindPanelShowItem(c.kind);
    ASSERT_NE(panel, nullptr);
    Frames(kSecond / 2);
    // After 25 of 50 steps the bar is half full. The tolerance of 0.03 is one and a half steps.
    EXPECT_NEAR(Bar(panel), 0.5f, 0.03f);
    // With these 26 steps the total is 51, one past the end, so the bar is empty and closing has
    // begun.
    Frames(kSecond / 2 + 1);
    EXPECT_EQ(Bar(panel), 0.0f);
    EXPECT_TRUE(*c.flag);  // still closing
    // Long enough for the closing movement to finish.
    Frames(16);
    EXPECT_FALSE(*c.flag);
    EXPECT_EQ(FindPanelShowItem(c.kind), nullptr);
    EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runNormal);
    // This matters for the xpoint case: the points factor has to be back at 1.
    EXPECT_EQ(Modules::xPointPlayer, 1);
    Reset();
  }
}

// A closed panel waits hidden for the next power-up and comes back as a new one: a full bar
// that runs down, and no second copy under the holder. A handle kept of the old one reads null.
TEST_F(BoosterTest, AClosedPanelComesBackAsNewForTheNextPowerUp) {
  Modules::timeUseMagnet = {1.0f, 1.0f};
  hero_->RunFunctionItem(TypeItems::magnet, 0.0f, false);
  PanelShowUseItem* first = FindPanelShowItem(TypeItems::magnet);
  ASSERT_NE(first, nullptr);
  engine::Weak<PanelShowUseItem> old(first);
  // 50 steps use up the second, and the other 20 cover the closing.
  Frames(kSecond + 20);
  ASSERT_EQ(FindPanelShowItem(TypeItems::magnet), nullptr);
  // The weak handle reads null although the panel object is kept for reuse, so code holding one
  // cannot mistake the next power-up's panel for its own.
  EXPECT_FALSE(old);
  // Counted after the closing, so the hidden panel is included; the number must not grow when it
  // returns.
  const int children = Modules::containMesItems->transform().childCount();

  hero_->RunFunctionItem(TypeItems::magnet, 0.0f, false);
  PanelShowUseItem* again = FindPanelShowItem(TypeItems::magnet);
  ASSERT_NE(again, nullptr);
  // The plain pointer is the same, which shows that the object was used again rather than made
  // anew.
  EXPECT_EQ(again, first);
  EXPECT_EQ(Modules::containMesItems->transform().childCount(), children);
  EXPECT_EQ(Bar(again), 1.0f);
  Frames(kSecond / 2);
  EXPECT_NEAR(Bar(again), 0.5f, 0.03f);
  EXPECT_TRUE(Modules::useMagnet);
}

TEST_F(BoosterTest, ClosingPanelLetsThoseAboveItInItsColumnDrop) {
  // The order of the calls sets the places: sneaker, xpoint and jetpack get 0, 2 and 4 in the left
  // column, magnet and hoverboard 1 and 3 in the right one.
  for (TypeItems kind : {TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint,
                         TypeItems::hoverboard, TypeItems::jetpack})
    SetPanelShowItem(kind, nullptr);
  ASSERT_EQ(Slots(), (std::vector<int>{0, 1, 2, 3, 4}));
  FindPanelShowItem(TypeItems::sneaker)->RemovePanel(false);
  Frames(30);
  EXPECT_EQ(FindPanelShowItem(TypeItems::sneaker), nullptr);
  // A drop is two slot numbers, one row in the same column: xpoint goes from 2 to 0 and jetpack
  // from 4 to 2. The right column stays as it was.
  EXPECT_EQ(FindPanelShowItem(TypeItems::xpoint)->numberSlot, 0);
  EXPECT_EQ(FindPanelShowItem(TypeItems::jetpack)->numberSlot, 2);
  EXPECT_EQ(FindPanelShowItem(TypeItems::magnet)->numberSlot, 1);
  EXPECT_EQ(FindPanelShowItem(TypeItems::hoverboard)->numberSlot, 3);
  EXPECT_FLOAT_EQ(RectOf(FindPanelShowItem(TypeItems::xpoint))->anchoredPosition.y, 0.0f);
  // Slot 2 halved is row 1, so 60; slot 3 is in the same row on the other side.
  EXPECT_FLOAT_EQ(RectOf(FindPanelShowItem(TypeItems::jetpack))->anchoredPosition.y, 60.0f);
  EXPECT_FLOAT_EQ(RectOf(FindPanelShowItem(TypeItems::hoverboard))->anchoredPosition.y, 60.0f);
  // The next panel takes the free place.
  SetPanelShowItem(TypeItems::hoverbike, nullptr);
  // Slots 0 to 3 are taken after the drop, so the lowest free one is 4, which the jetpack has
  // left.
  EXPECT_EQ(FindPanelShowItem(TypeItems::hoverbike)->numberSlot, 4);
}

// The timers of the jetpack and the hoverbike count in each of these states, even in a pause. The
// magnet's stands still in a pause and while one of the three flight flags is set.
TEST_F(BoosterTest, FlightTimersRunOnWhileTheOthersPause) {
  struct Case {
    const char* name;
    bool* flight;
    StatusGame status;
    bool othersRun;
  };
  // A null flag means that no flight is going on; the status alone decides in those two cases.
  const Case cases[] = {{"running", nullptr, StatusGame::play, true},
                        {"jetpack", &Modules::useRocket, StatusGame::play, false},
                        {"trampoline", &Modules::useJumper, StatusGame::play, false},
                        {"hoverbike", &Modules::useCable, StatusGame::play, false},
                        {"paused", nullptr, StatusGame::pause, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPanelShowItem(TypeItems::magnet, nullptr);
    SetPanelShowItem(TypeItems::jetpack, nullptr);
    SetPanelShowItem(TypeItems::hoverbike, nullptr);
    if (c.flight) *c.flight = true;
    Modules::statusGame = c.status;
    Frames(10);
    // runTimeCool goes up by one per step, so ten frames give 10, or 0 for a timer that was held.
    EXPECT_EQ(FindPanelShowItem(TypeItems::magnet)->runTimeCool, c.othersRun ? 10 : 0);
    EXPECT_EQ(FindPanelShowItem(TypeItems::jetpack)->runTimeCool, 10);
    EXPECT_EQ(FindPanelShowItem(TypeItems::hoverbike)->runTimeCool, 10);
    Reset();
  }
  // A crash takes every panel away without ending its power-up.
  hero_->RunFunctionItem(TypeItems::magnet, 0.0f, false);
  Modules::statusGame = StatusGame::over;
  Frames(1);
  EXPECT_TRUE(PanelsShowItem().empty());
  // These frames would be enough for a normal closing to switch the magnet off. The flag is still
  // set afterwards, so the crash has not taken that path.
  Frames(20);
  EXPECT_TRUE(Modules::useMagnet);
}

TEST_F(BoosterTest, PowerUpTakenAgainWhileItsPanelClosesGoesOn) {
  Modules::timeUseMagnet = {1.0f, 1.0f};
  hero_->RunFunctionItem(TypeItems::magnet, 0.0f, false);
  PanelShowUseItem* panel = FindPanelShowItem(TypeItems::magnet);
  // 50 steps to run out and five more, which is in the middle of the closing.
  Frames(kSecond + 5);
  ASSERT_TRUE(panel->closing());
  hero_->RunFunctionItem(TypeItems::magnet, 0.0f, false);
  // Taking the magnet again calls the closing off on the same panel.
  EXPECT_FALSE(panel->closing());
  // Longer than a closing takes, so one that was still under way would have cleared the flag by
  // now.
  Frames(30);
  EXPECT_TRUE(Modules::useMagnet);
  EXPECT_EQ(FindPanelShowItem(TypeItems::magnet), panel);
  // That makes 80 steps since the second take: 50 for the new second and 30 for the closing.
  Frames(kSecond);
  EXPECT_FALSE(Modules::useMagnet);
}

TEST_F(BoosterTest, BoosterButtonsSpendAndSaveTheirCounts) {
  Modules::totalHeadStart = 1;
  Modules::totalScoreBooster = 2;
  // The counts have to be set before this call, as the buttons and their labels are made from
  // them.
  CreateButtonItemBuys(widgets_.panelShowBuyItems);
  GameObject* holder = Modules::containButtonBuy.get();
  ASSERT_EQ(holder->transform().childCount(), 2);
  GameObject* headStart = &holder->transform().GetChild(0)->gameObject();
  GameObject* booster = &holder->transform().GetChild(1)->gameObject();
  ASSERT_EQ(headStart->GetComponent<ButtonItemBuy>()->codeItem, "headStart");
  ASSERT_EQ(booster->GetComponent<ButtonItemBuy>()->codeItem, "scoreBooster");
  EXPECT_EQ(LabelOf(headStart, "Number")->text, "1");
  EXPECT_EQ(LabelOf(booster, "Number")->text, "2");
  // The height of the lowest button. The second stands 120 units above it and is expected here
  // once the first is gone.
  const float foot = RectOf(headStart->GetComponent<ButtonItemBuy>())->anchoredPosition.y;
  EXPECT_FLOAT_EQ(RectOf(booster->GetComponent<ButtonItemBuy>())->anchoredPosition.y,
                  foot + 120.0f);

  // The head start starts locked: a tap does nothing.
  GameObject* lock = Modules::GetChildObject(headStart, "IconLock");
  EXPECT_TRUE(lock->GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(Modules::allowUseHoverbike);
  // The button itself accepts the click; it is the locked state that keeps the count and the hero
  // unchanged.
  ASSERT_TRUE(headStart->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Modules::totalHeadStart, 1);
  EXPECT_FALSE(Modules::useCable);

  // Unlocked, it puts the hero on the hoverbike and, spent, closes; the booster drops into
  // its place.
  Modules::SetAllowHoverbike(true);
  EXPECT_FALSE(lock->GetComponent<engine::Image>()->enabled());
  // The hero is moved to x = 5 before the tap, and the lane remembered for after the ride must
  // then be 1.
  hero_->transform().setPosition({5.0f, hero_->transform().position().y, 0.0f});
  headStart->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Modules::totalHeadStart, 0);
  // The new count is saved with the tap, not at the end of the run.
  EXPECT_EQ(SaveLoadData::LoadData("SaveHeadStart", true), "0");
  EXPECT_EQ(LabelOf(headStart, "Number")->text, "0");
  EXPECT_TRUE(Modules::useCable);
  EXPECT_EQ(hero_->numberLaneOld, 1);
  EXPECT_NE(FindPanelShowItem(TypeItems::hoverbike), nullptr);
  // Time for the spent button to close and for the other one to come down.
  Frames(30);
  EXPECT_FALSE(headStart->activeSelf());
  EXPECT_FLOAT_EQ(RectOf(booster->GetComponent<ButtonItemBuy>())->anchoredPosition.y, foot);

  // The score booster: one more point for the run each tap.
  booster->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Modules::totalScoreBooster, 1);
  EXPECT_EQ(SaveLoadData::LoadData("SaveScoreBooster", true), "1");
  EXPECT_EQ(Modules::xPointPlayer, 2);
  // One booster is left, so this button stays, unlike the spent head start.
  EXPECT_TRUE(booster->activeSelf());
  Modules::statusGame = StatusGame::pause;
  booster->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Modules::totalScoreBooster, 1);
  // Play is resumed before the guide is switched on, so the last refusal can only come from the
  // guide.
  Modules::statusGame = StatusGame::play;
  Modules::gameGuide = "YES";
  booster->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Modules::totalScoreBooster, 1);
}

// A booster won in play makes the buttons again from the counts now held: one button per
// booster, the old ones shown again rather than copied, and none left over.
TEST_F(BoosterTest, BoosterWonInPlayMakesTheButtonsAgain) {
  auto* page = engine::Engine::Get().CreateObject("Main Camera")->AddComponent<PageMainGame>();
  // The page has no buttons of its own in this test, so its hook is tied to the fixture's panel.
  // The same hook is called below to make the first button.
  page->onCreateButtonItemBuys = [this] { CreateButtonItemBuys(widgets_.panelShowBuyItems); };
  GameObject* holder = Modules::containButtonBuy.get();
  // Lists the codes of the visible buttons in child order. Hidden ones and those about to be
  // destroyed are passed over, as they may still hang under the holder.
  const auto shown = [holder] {
    std::vector<std::string> codes;
    for (engine::Transform* child : holder->transform().children()) {
      const GameObject& button = child->gameObject();
      if (button.activeSelf() && !button.destroyRequested())
        codes.push_back(button.GetComponent<ButtonItemBuy>()->codeItem);
    }
    return codes;
  };
  Frames(2);  // the page's start resets the run
  Modules::totalScoreBooster = 1;
  page->onCreateButtonItemBuys();
  Frames(2);
  ASSERT_EQ(shown(), std::vector<std::string>{"scoreBooster"});

  // Two rewards in the same frame each cause the buttons to be made again, so the second pass
  // meets what the first has just left behind.
  Modules::BonusMissionsChallenge(3, "", 2, {});
  Modules::BonusMissionsChallenge(4, "", 1, {});
  Frames(2);
  // The head start comes first although its button is the newer one: the order is fixed and does
  // not depend on when a booster was won.
  EXPECT_EQ(shown(), (std::vector<std::string>{"headStart", "scoreBooster"}));
  // Hidden children count here too, so this also rules out leftovers that shown() would skip.
  EXPECT_EQ(holder->transform().childCount(), 2);
  GameObject* booster = &holder->transform().GetChild(1)->gameObject();
  // One booster was held and one was won, so the reused button has to show the new total.
  EXPECT_EQ(LabelOf(booster, "Number")->text, "2");
  EXPECT_FLOAT_EQ(
      RectOf(booster->GetComponent<ButtonItemBuy>())->anchoredPosition.y,
      RectOf(holder->transform().GetChild(0)->gameObject().GetComponent<ButtonItemBuy>())
              ->anchoredPosition.y +
          120.0f);
}

TEST_F(BoosterTest, HeadStartDuringTheGuideCountsOnlyAtItsStep) {
  // The guide is built from bare objects whose children carry the names that are looked up in this
  // test.
  GameObject* guide = engine::Engine::Get().CreateObject("Guide");
  engine::Engine::Get().CreateObject("TextGuide", guide)->AddComponent<engine::Text>();
  engine::Engine::Get().CreateObject("IconItemBuy", guide)->AddComponent<engine::Image>();
  GameObject* challenge = engine::Engine::Get().CreateObject("Challenge");
  // Hidden at first, so that its showing later is the work of the guide's end.
  challenge->SetActive(false);
  Modules::panelGameGuide = guide;
  Modules::panelChallenge = challenge;
  Modules::dataChallengeUse = "c;1;AB;1;1,2";
  Modules::gameGuide = "YES";
  Modules::stepGuide = 4;
  Modules::totalHeadStart = 2;
  CreateButtonItemBuys(widgets_.panelShowBuyItems);
  // Unlocked on purpose: the wrong step must then be what holds the first tap back.
  Modules::SetAllowHoverbike(true);
  auto* button = Modules::containButtonBuy->transform()
                     .GetChild(0)
                     ->gameObject()
                     .GetComponent<ButtonItemBuy>();
  // At step 4 the tap spends nothing and does not move the guide on.
  button->ClickButton();
  EXPECT_EQ(Modules::totalHeadStart, 2);
  EXPECT_EQ(Modules::stepGuide, 4);

  Modules::stepGuide = 5;
  button->ClickButton();
  EXPECT_EQ(Modules::totalHeadStart, 1);
  EXPECT_EQ(Modules::stepGuide, 6);
  // The accepted tap also finishes the guide, and this is saved at once.
  EXPECT_EQ(Modules::gameGuide, "NO");
  EXPECT_EQ(SaveLoadData::LoadData("SaveGameGuide", true), "NO");
  EXPECT_EQ(LabelOf(guide, "TextGuide")->text, AllLanguages::playBeginMove[0]);
  EXPECT_FALSE(
      Modules::GetChildObject(guide, "IconItemBuy")->GetComponent<engine::Image>()->enabled());
  EXPECT_TRUE(Modules::useCable);
  Frames(kSecond + 2);  // the guide goes after 1 s, the challenge banner shows for 2 s
  EXPECT_FALSE(guide->activeSelf());
  EXPECT_TRUE(challenge->activeSelf());
  Frames(2 * kSecond);
  EXPECT_FALSE(challenge->activeSelf());
}

// A reward can be taken once 15 seconds have passed since the saved stamp, and taking it starts
// the wait again. The second case runs across midnight and New Year, where comparing single fields
// of the time would go wrong.
TEST_F(BoosterTest, RewardDialogWaitsOutItsCooldown) {
  struct Case {
    const char* name;
    bool keys;
    engine::LocalDateTime stamp;
    engine::LocalDateTime ready;  // 15 s later
  };
  const Case cases[] = {
      {"hoverboards", false, {2026, 12, 23, 10, 30, 0}, {2026, 12, 23, 10, 30, 15}},
      {"keys over midnight", true, {2026, 12, 31, 23, 59, 55}, {2027, 1, 1, 0, 0, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two dialogs have different types, and the conditional needs a common one, so both are
    // cast to their base.
    CooldownBox* box = c.keys ? static_cast<CooldownBox*>(widgets_.cooldownKey)
                              : static_cast<CooldownBox*>(widgets_.cooldownSkis);
    engine::GameObject* menuCount = engine::Engine::Get().CreateObject("Count");
    box->textNumMenu = menuCount->AddComponent<engine::Text>();
    int& total = c.keys ? Modules::totalKey : Modules::totalSkis;
    const int before = total;
    // The clock is fixed before the stamp is saved, so the stamp is exactly c.stamp.
    PinClock(c.stamp);
    Modules::SaveNewDateTime(c.keys ? "GetKey" : "GetSkis");
    engine::LocalDateTime early = c.ready;
    // Adding 59 and taking the remainder is one second less: 15 becomes 14. Only a second of 0
    // would turn into 59, and the next line then lowers the minute.
    early.second = (early.second + 59) % 60;  // one second short
    if (early.second == 59) early.minute -= 1;
    PinClock(early);
    box->ShowMessageBox();
    EXPECT_TRUE(box->gameObject().activeSelf());
    EXPECT_EQ(box->textTitle->text,
              c.keys ? AllLanguages::menuGetKeys[0] : AllLanguages::menuGetHoverboard[0]);
    EXPECT_FALSE(box->allowClick);
    EXPECT_EQ(box->textStatus->text, AllLanguages::menuPleaseWait[0]);
    // 14 of the 15 seconds have gone by, so the bar stands at about 0.933.
    EXPECT_NEAR(box->runProgress->fillAmount, 14.0f / 15.0f, 1e-5f);
    // A click before the time is up must leave the total alone.
    box->ButtonViewAdsClick();
    EXPECT_EQ(total, before);

    PinClock(c.ready);
    // The fixed clock does not move with the frames. They only let the open dialog reach its next
    // check, where it reads the new time.
    Frames(kSecond + 2);  // the dialog looks again every second
    EXPECT_TRUE(box->allowClick);
    EXPECT_EQ(box->textStatus->text, AllLanguages::menuClickView[0]);
    EXPECT_EQ(box->runProgress->fillAmount, 1.0f);
    box->ButtonViewAdsClick();
    EXPECT_EQ(Modules::itemBonusViewAds, c.keys ? "Key" : "Skis");
    EXPECT_GE(total, before + 1);
    // Keys come one at a time, while hoverboards come as one or two, hence a range instead of a
    // single value.
    EXPECT_LE(total, before + (c.keys ? 1 : 2));
    EXPECT_EQ(SaveLoadData::LoadData(c.keys ? "SaveKey" : "SaveSkis", true), std::to_string(total));
    EXPECT_EQ(box->textNumMenu->text, std::to_string(total));
    // The stamp now holds the time of this reward, which is why the button is locked again on the
    // next line.
    EXPECT_EQ(Modules::LoadOldDateTime(c.keys ? "GetKey" : "GetSkis"), c.ready);
    EXPECT_FALSE(box->allowClick);  // the wait starts over
    box->ButtonCloseClick();
    Frames(20);
    EXPECT_FALSE(box->gameObject().activeSelf());
    Reset();
  }
}

// A stamp that lies in the future would otherwise block the reward until the clock had caught up,
// here for an hour and a half.
TEST_F(BoosterTest, ClockSetBackBehindTheLastRewardRestartsTheWait) {
  CooldownBox* box = widgets_.cooldownSkis;
  PinClock({2026, 12, 23, 10, 30, 0});
  Modules::SaveNewDateTime("GetSkis");
  PinClock({2026, 12, 23, 9, 0, 0});
  box->ShowMessageBox();
  EXPECT_FALSE(box->allowClick);
  // Opening the dialog replaced the stamp by the present time.
  EXPECT_EQ(Modules::LoadOldDateTime("GetSkis"), (engine::LocalDateTime{2026, 12, 23, 9, 0, 0}));
  Frames(20);
  // The dialog was not closed by the test: in this case it goes away by itself, and without a
  // reward.
  EXPECT_FALSE(box->gameObject().activeSelf());
  EXPECT_EQ(Modules::totalSkis, 5);
  // The wait counts from the renewed stamp.
  PinClock({2026, 12, 23, 9, 0, 15});
  // 15 seconds after the renewed stamp the reward is ready. Measured against the old one, 10:30,
  // it would still be far off.
  box->ShowMessageBox();
  EXPECT_TRUE(box->allowClick);
  // A reward never lifts the hoverboards above their cap.
  Modules::totalSkis = 9999;
  // The click is allowed at this point, so the unchanged total comes from the cap of 9999 and not
  // from the wait.
  box->ButtonViewAdsClick();
  EXPECT_EQ(Modules::totalSkis, 9999);
}

}  // namespace
