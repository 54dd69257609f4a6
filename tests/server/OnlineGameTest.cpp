// The real game against the real score service on loopback, as a player meets them.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "LoopbackServer.h"
#include "support/HttpTestClient.h"
#include "support/ServiceProcess.h"

namespace score_test {
namespace {

class OnlineGameTest : public GameProcess {
 protected:
  std::string ScoresFile() const { return "sqlite:" + (data_ / "scores.sqlite").string(); }
};

constexpr const char* kRunToGameOver = "6 tap\n30 key enter\n";

// A small PNG, the players' pictures' stand-in.
const std::string kPicture(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00"
    "\x00\x04\x08\x06\x00\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c"
    "\x63\x38\x61\x63\xf3\x1f\x19\x33\x90\x2e\x00\x00\xc1\x38\x23\xf1\x78\x9b\x70\x1d\x00"
    "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);

// Serves the players' pictures over real HTTP: /a.png is one, anything else is not found.
LoopbackServer::Reply Pictures() {
  return [](const std::string& request) -> std::optional<std::string> {
    if (request.rfind("GET /a.png ", 0) == 0)
      return Http("200 OK", kPicture, "Content-Type: image/png\r\n");
    return Http("404 Not Found", "");
  };
}

TEST_F(OnlineGameTest, GameOverPostsTheRecordAndShowsTheBoardsFromTheService) {
  ServiceProcess service({"--db", ScoresFile()});
  ASSERT_TRUE(service.running()) << service.why();
  HttpTestClient players(service.port());
  ASSERT_EQ(players.Post("/PostScoreQZ.php", PostForm("rival", "Ann", 900000, "Null", 3)).body,
            "Done");
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000")
                .exitCode,
            0);

  const nlohmann::json state = Play(kRunToGameOver, "--service-address " + service.baseAddress());
  const nlohmann::json& scores = state["scores"];
  EXPECT_EQ(scores["statusPost"], true) << scores.dump();
  const nlohmann::json& country = scores["lists"]["country"];
  ASSERT_EQ(country.size(), 2u) << scores.dump();
  EXPECT_EQ(country[0]["name"], "Ann");
  EXPECT_EQ(country[0]["rank"], 1);
  EXPECT_EQ(country[1]["score"], "100000");
  EXPECT_EQ(scores["lists"]["multiplayer"][0]["name"], "Ann");
  EXPECT_EQ(scores["lists"]["multiplayer"][0]["score"], "3");
  // The opponents to beat: every row at least the best but the player's own record.
  ASSERT_EQ(scores["enemies"].size(), 1u);
  EXPECT_EQ(scores["enemies"][0]["name"], "Ann");
  // The service has the game's record now, in the world list too.
  const std::string world = players.Post("/GetScoreQZ.php", "table=useTrambolt&limit=30").body;
  EXPECT_EQ(world, "Ann;Null;900000\n" + country[1]["name"].get<std::string>() + ";Null;100000\n");
}

TEST_F(OnlineGameTest, WithTheServiceStoppedTheGamePlaysOn) {
  ServiceProcess service({"--db", ScoresFile()});
  ASSERT_TRUE(service.running()) << service.why();
  const std::string address = service.baseAddress();
  ASSERT_EQ(service.Stop(SIGTERM), 0);
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant bonusFirst=1").exitCode, 0);
  const nlohmann::json state = Play(kRunToGameOver, "--service-address " + address);
  EXPECT_TRUE(state["screen"]["rankingPage"]);
  EXPECT_EQ(state["scores"]["statusPost"], false);
  EXPECT_EQ(state["scores"]["lists"]["country"].size(), 0u);
}

// Thirty rows of the country board: 29 rivals and the player at its place among them.
TEST_F(OnlineGameTest, TheCountryBoardShowsThirtyRankedRowsWithThePlayersOwnAmongThem) {
  ServiceProcess service({"--db", ScoresFile()});
  ASSERT_TRUE(service.running()) << service.why();
  LoopbackServer pictures(Pictures());
  HttpTestClient players(service.port());
  // Twenty above the player's 100000, nine below; the first three have pictures.
  for (int i = 1; i <= 29; ++i) {
    const std::string avatar = i <= 3 ? pictures.base() + "a.png" : "Null";
    ASSERT_EQ(
        players
            .Post("/PostScoreQZ.php", PostForm("rival" + std::to_string(i), "R" + std::to_string(i),
                                               200007 - 5000 * i, "Null", 0, avatar))
            .body,
        "Done");
  }
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000")
                .exitCode,
            0);

