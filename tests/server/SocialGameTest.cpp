// The social features as a player meets them: the real game logs in to the real social sandbox
// on loopback (a test user approving, or the test person at the browser), reads and posts
// scores, shares and invites through the sandbox's dialog pages.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "support/ServiceProcess.h"

namespace score_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kToday = "2026-12-25";
constexpr const char* kTomorrow = "2026-12-26";
// The ranking page from the menu, past its advert, on the friends' tab.
constexpr const char* kFriendsTab =
    "6.5 press ButtonRankingClick\n7 press CloseHouseAd\n7.5 press ButtonTopFacebookClick\n";

class SocialGameTest : public GameProcess {
 protected:
  void SetUp() override {
    fs::create_directories(data_);
    seed_ = scripts_.path() / "social_users.json";
    fs::copy_file(fs::path(TRAMBOLT_SOURCE_DIR) / "server/data/social_users.json", seed_);
    service_ = std::make_unique<ServiceProcess>(
        std::vector<std::string>{"--db", "sqlite:" + (scripts_.path() / "s.sqlite").string(),
                                 "--rate-limit", "off", "--social-users", seed_.string(),
                                 "--social-db", (scripts_.path() / "social.sqlite").string()},
        (scripts_.path() / "service.log").string());
    ASSERT_TRUE(service_->running()) << service_->why();
    social_ = "http://127.0.0.1:" + std::to_string(service_->port()) + "/social/";
  }

