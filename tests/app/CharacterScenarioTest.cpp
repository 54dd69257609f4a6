// The character page through the real executable: buying, choosing and what the next run uses.
#include <string>

#include "GameProcess.h"

namespace {

// The hero button also brings the house adverts, which take taps until both are closed; the
// lists are built one entry a physics step, so a thumbnail is there a moment later.
constexpr const char* kOpenPage =
    "6.5 press ButtonHeroClick\n"
    "7 press CloseHouseAd\n"
    "7.2 press CloseHouseAd\n";

bool Owns(const nlohmann::json& list, const std::string& code) {
  return list.dump().find("\"" + code + "\"") != std::string::npos;
}

class CharacterScenarioTest : public GameProcess {};

TEST_F(CharacterScenarioTest, ExactlyThePriceBuysTheCharacterAndItLastsAndRuns) {
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant totalCoin=15000").exitCode, 0);
  nlohmann::json state = Play(std::string(kOpenPage) +
                              "8 press ButtonClick Hero_003\n"
                              "8.5 press ButtonCoinHeroClick\n"
                              "9 press ButtonBuySkisClick\n");
  EXPECT_EQ(state["totalCoin"], 0);
  EXPECT_TRUE(Owns(state["listHeroUnlock"], "003"));
  EXPECT_EQ(state["codeHeroUse"], "003");
  // The board tab shows the character last chosen on the first one, on the board in use.
  const nlohmann::json& page = state["screen"]["characterPage"];
  EXPECT_EQ(page["tab"], "hoverboards");
  EXPECT_EQ(page["displayHero"], "003");
  EXPECT_EQ(page["caption"], "Selected") << page.dump();

  // After a restart: still owned and current, an owned one is chosen free, and play starts.
  state = Play(std::string(kOpenPage) +
               "8 press ButtonClick Hero_001\n"
               "8.5 press ButtonCoinHeroClick\n"
               "9 press ButtonClick Hero_003\n"
               "9.5 press ButtonCoinHeroClick\n"
               "10 press ButtonPlayClick\n");
  EXPECT_EQ(state["codeHeroUse"], "003");
  EXPECT_EQ(state["totalCoin"], 0);
  EXPECT_FALSE(state["screen"]["characterPage"]["shown"]);
  EXPECT_GE(state["statusGame"].get<int>(), 1) << "the run started";
  EXPECT_EQ(state["hero"]["idHero"], "003");  // and runs as the new character
  EXPECT_EQ(State()["codeHeroUse"], "003");
}

TEST_F(CharacterScenarioTest, ABoardBoughtIsTheOneInUse) {
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant totalCoin=2500").exitCode, 0);
  const nlohmann::json state = Play(std::string(kOpenPage) +
                                    "7.5 press ButtonBuySkisClick\n"
                                    "8.5 press ButtonClick Skis_005\n"
                                    "9 press ButtonCoinSkisClick\n"
                                    "10 press ButtonPlayClick\n");
  EXPECT_EQ(state["totalCoin"], 0);
  EXPECT_EQ(state["codeSkisUse"], "005");
  EXPECT_TRUE(Owns(state["listSkisUnlock"], "005"));
  EXPECT_EQ(state["hero"]["board"], "005");  // the run's hoverboard
  EXPECT_EQ(State()["codeSkisUse"], "005");
}

TEST_F(CharacterScenarioTest, ShortOfCoinsTheButtonRefusesForASecond) {
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant totalCoin=14999").exitCode, 0);
  const std::string choose = std::string(kOpenPage) + "8 press ButtonClick Hero_003\n";
  nlohmann::json state = Play(choose + "8.5 press ButtonCoinHeroClick\n");
  EXPECT_EQ(state["screen"]["characterPage"]["caption"], "Not enough coins");
  EXPECT_EQ(state["totalCoin"], 14999);
  EXPECT_FALSE(Owns(state["listHeroUnlock"], "003"));
  // A second later the price is back.
  state = Play(choose + "8.5 press ButtonCoinHeroClick\n9.7 press ButtonCoinHeroClick\n");
  EXPECT_EQ(state["screen"]["characterPage"]["caption"], "Not enough coins");
  state = Play(choose + "8.5 press ButtonCoinHeroClick\n", "--seconds 9");
  EXPECT_EQ(state["screen"]["characterPage"]["caption"], "15000");
}

}  // namespace
