#include <limits>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/core/Modules.h"
#include "game/core/RunFlow.h"
#include "support/TestWorld.h"

namespace {

class RunFlowTest : public TestWorld {
 protected:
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

TEST_F(RunFlowTest, FirstRunGiftIsGivenOnceWithoutDuplicatingTheBoard) {
  Modules::totalCoin = 0;
  Modules::listSkisUnlock = {"001", "002"};
  Modules::ShowBonusFirst();
  EXPECT_EQ(Modules::totalCoin, 5000);
  EXPECT_EQ(Modules::listSkisUnlock, (std::vector<std::string>{"001", "002"}));
  EXPECT_EQ(Modules::bonusFirst, 1);
}

TEST_F(RunFlowTest, EverySecondCallShowsAnInterstitial) {
  const int before = run_flow::InterstitialsShown();
  for (int i = 0; i < 4; ++i) Modules::CheckShowAds();
  EXPECT_EQ(run_flow::InterstitialsShown() - before, 2);
}

}  // namespace
