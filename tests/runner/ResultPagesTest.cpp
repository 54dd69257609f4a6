/*
 * Drives the pages shown after a run (mystery boxes, high score, ranking, shop) by tapping,
 * pressing keys and advancing the engine clock, then reads back labels, counters and which holder
 * is active. Pages find one another through the static fields of Modules, so a test sets the
 * counters and the follow-up page name first, then shows a page with StartPage. Leaving a page
 * hides its holder and shows that of the next one. Most behaviour is timed, so the checks depend
 * on how much simulated time has passed since the last tap.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"
#include "game/track/TerrainController.h"
#include "game/ui/PageAchievement.h"
#include "game/ui/ResultPages.h"
#include "game/ui/RunScreen.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/ShopPage.h"
#include "support/TestWorld.h"

namespace {

// SetUp gives the tests bare pages with just the labels it wires. Tests that need more attach
// further labels or load the real content themselves.
class ResultPagesTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    ranking_ = Page<PageAchievement>("ContainAchievement", Modules::containAchievement);
    shop_ = Page<PageShopItems>("ContainShopItem", Modules::containShopItem);
    boxes_ = Page<PageOpenMysteryBox>("ContainOpenBox", Modules::containOpenBox);
    boxes_->textBox = Label(boxes_);
    boxes_->textTitleItem = Label(boxes_);
    boxes_->textStatus = Label(boxes_);
    best_ = Page<PageHighScore>("ContainHighScore", Modules::containHighScore);
    best_->textHighScore = Label(best_);
    // The high score reaches its label through a count-up, so the label needs this component
    // beside its text, and tests must let time pass before they read the final number.
    best_->textHighScore->gameObject().AddComponent<EffectUpScore>();
  }

  // Builds a holder with a page object beneath it and publishes the holder in the given Modules
  // field, through which StartPage and the other pages reach it. The holder is switched off before
  // the page component is added, so a page counts as hidden until a test shows it.
  template <class P>
  P* Page(const char* name, SceneObject& published) {
    auto& engine = engine::Engine::Get();
    engine::GameObject* holder = engine.CreateObject(name);
    holder->SetActive(false);
    published = holder;
    return engine.CreateObject("MainCamera", holder)->AddComponent<P>();
  }

  engine::Text* Label(engine::Component* page) {
    return engine::Engine::Get()
        .CreateObject("Label", &page->gameObject())
        ->AddComponent<engine::Text>();
  }

  // Advances the engine in fixed steps of 0.02 s. The added 0.5 rounds to the nearest step count,
  // so a quotient just under a whole number does not lose a step: 1.1 s gives 55 ticks.
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
      engine::Engine::Get().Tick(0.02f);
  }

  // Looks at the holder's own flag, which is what the pages switch when they hand over to one
  // another.
  static bool Shown(const SceneObject& holder) { return holder.get()->activeSelf(); }

  PageAchievement* ranking_ = nullptr;
  PageShopItems* shop_ = nullptr;
  PageOpenMysteryBox* boxes_ = nullptr;
  PageHighScore* best_ = nullptr;
};

TEST_F(ResultPagesTest, ThreeBoxesOpenOneByOneThenTheRankingPage) {
  Modules::totalMysteryBox = 3;
  Modules::nextPageOpenBox = "ShowAchievement";
  StartPage(Modules::containOpenBox.get());
  // The label counts the box on screen as well. Each round needs two taps, one to open and one to
  // go on; the second leads to the next box while some are left, and after the third box to the
  // page named in nextPageOpenBox.
  for (const char* left : {"3", "2", "1"}) {
    EXPECT_EQ(boxes_->textBox->text, left);
    EXPECT_EQ(boxes_->textStatus->text, "Tap to open!");
    boxes_->TapScene();
    // Must exceed the one second during which taps are ignored, or the second tap of the round
    // would be lost.
    Seconds(1.1f);
    EXPECT_TRUE(boxes_->openDone);
    EXPECT_EQ(boxes_->textStatus->text, "Tap to continue");
    EXPECT_TRUE(Shown(Modules::containOpenBox));
    boxes_->TapScene();
  }
  EXPECT_EQ(Modules::totalMysteryBox, 0);
  EXPECT_FALSE(Shown(Modules::containOpenBox));
  EXPECT_TRUE(Shown(Modules::containAchievement));
}

TEST_F(ResultPagesTest, BoxCounterChangesOnlyWhenTheNextBoxIsShown) {
  Modules::totalMysteryBox = 2;
  Modules::nextPageOpenBox = "ShowAchievement";
  StartPage(Modules::containOpenBox.get());
  boxes_->TapScene();
  Seconds(1.1f);
  ASSERT_TRUE(boxes_->openDone);
  // Opening takes the box off the counter at once, while the label is refreshed by the tap that
  // brings up the next box. The two therefore differ by one in between.
  EXPECT_EQ(Modules::totalMysteryBox, 1);
  EXPECT_EQ(boxes_->textBox->text, "2");  // the box just opened is still the one counted
  boxes_->TapScene();
  EXPECT_EQ(boxes_->textBox->text, "1");
}

TEST_F(ResultPagesTest, BoxBoughtInTheShopReturnsToTheShop) {
  // With no boxes won the page still offers one to open, and opening it must leave the counter at
  // 0 rather than take it to -1.
  Modules::totalMysteryBox = 0;
  Modules::nextPageOpenBox = "ShopItems";
  StartPage(Modules::containOpenBox.get());
  EXPECT_EQ(boxes_->textBox->text, "1");  // the bought box, not counted among those won
  boxes_->TapScene();
  Seconds(1.1f);
  EXPECT_EQ(Modules::totalMysteryBox, 0);
  // The back key acts as a tap.
  engine::input().Press(engine::Key::Back);
  // The key press is read during a tick, so one step is needed before the page reacts.
  Seconds(0.02f);
  EXPECT_TRUE(Shown(Modules::containShopItem));
  EXPECT_FALSE(Shown(Modules::containAchievement));
  EXPECT_FALSE(Shown(Modules::containOpenBox));
}

TEST_F(ResultPagesTest, TapsAreIgnoredForOneSecondAfterOpening) {
  Modules::totalMysteryBox = 1;
  StartPage(Modules::containOpenBox.get());
  // Timeline from this tap: at 0.3 s there is no reward yet, at 0.7 s the reward is out but taps
  // are still blocked, and at 1.1 s a tap is accepted and closes the page.
  boxes_->TapScene();
  Seconds(0.3f);
  boxes_->TapScene();  // before the reward: ignored
  EXPECT_FALSE(boxes_->openDone);
  Seconds(0.4f);
  EXPECT_TRUE(boxes_->openDone);
  EXPECT_FALSE(boxes_->allowTap);
  boxes_->TapScene();  // reward shown, but still within the second
  EXPECT_TRUE(Shown(Modules::containOpenBox));
  Seconds(0.4f);
  boxes_->TapScene();
  EXPECT_FALSE(Shown(Modules::containOpenBox));
  EXPECT_TRUE(Shown(Modules::containAchievement));
}

TEST_F(ResultPagesTest, RewardsRoundCoinsAndRespectCaps) {
  using Box = PageOpenMysteryBox;
  // Here shown is the amount CreditItemBonus returns for display, and total is the player's
  // counter afterwards. They differ when a cap cuts the credit.
  struct Case {
    Box::Kind kind;
    int start, amount, shown, total;
  };
  Modules::maxHoverboard = 10;
  Modules::maxHeadstart = 10;
  Modules::maxScorebooster = 7;
  // Coins go to the nearest hundred with ties to the even one and at least 100: 40 gives 100, 250
  // gives 200, 350 gives 400. Keys pass 9000 without a cap. Three hoverboards on top of 9 stop at
  // the cap of 10, though 3 are still shown as won.
  const Case cases[] = {
      {Box::kCoins, 0, 40, 100, 100},  {Box::kCoins, 0, 250, 200, 200},
      {Box::kCoins, 0, 350, 400, 400}, {Box::kCoins, 0, 1049, 1000, 1000},
      {Box::kKeys, 9000, 3, 3, 9003},  {Box::kHoverboards, 9, 3, 3, 10},
      {Box::kHeadStarts, 2, 2, 2, 4},  {Box::kScoreBoosters, 7, 1, 1, 7},
  };
  for (const Case& c : cases) {
    // Picks the counter that belongs to the kind, so that one loop can set its start value and
    // check its end value. Score boosters are the remaining case.
    int* total = c.kind == Box::kCoins         ? &Modules::totalCoin
                 : c.kind == Box::kKeys        ? &Modules::totalKey
                 : c.kind == Box::kHoverboards ? &Modules::totalSkis
                 : c.kind == Box::kHeadStarts  ? &Modules::totalHeadStart
                                               : &Modules::totalScoreBooster;
    *total = c.start;
    EXPECT_EQ(Box::CreditItemBonus(c.kind, c.amount), c.shown) << c.kind << " " << c.amount;
    EXPECT_EQ(*total, c.total) << c.kind << " " << c.amount;
  }
  // Rolls 39 and 40 pin the border between coins and keys. The other rolls check one value inside
  // the range of each remaining kind, plus the lowest roll.
  for (auto [roll, kind] : {std::pair{0, Box::kCoins},
                            {39, Box::kCoins},
                            {40, Box::kKeys},
                            {60, Box::kHoverboards},
                            {89, Box::kHeadStarts},
                            {99, Box::kScoreBoosters}})
    EXPECT_EQ(Box::KindForRoll(roll), kind) << roll;
}

// The page's stage (its own camera over the crash) shows with the page and goes with it,
// also when the page is hidden from outside.
TEST_F(ResultPagesTest, HighScoreStageGoesWithThePage) {
  RegisterGameComponents();
  engine::LoadTemplateFolder(std::filesystem::path(TRAMBOLT_CONTENT_DIR) / "ui");
  StartPage(Modules::containHighScore.get());
  // An assertion rather than an expectation, because the following lines dereference the stage.
  ASSERT_TRUE(best_->stageShow.get());
  EXPECT_TRUE(best_->stageShow->activeSelf());
  EXPECT_TRUE(best_->stageShow->GetComponentInChildren<engine::Camera>());
  Modules::containHighScore.get()->SetActive(false);  // as the main screen's reset does
  EXPECT_FALSE(best_->stageShow->activeSelf());
  // Showing the page a second time must bring the stage back, and this time it leaves by the
  // ordinary way, through the tap.
  StartPage(Modules::containHighScore.get());
  EXPECT_TRUE(best_->stageShow->activeSelf());
  best_->TapToContinue();
  EXPECT_FALSE(best_->stageShow->activeSelf());
}

TEST_F(ResultPagesTest, HighScoreCountsUpAndHandsOver) {
  // Without boxes the high-score page hands over to the ranking page. With two it goes to the box
  // page first and has to name the ranking page as the one after that.
  for (int boxes : {0, 2}) {
    Modules::totalScore = 1234;
    Modules::totalMysteryBox = boxes;
    // Seeded with a different page name, so the check at the end proves that the high-score page
    // overwrote it.
    Modules::nextPageOpenBox = "ShopItems";
    // The first round leaves the ranking page showing. Both possible targets are hidden again so
    // that the second round sees just its own hand-over.
    Modules::containAchievement.get()->SetActive(false);
    Modules::containOpenBox.get()->SetActive(false);
    StartPage(Modules::containHighScore.get());
    Seconds(0.02f);
    EXPECT_NE(best_->textHighScore->text, "1234");  // still counting
    Seconds(0.5f);
    EXPECT_EQ(best_->textHighScore->text, "1234");
    best_->TapToContinue();
    EXPECT_FALSE(Shown(Modules::containHighScore));
    EXPECT_EQ(Shown(Modules::containOpenBox), boxes > 0) << boxes;
    EXPECT_EQ(Shown(Modules::containAchievement), boxes == 0) << boxes;
    if (boxes > 0) {
      EXPECT_EQ(Modules::nextPageOpenBox, "ShowAchievement");
    }
  }
}

// The page as the game builds it, with the content's clips and templates: the shut box bursts
// open on the tap, the glow flares and the reward pops in.
TEST_F(ResultPagesTest, MysteryBoxBurstsOpenAndItsRewardPopsIn) {
  const std::filesystem::path content(TRAMBOLT_CONTENT_DIR);
  RegisterGameComponents();
  engine::LoadClipFolder(content / "animations");
  engine::LoadTemplateFolder(content / "ui");
  // From here on the test works with this fully built page and not with the bare one in boxes_,
  // which has no box or glow to animate.
  PageOpenMysteryBox* page = BuildMysteryBoxPage();
  Modules::totalMysteryBox = 1;
  Modules::nextPageOpenBox = "ShowAchievement";
  StartPage(Modules::containOpenBox.get());
  Seconds(0.1f);
  // Yields "none" for an object that is gone or has no animator, so a missing piece fails the
  // comparison with a readable value and does not crash the test.
  auto state = [](const engine::Weak<engine::GameObject>& object) {
    const auto* animator = object ? object->GetComponent<engine::Animator>() : nullptr;
    return animator ? std::string(animator->currentStateName()) : std::string("none");
  };
  EXPECT_EQ(state(page->mysteryBoxUse), "Closed");
  EXPECT_EQ(state(page->effectAuraUse), "Waiting");
  // A separate weak handle follows this particular box, so its removal can be seen whatever the
  // page does with its own field.
  const engine::Weak<engine::GameObject> box = page->mysteryBoxUse;
  page->TapScene();
  Seconds(0.1f);
  EXPECT_EQ(state(box), "Open");
  Seconds(0.1f);
  ASSERT_TRUE(box.get());
  EXPECT_GT(box->transform().localScale.x, 1.0f);  // bursting
  // About 0.65 s after the tap the box has been removed and the reward is out, with the flare and
  // the pop still playing. Some 0.6 s later both animations have settled into their resting
  // states.
  Seconds(0.45f);
  EXPECT_FALSE(box.get());  // gone once burst
  EXPECT_TRUE(page->itemBonus.get());
  EXPECT_EQ(state(page->effectAuraUse), "Flare");
  EXPECT_EQ(state(page->containItemBonus), "Pop");
  Seconds(0.6f);
  EXPECT_EQ(state(page->effectAuraUse), "Shining");
  EXPECT_EQ(state(page->containItemBonus), "Shown");
  EXPECT_FLOAT_EQ(page->containItemBonus->transform().localScale.x, 1.0f);
}

// The run screen's score, the shop's best, the high-score page and the result page all show
// one number for the same fractional score, and the save store keeps that number.
TEST_F(ResultPagesTest, EveryScreenRoundsTheScoreTheSameWay) {
  auto& engine = engine::Engine::Get();
  Modules::textScorePlay = engine.CreateObject("TextScore")->AddComponent<engine::Text>();
  engine.CreateObject("Track")->AddComponent<TerrainController>();
  ranking_->fbScore = Label(ranking_);
  ranking_->textHighScore = Label(ranking_);
  shop_->textHighScore = Label(shop_);
  shop_->textHighScore->gameObject().AddComponent<EffectUpScore>();
  // Halves go to the even neighbour: 33.5 becomes 34 and 32.5 becomes 32. A screen that rounded
  // halves up would show 33 for the last one. The scores also go down between rounds, so the store
  // has to take a lower number as well.
  for (auto [score, shown] :
       {std::pair{33.6f, "34"}, {33.4f, "33"}, {33.5f, "34"}, {32.5f, "32"}}) {
    SCOPED_TRACE(score);
    Modules::statusGame = StatusGame::play;
    Modules::scorePlayer = score;
    Seconds(0.02f);
    // The run screen pads to seven digits, so 33.6 reads 0000034.
    EXPECT_EQ(Modules::textScorePlay->text, std::string("00000") + shown);

    Modules::statusGame = StatusGame::over;
    Modules::totalScore = score;
    Modules::SaveScore();
    EXPECT_EQ(SaveLoadData::LoadData("SaveScore", true), shown);
    // The pages are started one after another, so a single wait covers the count-ups of both
    // labels that have one.
    StartPage(Modules::containHighScore.get());
    StartPage(Modules::containShopItem.get());
    StartPage(Modules::containAchievement.get());
    Seconds(0.5f);  // the count-ups end
    EXPECT_EQ(best_->textHighScore->text, shown);
    EXPECT_EQ(shop_->textHighScore->text, shown);
    EXPECT_EQ(ranking_->textHighScore->text, shown);
    EXPECT_EQ(ranking_->fbScore->text, shown);
  }
}

// After a run the offer blinks every half second; the page going, by any way, takes every
// timed call of it along (the blink, the post's checks, the friends' retries).
TEST_F(ResultPagesTest, TheDoubleCoinsOfferBlinksUntilThePageGoes) {
  auto& engine = engine::Engine::Get();
  engine::GameObject* offer = engine.CreateObject("DoubleCoin", &ranking_->gameObject());
  auto* picture = offer->AddComponent<engine::Image>();
  auto* button = offer->AddComponent<engine::Button>();
  ranking_->doubleCoin = offer;
  ranking_->textDoubleCoin = Label(ranking_);
  Modules::statusGame = StatusGame::over;
  Modules::showScorePlay = true;
  StartPage(Modules::containAchievement.get());
  EXPECT_TRUE(button->interactable);
  Seconds(0.25f);  // between two swaps
  // Sampling half-way between swaps keeps the checks clear of the swap moments: at about 0.25 s
  // the first colours show, at 0.75 s the second, at 1.25 s the first again.
  for (const auto& [coin, text] : {std::pair{ranking_->colorBlinkCoinA, ranking_->colorBlinkTextA},
                                   {ranking_->colorBlinkCoinB, ranking_->colorBlinkTextB},
                                   {ranking_->colorBlinkCoinA, ranking_->colorBlinkTextA}}) {
    EXPECT_EQ(picture->color, coin);
    EXPECT_EQ(ranking_->textDoubleCoin->color, text);
    Seconds(0.5f);
  }
  // Confirms that these calls are really pending before the page is hidden; otherwise their
  // absence afterwards would prove nothing.
  for (const char* call : {"BlinkDoubleCoin", "PostScoreFacebook", "GetBoardScoreFacebook"})
    EXPECT_TRUE(ranking_->IsInvoking(call)) << call;

  Modules::containAchievement->SetActive(false);
  for (const char* call : {"BlinkDoubleCoin", "PostScoreFacebook", "GetScoreFacebook",
                           "GetBoardScoreFacebook", "CheckPostScore", "PollScoreRequests"})
    EXPECT_FALSE(ranking_->IsInvoking(call)) << call;

  // From the menu: nothing to double, nothing blinking.
  Modules::statusGame = StatusGame::menu;
  StartPage(Modules::containAchievement.get());
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_FALSE(ranking_->IsInvoking("BlinkDoubleCoin"));
}

}  // namespace
