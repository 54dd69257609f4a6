/*
 * Runs the end of an online race on the game's own screens, from the reported outcome to the coins
 * and scores that a restart reads back. StartView reports a win or a loss, PlayResult ticks the
 * engine until its display is over, and the result box is then open. No room service takes part:
 * the tests report outcomes directly. The running state sits in Modules, so the table tests that
 * check saved values restart the game and call SetUp again for each row.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/online/ResultOnline.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RaceScreens.h"
#include "support/TestWorld.h"

namespace {

// The race's screens as the game lays them out, around a main screen that never wakes.
class RaceResultTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Modules::LoadDataSave();  // the save's own cipher key, as a started game has
    auto& engine = engine::Engine::Get();
    engine::GameObject* holder = engine.CreateObject("MainCamera");
    // Deactivated before the page is added; in the other order the page could wake.
    holder->SetActive(false);
    auto* page = holder->AddComponent<PageMainGame>();
    engine::GameObject* canvas = engine.CreateObject("Canvas");
    engine::GameObject* play = engine.CreateObject("UIPlay", canvas);
    page->containUIPlay = play;
    BuildViewEnemyPanel(*page, play);
    BuildRaceResult(*page, canvas);
    // A race counts as running from here: the flag is set, the panel shown, then the view reset.
    // Tests that run another race repeat these three steps in this order.
    Modules::startViewOnline = true;
    Modules::panelViewEnemy->SetActive(true);
    View().ResetView();
  }
  static RunEffectViewEnemy& View() { return *RunEffectViewEnemy::Find(); }
  static std::string TextOf(const SceneObject& effect, size_t line) {
    // The effect's second child holds the lines: 0 is the outcome, 1 the number of wins, 2 the
    // coins.
    engine::Transform* texts = effect->transform().children()[1];
    engine::GameObject& label = texts->children()[line]->gameObject();
    // A hidden label may still hold old text, so it is reported as hidden instead of by that text.
    return label.activeSelf() ? label.GetComponent<engine::Text>()->text : "(hidden)";
  }
  static void PlayResult() {
    // Runs a tenth of a second past timeResult, so that rounding in the summed steps cannot stop
    // it before the last frame of the display.
    for (float t = 0; t <= View().timeResult + 0.1f; t += 0.02f) engine::Engine::Get().Tick(0.02f);
  }
};

TEST_F(RaceResultTest, WinSeriesTiersPayWhatIsStillOwed) {
  // bonusWin counts the tiers already paid: 1000 coins at 3 wins, 5000 at 10, 10000 at 30. A
  // player at 30 wins with one tier paid is owed 5000 + 10000 = 15000, and with none paid 16000.
  const struct {
    int totalWin, bonusWinBefore, wins, coins, bonusWinAfter;
  } cases[] = {{2, 0, 0, 0, 0},       {3, 0, 3, 1000, 1},    {9, 1, 0, 0, 1},
               {10, 1, 10, 5000, 2},  {10, 0, 10, 6000, 2},  {29, 2, 0, 0, 2},
               {30, 2, 30, 10000, 3}, {30, 1, 30, 15000, 3}, {30, 0, 30, 16000, 3},
               {31, 3, 0, 0, 3},      {12, 2, 0, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.totalWin << " " << c.bonusWinBefore);
    const WinSeriesBonus bonus = WinSeriesBonusFor(c.totalWin, c.bonusWinBefore);
    EXPECT_EQ(bonus.wins, c.wins);
    EXPECT_EQ(bonus.coins, c.coins);
    EXPECT_EQ(bonus.bonusWin, c.bonusWinAfter);
  }
}

TEST_F(RaceResultTest, TheCrasherLosesAndTheOtherWinsOnlyTheFirstResultCounts) {
  View().StartView(false);
  EXPECT_EQ(Modules::loseNow, 1);
  EXPECT_EQ(View().textMessage->text, "YOU\nLOSE");
  EXPECT_FALSE(View().mesWin);
  View().StartView(true);  // too late: the race was lost
  EXPECT_EQ(Modules::winNow, 0);
  EXPECT_EQ(Modules::totalWin, 0);

  // The next race, won; the winner's own leaving then reports a loss, which is ignored.
  PlayResult();
  // The first result has played out, so the same steps as in SetUp open a new race that accepts a
  // result again.
  Modules::startViewOnline = true;
  Modules::panelViewEnemy->SetActive(true);
  View().ResetView();
  // This reset clears the text because the earlier result is finished; a reset in the middle of
  // one keeps it, as the next test shows.
  EXPECT_EQ(View().textMessage->text, "");
  View().StartView(true);
  View().StartView(false);
  EXPECT_EQ(Modules::winNow, 1);
  // Still the one loss of the first race: the counters run on across races, and the late loss
  // report did not raise this one.
  EXPECT_EQ(Modules::loseNow, 1);
  EXPECT_EQ(Modules::totalWin, 1);
  EXPECT_TRUE(View().mesWin);
  EXPECT_EQ(View().textMessage->text, "YOU\nWIN");
}

TEST_F(RaceResultTest, AResultBeforeThePanelsResetSurvivesIt) {
  View().StartView(false);
  View().ResetView();  // the panel's late reset of the same race
  EXPECT_EQ(View().textMessage->text, "YOU\nLOSE");
  // The reset did not reopen the race either, so the second report is still too late.
  View().StartView(true);
  EXPECT_EQ(Modules::winNow, 0);
  PlayResult();
  EXPECT_TRUE(Modules::resultOnlineBox->activeSelf());
  EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 0), "YOU LOSE");
}

TEST_F(RaceResultTest, AWinPaysTheSeriesTierAndSavesIt) {
  // The win itself is added first. From 9 wins with no tier paid it makes 10, which owes 1000 +
  // 5000 = 6000; from 4 it makes 5, which reaches no tier. At 100 the count stays where it is.
  const struct {
    int totalWin, bonusWin, coins, totalWinAfter, bonusWinAfter;
  } cases[] = {{2, 0, 1000, 3, 1},    {9, 1, 5000, 10, 2}, {9, 0, 6000, 10, 2},
               {29, 2, 10000, 30, 3}, {4, 1, 0, 5, 1},     {100, 3, 0, 100, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.totalWin << " " << c.bonusWin);
    // Each row starts from a restarted game with screens built anew, so winNow is 1 after one win
    // in each of them.
    Restart();
    SetUp();
    Modules::totalWin = c.totalWin;
    Modules::bonusWin = c.bonusWin;
    Modules::totalCoin = 50;
    // The starting values are saved before the race, so the new ones can be read back at the end
    // only if the win saved them.
    Modules::SaveBonusWinFirst();
    Modules::SaveCoin();
    View().StartView(true);
    PlayResult();
    EXPECT_EQ(Modules::winNow, 1);
    EXPECT_EQ(Modules::totalCoin, 50 + c.coins);
    EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 0), "YOU WIN");
    if (c.coins > 0) {
      // When several tiers are paid at once there is still one line for the wins and one for the
      // sum, such as WIN 10 TIMES with +6000 coins.
      EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 1),
                "WIN " + std::to_string(c.totalWinAfter) + " TIMES");
      EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 2),
                "+" + std::to_string(c.coins) + " coins");
    } else {
      EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 1), "(hidden)");
      EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 2), "(hidden)");
    }
    EXPECT_TRUE(Modules::resultOnlineBox->activeSelf());
    EXPECT_TRUE(Modules::parentResultOnline->activeSelf());
    EXPECT_FALSE(Modules::panelViewEnemy->activeSelf());
    EXPECT_FALSE(Modules::startViewOnline);
    // What a restart reads back: the series and the coins.
    Restart();
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::totalWin, c.totalWinAfter);
    EXPECT_EQ(Modules::bonusWin, c.bonusWinAfter);
    EXPECT_EQ(Modules::totalCoin, 50 + c.coins);
  }
}

TEST_F(RaceResultTest, ALossShowsNoTitleAndPaysNothing) {
  // One win short of the first tier, so a loss wrongly counted as a win would show in the coins
  // and the title.
  Modules::totalWin = 2;
  Modules::totalCoin = 50;
  View().StartView(false);
  PlayResult();
  EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 0), "YOU LOSE");
  EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 1), "(hidden)");
  EXPECT_EQ(TextOf(Modules::panelTextEffectWinLose, 2), "(hidden)");
  EXPECT_EQ(Modules::totalCoin, 50);
  EXPECT_EQ(Modules::totalWin, 2);
  EXPECT_EQ(Modules::bonusWin, 0);
  auto* colors = Modules::parentResultOnline->GetComponent<ColorBGWinLose>();
  // The background and glow take their loss colours, compared with the values the component itself
  // holds.
  EXPECT_EQ(colors->matBackground->color, colors->loseBackground);
  EXPECT_EQ(colors->matGlow->color, colors->loseGlow);
}

TEST_F(RaceResultTest, TheResultBoxOkBanksTheRunsScoreAndCoins) {
  // The best score is the larger of the two: 500 replaces 100, while 80 leaves it.
  const struct {
    float score, best, bestAfter;
  } cases[] = {{500.0f, 100.0f, 500.0f}, {80.0f, 100.0f, 100.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    Restart();
    SetUp();
    Modules::totalScore = c.best;
    Modules::totalCoin = 40;
    Modules::SaveScore();
    Modules::SaveCoin();
    Modules::scorePlayer = c.score;
    Modules::coinPlayer = 25;
    // Switched on here so that the check after the click can see it being switched off.
    Modules::autoTapPlay = true;
    View().StartView(true);
    PlayResult();
    ASSERT_TRUE(Modules::resultOnlineBox->activeSelf());
    // This win reaches no tier, so there is no title and no bonus; the coins come to 40 + 25 = 65.
    EXPECT_EQ(View().stringTitle, "");
    // The OK button as a player presses it.
    engine::Transform* okay = Modules::resultOnlineBox->transform().Find("ButtonOkay");
    // Click reports whether the button took the press, so one that cannot be pressed fails here
    // and not in the totals below.
    ASSERT_TRUE(okay->gameObject().GetComponent<engine::Button>()->Click());
    EXPECT_FALSE(Modules::resultOnlineBox->activeSelf());
    EXPECT_FALSE(Modules::autoTapPlay);
    Restart();
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::totalScore, c.bestAfter);
    EXPECT_EQ(Modules::totalCoin, 65);
  }
}

TEST_F(RaceResultTest, ALossStopsARunStillGoingButLeavesACrashedHeroAlone) {
  for (StatusGame status : {StatusGame::play, StatusGame::over}) {
    SCOPED_TRACE(static_cast<int>(status));
    int stops = 0;
    // Counts the calls instead of stopping a hero; each pass installs a hook bound to its own
    // counter.
    View().stopHero = [&stops] { ++stops; };
    Modules::statusGame = status;
    // There is no restart between the two passes, so the race is opened again by hand.
    Modules::startViewOnline = true;
    Modules::panelViewEnemy->SetActive(true);
    View().ResetView();
    View().StartView(false);
    PlayResult();
    EXPECT_TRUE(Modules::resultOnlineBox->activeSelf());
    // A lost connection leaves the hero running: the result ends the run. A crash has.
    EXPECT_EQ(stops, status == StatusGame::play ? 1 : 0);
  }
}

}  // namespace