  // The test person's plan for this run, one action per opened address.
  void Plan(const std::string& lines) { std::ofstream(scripts_.path() / "plan.txt") << lines; }
  std::vector<std::string> Opened() const {
    std::ifstream file(scripts_.path() / "browser.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  // A run as `user` (the test user approving the login at start-up; none: a person logs in at
  // the browser, if at all) with these extra flags.
  json Social(const std::string& user, const std::string& script, const std::string& flags = "",
              const char* day = kToday) {
    const auto file = scripts_.path() / "script.txt";
    std::ofstream(file) << script;
    const std::string env = "LANG=C BROWSER=" + std::string(TRAMBOLT_SOCIAL_BROWSER) +
                            " SOCIAL_BROWSER_PLAN='" + (scripts_.path() / "plan.txt").string() +
                            "' SOCIAL_BROWSER_LOG='" + (scripts_.path() / "browser.log").string() +
                            "'";
    const std::string login = user.empty() ? std::string() : " --social-user " + user;
    return State("--seed 7 --seconds 12 --today " + std::string(day) + " --social-address " +
                     social_ + login + " --script '" + file.string() + "' " + flags,
                 env);
  }

  static json Rows(const json& state) { return state["social"]["controller"]["rows"]; }

  fs::path seed_;
  std::unique_ptr<ServiceProcess> service_;
  std::string social_;
};

TEST_F(SocialGameTest, TheFirstLoginPaysTenThousandCoinsOnceAndFillsTheProfile) {
  json state = Social("ann", "");
  EXPECT_EQ(state["totalCoin"], 10000);
  EXPECT_EQ(state["bonusFacebook"], "Yes");
  const json& social = state["social"];
  EXPECT_TRUE(social["loggedIn"]);
  EXPECT_EQ(social["fbID"], "1001");
  EXPECT_EQ(social["fbName"], "Ann");
  EXPECT_EQ(social["fbLinkAvatar"], social_ + "1001/picture?g&width=128&height=128");
  EXPECT_TRUE(social["fbMyAvatar"]);  // the picture the race's find box shows and sends
  // A second login, on the next start, pays nothing.
  state = Social("ann", "");
  EXPECT_TRUE(state["social"]["loggedIn"]);
  EXPECT_EQ(state["totalCoin"], 10000);
}

TEST_F(SocialGameTest, TheFriendsBoardListsFriendsByFirstNameRankedWithPictures) {
  const json state = Social("ann", kFriendsTab);
  const json& page = state["scores"]["page"];
  EXPECT_EQ(page["tab"], "friends");
  EXPECT_FALSE(page["friends"]["login"]);
  EXPECT_FALSE(page["friends"]["loading"]);
  EXPECT_EQ(page["friends"]["own"]["name"], "Ann");
  EXPECT_TRUE(state["social"]["controller"]["boardPlaced"]);
  // Ann had no score on the network: her local best went there first. Emma has none.
  EXPECT_EQ(Rows(state), json::parse(R"([
      {"rank": 1, "name": "Bo", "score": "5200", "grey": false, "picture": true},
      {"rank": 2, "name": "Chloé", "score": "1800", "grey": true, "picture": true},
      {"rank": 3, "name": "Dmitri", "score": "950", "grey": false, "picture": true},
      {"rank": 4, "name": "Ann", "score": "100", "grey": true, "picture": true}])"));
}

TEST_F(SocialGameTest, TheFriendsTabsLoginButtonLogsInAtTheBrowserAndTheBoardFollows) {
  // The read permissions, then the publish permission: two logins at the browser.
  Plan("login ann\nlogin ann\n");
  const json state =
      Social("", std::string(kFriendsTab) + "8 press ButtonLoginFacebook\n", "--seconds 14");
  const std::vector<std::string> opened = Opened();
  ASSERT_EQ(opened.size(), 2u);
  for (const std::string& address : opened)
    EXPECT_NE(address.find("dialog/oauth?"), std::string::npos) << address;
  EXPECT_NE(opened[1].find("publish_actions"), std::string::npos) << opened[1];
  EXPECT_TRUE(state["social"]["loggedIn"]);
  const json& page = state["scores"]["page"];
  EXPECT_EQ(page["coins"], "10000");  // the bonus shows on the page at once
  EXPECT_FALSE(page["friends"]["login"]);
  EXPECT_EQ(Rows(state).size(), 4u);
}

TEST_F(SocialGameTest, AStoredScoreAboveTheLocalBestIsPostedAgain) {
  const json state = Social("farah", kFriendsTab);
  EXPECT_EQ(state["totalScore"], 100.0);
  const json& controller = state["social"]["controller"];
  EXPECT_EQ(controller["oldScore"], 3000);
  EXPECT_FALSE(controller["postNewScore"]);
  EXPECT_EQ(Rows(state), json::parse(R"([
      {"rank": 1, "name": "Gus", "score": "250000", "grey": false, "picture": true},
      {"rank": 2, "name": "Farah", "score": "3000", "grey": true, "picture": true}])"));
}

TEST_F(SocialGameTest, FriendsModeTakesTheOpponentsFromFriendsAtOrAboveTheBest) {
  ASSERT_EQ(Game("--headless --grant countryEnemy=2 --grant totalScore=1000").exitCode, 0);
  // The opponents are loaded as the menu comes up for the next run.
  const json state = Social("ann", "");
  EXPECT_EQ(state["countryEnemy"], 2);
  json names = json::array();
  for (const json& enemy : state["social"]["enemies"]) names.push_back(enemy["name"]);
  EXPECT_EQ(names, json::parse(R"(["Bo", "Chloé"])"));
  EXPECT_EQ(state["social"]["enemies"][0]["avatar"],
            social_ + "1002/picture?g&width=128&height=128");
  EXPECT_EQ(state["social"]["enemies"][1]["score"], 1800.0);
}

TEST_F(SocialGameTest, CancellingTheShareDialogStillUnlocksTheRewardCharacter) {
  Plan("cancel ann\n");
  const json state =
      Social("ann", "6.5 press ButtonShareFacebook\n7 press ButtonShareClick ShareFBBox\n");
  EXPECT_TRUE(state["social"]["rewardReceived"]);
  EXPECT_EQ(state["social"]["listHeroUnlock"], json::parse(R"(["001", "002"])"));
  const std::vector<std::string> opened = Opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("dialog/share?"), std::string::npos) << opened[0];
  EXPECT_NE(opened[0].find("Quenbury"), std::string::npos) << opened[0];
  // Kept: the next start has it.
  EXPECT_TRUE(Social("ann", "")["social"]["rewardReceived"]);
}

TEST_F(SocialGameTest, InvitingPaysPerFriendUpToTheDaysCapWhichTheNextDayResets) {
  const char* invite = "6.5 press ButtonInviteFacebook\n7 press ButtonInviteClick InviteFBBox\n";
  Plan("invite ann 3\n");
  json state = Social("ann", invite);
  EXPECT_EQ(state["totalCoin"], 10000 + 900);
  EXPECT_EQ(state["coinMaxInvite"], 5000 - 900);
  // From 1000 left: three more pay 900, three more after them the last 100.
  ASSERT_EQ(
      Game("--headless --today " + std::string(kToday) + " --grant coinMaxInvite=1000").exitCode,
      0);
  Plan("invite ann 3\ninvite ann 3\n");
  state = Social("ann", invite);
  EXPECT_EQ(state["totalCoin"], 10900 + 900);
  EXPECT_EQ(state["coinMaxInvite"], 100);
  state = Social("ann", invite);
  EXPECT_EQ(state["totalCoin"], 11800 + 100);
  EXPECT_EQ(state["coinMaxInvite"], 0);
  // Spent for today: the button invites without the box and without pay.
  Plan("invite ann 3\n");
  state = Social("ann", "6.5 press ButtonInviteFacebook\n");
  EXPECT_FALSE(state["social"]["boxes"]["invite"]);
  EXPECT_EQ(state["totalCoin"], 11900);
  EXPECT_EQ(state["coinMaxInvite"], 0);
  state = Social("ann", "", "", kTomorrow);
  EXPECT_EQ(state["coinMaxInvite"], 5000);
}

TEST_F(SocialGameTest, TheRatingPromptOpensTheStoreOnceAndIsNotOfferedAgain) {
  rated_ = false;
  Plan("ignore\n");
  // Offered from the third start on.
  for (int start = 1; start <= 2; ++start) ASSERT_EQ(Game("--headless").exitCode, 0);
  json state = Social("ann", "");
  EXPECT_TRUE(state["social"]["boxes"]["rate"]);
  state = Social("ann", "8.5 press ButtonRateClick RateBox\n");
  EXPECT_EQ(state["clickRate"], 1);
  const std::string store =
      state["linkChange"].get<std::string>() + state["linkStoreGame"].get<std::string>();
  EXPECT_EQ(Opened(), std::vector<std::string>{store});
  state = Social("ann", "");
  EXPECT_FALSE(state["social"]["boxes"]["rate"]);
  EXPECT_EQ(Opened().size(), 1u);
}

}  // namespace
}  // namespace score_test
