// The menu's social buttons and the friends' tab in the real game, with the social network out
// of reach: nobody logs in.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace {

class SocialScenarioTest : public GameProcess {};

TEST_F(SocialScenarioTest, TheRateBoxOffersItselfFromTheThirdStartUntilThePlayerRated) {
  rated_ = false;
  for (int start = 1; start <= 2; ++start) {
    const nlohmann::json state = State("--seconds 9");
    EXPECT_EQ(state["totalUseGame"], start);
    EXPECT_FALSE(state["social"]["boxes"]["rate"]) << "start " << start;
  }
  nlohmann::json state = State("--seconds 9");
  EXPECT_TRUE(state["social"]["boxes"]["rate"]);
  // Closing it is no answer: it comes back at the next start.
  state = Play("8.5 press ButtonCloseClick RateBox\n");
  EXPECT_FALSE(state["social"]["boxes"]["rate"]);
  EXPECT_EQ(state["clickRate"], 0);
  state = Play("8.5 press ButtonRateClick RateBox\n");
  EXPECT_FALSE(state["social"]["boxes"]["rate"]);
  EXPECT_EQ(state["clickRate"], 1);
  state = State("--seconds 9");
  EXPECT_FALSE(state["social"]["boxes"]["rate"]);
  EXPECT_EQ(state["clickRate"], 1);
  // The menu's own button still opens it.
  state = Play("6.5 press ButtonRateClick\n");
  EXPECT_TRUE(state["social"]["boxes"]["rate"]);
}

TEST_F(SocialScenarioTest, TheShareBoxOffersTheRewardCharacterUntilItIsHad) {
  nlohmann::json state = Play("6.5 press ButtonShareFacebook\n");
  EXPECT_TRUE(state["social"]["boxes"]["share"]);
  EXPECT_FALSE(state["social"]["rewardReceived"]);
  state = Play("6.5 press ButtonShareFacebook\n7 press ButtonCloseClick ShareFBBox\n");
  EXPECT_FALSE(state["social"]["boxes"]["share"]);
  // With the reward had, the button shares at once, without the box.
  state = Play("6.5 press ButtonShareFacebook\n", "--grant listHeroUnlock='001;002'");
  EXPECT_FALSE(state["social"]["boxes"]["share"]);
  EXPECT_TRUE(state["social"]["rewardReceived"]);
}

TEST_F(SocialScenarioTest, TheInviteBoxOpensWhileInviteCoinsAreLeft) {
  const nlohmann::json state = Play("6.5 press ButtonInviteFacebook\n");
  EXPECT_TRUE(state["social"]["boxes"]["invite"]);
  EXPECT_EQ(state["coinMaxInvite"], 5000);
}

TEST_F(SocialScenarioTest, TheFriendsTabAsksToLogInWhileNobodyIsLoggedIn) {
  const nlohmann::json state =
      Play("6.5 press ButtonRankingClick\n7 press CloseHouseAd\n7.5 press ButtonTopFacebookClick\n",
           "--seconds 9");
  const nlohmann::json& page = state["scores"]["page"];
  EXPECT_EQ(page["tab"], "friends");
  EXPECT_TRUE(page["friends"]["login"]);
  EXPECT_FALSE(page["friends"]["loading"]);
  EXPECT_FALSE(state["social"]["loggedIn"]);
  EXPECT_EQ(state["social"]["fbName"], "No name");
}

}  // namespace