  // The world tab asks for the world list when it is opened.
  const nlohmann::json state =
      Play(std::string(kRunToGameOver) + "31 press ButtonTopWorldClick\n32 swipe up\n",
           "--service-address " + service.baseAddress());
  ASSERT_TRUE(state["screen"]["rankingPage"]);
  const nlohmann::json& page = state["scores"]["page"];
  EXPECT_EQ(page["tab"], "world");
  EXPECT_EQ(page["world"]["rows"].size(), 30u);
  EXPECT_EQ(page["world"]["rows"][20]["name"], "No name");
  const nlohmann::json& board = page["country"];
  EXPECT_TRUE(board["built"]);
  EXPECT_FALSE(board["loading"]);
  const nlohmann::json& rows = board["rows"];
  ASSERT_EQ(rows.size(), 30u) << board.dump();
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]["rank"], i + 1);
    EXPECT_EQ(rows[i]["grey"], i % 2 == 1);  // ranks 2, 4, 6, ...
    EXPECT_EQ(rows[i]["picture"], i < 3);
  }
  EXPECT_EQ(rows[0]["name"], "R1");
  EXPECT_EQ(rows[0]["score"], "195007");
  EXPECT_EQ(rows[20]["name"], "No name");  // the player, below the twenty above it
  EXPECT_EQ(rows[20]["score"], "100000");
  EXPECT_EQ(rows[29]["name"], "R29");
}

// The next run's opponents are the country rows at or above the best, last one first.
TEST_F(OnlineGameTest, TheNextRunsRivalsAreTheCountryRowsAboveTheBestScore) {
  struct Case {
    const char* why;
    const char* best;
    std::vector<std::string> rivals;  // as the lists hold them, in answer order
  };
  for (const Case& c : {Case{"above every row", "100000", {}},
                        Case{"below three rows", "100", {"Cy", "Bo", "Al"}}}) {
    SCOPED_TRACE(c.why);
    TempDir data;
    data_ = data.path();
    TempDir store;
    ServiceProcess service({"--db", "sqlite:" + (store.path() / "scores.sqlite").string()});
    ASSERT_TRUE(service.running()) << service.why();
    LoopbackServer pictures(Pictures());
    HttpTestClient players(service.port());
    const std::string avatar = pictures.base() + "a.png";
    for (const auto& [id, name, score] :
         {std::tuple{"r1", "Cy", 300}, {"r2", "Bo", 200}, {"r3", "Al", 150}, {"r4", "Di", 50}})
      ASSERT_EQ(players.Post("/PostScoreQZ.php", PostForm(id, name, score, "Null", 0, avatar)).body,
                "Done");
    ASSERT_EQ(Game(std::string("--headless --grant gameGuide=NO --grant bonusFirst=1 ") +
                   "--grant totalScore=" + c.best)
                  .exitCode,
              0);
    // Game over, then play again: the reset before the new run reloads the opponents.
    const nlohmann::json state =
        Play(std::string(kRunToGameOver) + "31 press ButtonPlayClick\n35 swipe left\n",
             "--service-address " + service.baseAddress());
    const nlohmann::json& scores = state["scores"];
    ASSERT_FALSE(state["screen"]["rankingPage"]) << state["screen"].dump();
    std::vector<std::string> names;
    for (const auto& enemy : scores["enemies"]) names.push_back(enemy["name"]);
    EXPECT_EQ(names, c.rivals) << scores.dump();
    // The next-rival panel shows the closest rival, with the picture downloaded.
    if (!c.rivals.empty()) {
      const nlohmann::json& panel = scores["rivalPanel"];
      EXPECT_TRUE(panel["shown"]);
      EXPECT_EQ(panel["name"], "AL");
      EXPECT_TRUE(panel["picture"]);
    }
  }
}

