/*
 * Checks what happens to coins, keys, items and pages when a run ends, is revived or is left. The
 * state lives in static members of Modules, so each test sets the values it depends on and then
 * calls the handler directly. Where saving matters, the test clears the values in memory and loads
 * them again, so that only the store can supply them.
 */
#include <functional>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/core/Modules.h"
#include "game/core/RunFlow.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RunMessages.h"
#include "support/TestWorld.h"

namespace {

class RunFlowTest : public TestWorld {
 protected:
  // Gives Modules the four page objects that the end of a run switches between. Only the main game
  // page starts active, as it would be during a run.
  void SetUp() override {
    TestWorld::SetUp();
    auto& engine = engine::Engine::Get();
    for (SceneObject* holder : {&Modules::containMainGame, &Modules::containHighScore,
                                &Modules::containOpenBox, &Modules::containAchievement}) {
      *holder = engine.CreateObject("Holder");
      if (holder != &Modules::containMainGame) (*holder)->SetActive(false);
    }
  }
  static bool Shown(const SceneObject& object) { return object->activeSelf(); }
};

// A score above the best wins over waiting boxes, boxes win over the achievement page, and that
// page is what remains. With a best of 100, a score of 101 opens the high score page even with 2
// boxes, while exactly 100 goes on to the boxes.
TEST_F(RunFlowTest, GameOverPaysTheCoinsAndOpensExactlyOnePage) {
  struct Case {
    float score;
    int boxes;
    SceneObject* page;
  };
  const Case cases[] = {{101, 0, &Modules::containHighScore},
                        {101, 2, &Modules::containHighScore},  // the box page comes after
                        {100, 2, &Modules::containOpenBox},    // equal to the best is no best
                        {100, 0, &Modules::containAchievement}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << " " << c.boxes);
    // Set again for each case, because the handler changes them: after a score of 101 the best
    // would no longer be 100, and the coins would already be 17.
    Modules::totalScore = 100;
    Modules::totalCoin = 10;
    Modules::coinPlayer = 7;
    Modules::scorePlayer = c.score;
    Modules::totalMysteryBox = c.boxes;
    Modules::containMainGame->SetActive(true);
    for (SceneObject* page :
         {&Modules::containHighScore, &Modules::containOpenBox, &Modules::containAchievement})
      (*page)->SetActive(false);
    Modules::HandleGameOver();
    EXPECT_EQ(Modules::totalCoin, 17);
    EXPECT_FALSE(Shown(Modules::containMainGame));
    for (SceneObject* page :
         {&Modules::containHighScore, &Modules::containOpenBox, &Modules::containAchievement})
      EXPECT_EQ(Shown(*page), page == c.page);
    EXPECT_EQ(Modules::totalScore, std::max(100.0f, c.score));
  }
}

// The payout stops at the largest int instead of wrapping round: kMax - 10 plus 50 stays at kMax,
// in memory and in the stored text. The second run adds 1 to a wallet that is already full.
TEST_F(RunFlowTest, AFullWalletStaysFullAtTheEndOfARun) {
  constexpr int kMax = std::numeric_limits<int>::max();
  Modules::totalCoin = kMax - 10;
  Modules::coinPlayer = 50;
  Modules::HandleGameOver();
  EXPECT_EQ(Modules::totalCoin, kMax);
  EXPECT_EQ(engine::prefs().GetString("SaveCoin"), "2147483647");
  Modules::coinPlayer = 1;
  Modules::HandleGameOver();
  EXPECT_EQ(Modules::totalCoin, kMax);
}

// Keys, boards and boosters picked up on the track raise the totals without a write; the end
// of the run, leaving it from pause, and quitting the game each write them.
TEST_F(RunFlowTest, PickedUpItemsReachTheStoreWhenARunEndsOrTheGameQuits) {
  Modules::LoadDataSave();  // the device's cipher key
  auto& engine = engine::Engine::Get();
  PageMainGame* page = engine.CreateObject("Main Camera")->AddComponent<PageMainGame>();
  engine::GameObject* pause = engine.CreateObject("MesPauseGame");
  auto* box = pause->AddComponent<MessagePauseGame>();
  page->mesPauseGame = pause;
  const std::pair<const char*, std::function<void()>> ends[] = {
      {"game over", [] { Modules::HandleGameOver(); }},
      {"home from pause", [box] { box->ButtonHomeClick(); }},
      {"quit", [&engine] { engine.ApplicationQuit(); }},
  };
  int picked = 0;
  for (const auto& [how, end] : ends) {
    SCOPED_TRACE(how);
    // A new number for each way of ending, so a value stored by the previous round cannot satisfy
    // the checks.
    ++picked;
    Modules::totalKey = picked;
    Modules::totalSkis = 5 + picked;
    Modules::totalHeadStart = 3 + picked;
    Modules::totalScoreBooster = picked;
    end();
    // Wiped before loading, otherwise the checks would pass on what memory still holds.
    Modules::totalKey = Modules::totalSkis = Modules::totalHeadStart = 0;
    Modules::totalScoreBooster = 0;
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::totalKey, picked);
    EXPECT_EQ(Modules::totalSkis, 5 + picked);
    EXPECT_EQ(Modules::totalHeadStart, 3 + picked);
    EXPECT_EQ(Modules::totalScoreBooster, picked);
  }
}

// The price doubles with each revive paid for: 3 keys drop to 2, then to 0. The third would cost
// 4, so with 3 keys it is refused, takes nothing and leaves timeSaveMe at 2. ResetGame brings the
// price back to 1.
TEST_F(RunFlowTest, RevivesCostOneTwoFourKeysAndANewRunStartsAtOne) {
  Modules::totalKey = 3;
  EXPECT_TRUE(Modules::HandleReborn());
  EXPECT_EQ(Modules::totalKey, 2);
  EXPECT_TRUE(Modules::HandleReborn());
  EXPECT_EQ(Modules::totalKey, 0);
  Modules::totalKey = 3;
  EXPECT_FALSE(Modules::HandleReborn());  // 4 keys now
  EXPECT_EQ(Modules::totalKey, 3);
  EXPECT_EQ(Modules::timeSaveMe, 2);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::distanceEnemy, 2);
  Modules::ResetGame();
  EXPECT_TRUE(Modules::HandleReborn());
  EXPECT_EQ(Modules::totalKey, 2);
}

// Both boards are already owned, so the gift adds its coins but no second entry to the list.
// bonusFirst is left at 1 as the mark that it was given.
TEST_F(RunFlowTest, FirstRunGiftIsGivenOnceWithoutDuplicatingTheBoard) {
  Modules::totalCoin = 0;
  Modules::listSkisUnlock = {"001", "002"};
  Modules::ShowBonusFirst();
  EXPECT_EQ(Modules::totalCoin, 5000);
  EXPECT_EQ(Modules::listSkisUnlock, (std::vector<std::string>{"001", "002"}));
  EXPECT_EQ(Modules::bonusFirst, 1);
}

TEST_F(RunFlowTest, EverySecondCallShowsAnInterstitial) {
  // The count is compared with its value before the loop, as earlier calls may have raised it.
  // Four calls in a row contain two second calls wherever the alternation stands.
  const int before = run_flow::InterstitialsShown();
  for (int i = 0; i < 4; ++i) Modules::CheckShowAds();
  EXPECT_EQ(run_flow::InterstitialsShown() - before, 2);
}

}  // namespace
