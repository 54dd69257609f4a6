// The shop through the real executable: opened from the menu, bought from by its buttons,
// and what was bought still there after a restart.
#include <string>

#include "GameProcess.h"

namespace {

// The menu's shop button also brings up the house adverts (an interstitial and a video on top
// of it); both are closed before the page takes taps.
constexpr const char* kOpenShop =
    "6.5 press ButtonShopClick\n7 press CloseHouseAd\n7.2 press CloseHouseAd\n";

// Grants are made in a run of their own; a shop run then starts from the saved values, and its
// final state is what the tests read.
class ShopScenarioTest : public GameProcess {
 protected:
  // gameGuide=NO goes with every grant, so an empty grants text still prepares the save.
  void Grant(const std::string& grants) {
    ASSERT_EQ(Game("--headless --grant gameGuide=NO " + grants).exitCode, 0);
  }
  // Opening the shop and closing the adverts takes until 7.2 s, so the presses given here must
  // come later; the tests start at 7.5.
  nlohmann::json Shop(const std::string& presses) { return Play(std::string(kOpenShop) + presses); }
};

TEST_F(ShopScenarioTest, UpgradePricesDoubleToTheCapAndSurviveARestart) {
  // The magnet starts at level 9 here and keeps it through the rocket purchases, ready for the
  // second half of the test.
  Grant("--grant totalCoin=1500 --grant levelUpgradeMagnet=9 --grant levelUpgradeRocket=0");
  // Level 0 to 1 costs 500, 1 to 2 costs 1000: exactly what there is.
  nlohmann::json state =
      Shop("7.5 press ButtonClick BuyJetpack\n7.7 press ButtonClick BuyJetpack\n");
  EXPECT_TRUE(state["screen"]["shop"]["shown"]) << state["screen"].dump();
  EXPECT_EQ(state["levelUpgradeRocket"], 2);
  EXPECT_EQ(state["totalCoin"], 0);

  // The level-9 purchase costs 256000 and reaches 10.
  Grant("--grant totalCoin=256000");
  // The price is 500 doubled once per level owned: at level 9 that is 500 * 512 = 256000, the
  // whole balance.
  state = Shop("7.5 press ButtonClick BuyMagnet\n");
  EXPECT_EQ(state["levelUpgradeMagnet"], 10);
  EXPECT_EQ(state["totalCoin"], 0);

  // A launch without presses, so these values can come from the save alone.
  const nlohmann::json restarted = State();
  EXPECT_EQ(restarted["levelUpgradeRocket"], 2);
  EXPECT_EQ(restarted["levelUpgradeMagnet"], 10);
  EXPECT_EQ(restarted["totalCoin"], 0);
}

TEST_F(ShopScenarioTest, AtTheTopLevelCoinsAreCheckedBeforeTheLevel) {
  Grant("--grant levelUpgradeCable=10 --grant totalCoin=1000");
  nlohmann::json state = Shop("7.5 press ButtonClick BuyHoverbike\n");
  // At level 10 with 1000 coins both refusals could apply; the note shows that the coins are
  // looked at first. With 300000 coins the level is what refuses.
  EXPECT_EQ(state["screen"]["shop"]["notes"]["BuyHoverbike"], "Not enough coins");
  EXPECT_EQ(state["totalCoin"], 1000);

  Grant("--grant totalCoin=300000");
  state = Shop("7.5 press ButtonClick BuyHoverbike\n");
  EXPECT_EQ(state["screen"]["shop"]["notes"]["BuyHoverbike"], "Max level reached");
  EXPECT_EQ(state["totalCoin"], 300000);
  EXPECT_EQ(state["levelUpgradeCable"], 10);
}

TEST_F(ShopScenarioTest, SingleUseItemsAtTheirCapsRefuseAndChargeNothing) {
  // The coins cover the hoverboard's 500 and the head start's 2000, so the refusals come from the
  // counts already held.
  Grant(
      "--grant totalCoin=50000 --grant totalSkis=9999 --grant totalHeadStart=10 "
      "--grant totalScoreBooster=7");
  const nlohmann::json state = Shop(
      "7.5 press ButtonClick BuyHoverboard\n7.6 press ButtonClick BuyHeadStart\n"
      "7.7 press ButtonClick BuyScoreBooster\n");
  for (const char* button : {"BuyHoverboard", "BuyHeadStart", "BuyScoreBooster"})
    EXPECT_EQ(state["screen"]["shop"]["notes"][button], "You can't carry any more") << button;
  EXPECT_EQ(state["totalCoin"], 50000);
  EXPECT_EQ(state["totalSkis"], 9999);
  EXPECT_EQ(state["totalHeadStart"], 10);
  EXPECT_EQ(state["totalScoreBooster"], 7);
}

TEST_F(ShopScenarioTest, BoughtItemsAreChargedAtTheirLabelsAndKept) {
  Grant("--grant totalCoin=10000 --grant totalSkis=5 --grant totalHeadStart=0");
  const nlohmann::json state =
      Shop("7.5 press ButtonClick BuyHoverboard\n7.6 press ButtonClick BuyHeadStart\n");
  EXPECT_EQ(state["totalSkis"], 6);
  EXPECT_EQ(state["totalHeadStart"], 1);
  // The two labels add up to 2500, which leaves 7500 for the restart to find.
  EXPECT_EQ(state["totalCoin"], 10000 - 500 - 2000);
  EXPECT_EQ(state["screen"]["shop"]["notes"]["BuyHoverboard"], "Owned: 6");
  const nlohmann::json restarted = State();
  EXPECT_EQ(restarted["totalSkis"], 6);
  EXPECT_EQ(restarted["totalHeadStart"], 1);
  EXPECT_EQ(restarted["totalCoin"], 7500);
}

TEST_F(ShopScenarioTest, ABoughtMysteryBoxOpensAndComesBackToTheShop) {
  Grant("--grant totalCoin=3000");
  // Without taps the run ends on the box page, with the shop hidden and 1500 of the 3000 coins
  // paid.
  nlohmann::json state = Shop("7.5 press ButtonClick BuyMysteryBox\n");
  EXPECT_TRUE(state["screen"]["boxPage"]);
  EXPECT_FALSE(state["screen"]["shop"]["shown"]);
  EXPECT_EQ(state["totalCoin"], 1500);

  // The same purchase from the remaining 1500 coins, now with the two taps that open the box and
  // return to the shop.
  state = Shop("7.5 press ButtonClick BuyMysteryBox\n8 press TapScene\n9.5 press TapScene\n");
  EXPECT_FALSE(state["screen"]["boxPage"]);
  EXPECT_TRUE(state["screen"]["shop"]["shown"]);
  EXPECT_EQ(state["totalMysteryBox"], 0);
  // Charged again; a box pays at most 1000 coins back.
  EXPECT_LT(state["totalCoin"].get<int>(), 1500);
  // The restart must show the same coins, so what the box paid was saved as well.
  EXPECT_EQ(State()["totalCoin"], state["totalCoin"]);
}

TEST_F(ShopScenarioTest, TheBackKeyAndTheRankingButtonLeaveTheShop) {
  Grant("");
  nlohmann::json state = Shop("7.5 key back\n");
  EXPECT_FALSE(state["screen"]["shop"]["shown"]);
  EXPECT_TRUE(state["screen"]["mainGame"]);
  EXPECT_FALSE(state["screen"]["settings"]);  // the main screen left that back key alone
  // Changes the tab before leaving, so the last check shows that the shop keeps its tab while
  // hidden.
  state = Shop("7.5 press ButtonUpgradesClick\n7.7 press ButtonRankClick\n");
  EXPECT_FALSE(state["screen"]["shop"]["shown"]);
  EXPECT_TRUE(state["screen"]["rankingPage"]);
  EXPECT_EQ(state["screen"]["shop"]["tab"], "upgrades");
}

}  // namespace