// From the menu the page shows the totals and the hero idling, with no coins to double; after
// a run it offers them. Either way the back key goes home.
TEST_F(OnlineGameTest, TheOfferFollowsARunOnlyAndTheBackKeyActsAsHome) {
  ServiceProcess service({"--db", ScoresFile()});
  ASSERT_TRUE(service.running()) << service.why();
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=5000 "
                 "--grant totalCoin=70")
                .exitCode,
            0);
  struct Case {
    const char* why;
    std::string open;  // the script that shows the page, ending at 40 s
    bool offered;
    const char* clip;
    const char* score;
  };
  const std::string fromMenu =
      "4 press ButtonRankingClick\n40 press CloseHouseAd\n40.2 press CloseHouseAd\n";
  const std::string afterRun =
      std::string(kRunToGameOver) + "40 press CloseHouseAd\n40.2 press CloseHouseAd\n";
  for (const Case& c : {Case{"from the menu", fromMenu, false, "hero_aniIdleMenu", "5000"},
                        Case{"after a run", afterRun, true, "hero_aniOhNoMenu", nullptr}}) {
    SCOPED_TRACE(c.why);
    const std::string address = "--service-address " + service.baseAddress();
    nlohmann::json state = Play(c.open, address);
    ASSERT_TRUE(state["screen"]["rankingPage"]) << state["screen"].dump();
    const nlohmann::json& page = state["scores"]["page"];
    EXPECT_EQ(page["doubleCoins"]["offered"], c.offered);
    EXPECT_EQ(page["doubleCoins"]["blinking"], c.offered);
    EXPECT_EQ(page["heroClip"], c.clip);
    if (c.score) {
      EXPECT_EQ(page["shownScore"], c.score);
    }
    EXPECT_TRUE(page["friends"]["login"]);  // nobody is logged in to the social network yet

    state = Play(c.open + "41 back\n", address);
    EXPECT_FALSE(state["screen"]["rankingPage"]);
    EXPECT_TRUE(state["screen"]["mainGame"]);
    EXPECT_TRUE(state["screen"]["menu"]);
    EXPECT_FALSE(state["screen"]["settings"]);
    EXPECT_EQ(state["statusGame"], 0);
  }
}

// The rewarded video doubles the run's coins, but only when it is watched to the end while
// the page is still shown.
TEST_F(OnlineGameTest, TheRunsCoinsDoubleOnlyForAVideoWatchedOnThePage) {
  struct Case {
    const char* why;
    const char* after;  // what the player does once the page shows
    int times;          // how many times the run's coins are credited
  };
  int runCoins = -1;
  for (const Case& c : {Case{"watched", "31 press DoubleCoins\n38 press CloseHouseAd\n", 2},
                        Case{"left for the menu while it plays",
                             "31 press DoubleCoins\n32 press ButtonGoHomeClick\n38 press "
                             "CloseHouseAd\n",
                             1}}) {
    SCOPED_TRACE(c.why);
    TempDir data;
    data_ = data.path();
    ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000 "
                   "--grant totalCoin=1000")
                  .exitCode,
              0);
    const nlohmann::json state = Play(std::string(kRunToGameOver) + c.after);
    EXPECT_EQ(state["itemBonusViewAds"], "DoubleCoins");
    if (c.times == 2) {
      runCoins = state["coinPlayer"];
      ASSERT_GT(runCoins, 0);
      const nlohmann::json& offer = state["scores"]["page"]["doubleCoins"];
      EXPECT_FALSE(offer["offered"]);
      EXPECT_FALSE(offer["blinking"]);
      EXPECT_EQ(state["scores"]["page"]["shownCoin"], std::to_string(2 * runCoins));
    }
    EXPECT_EQ(state["totalCoin"], 1000 + c.times * runCoins);
    // Saved at once: the next start has them.
    EXPECT_EQ(State()["totalCoin"], 1000 + c.times * runCoins);
  }
}

}  // namespace
}  // namespace score_test
