// The real game against the real score service on loopback, as a player meets them.
#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "support/HttpTestClient.h"
#include "support/ServiceProcess.h"

namespace score_test {
namespace {

class OnlineGameTest : public GameProcess {
 protected:
  std::string ScoresFile() const { return "sqlite:" + (data_ / "scores.sqlite").string(); }
};

constexpr const char* kRunToGameOver = "6 tap\n30 key enter\n";

TEST_F(OnlineGameTest, GameOverPostsTheRecordAndShowsTheBoardsFromTheService) {
  ServiceProcess service({"--db", ScoresFile()});
  ASSERT_TRUE(service.running()) << service.why();
  HttpTestClient players(service.port());
  ASSERT_EQ(players.Post("/PostScoreQZ.php", PostForm("rival", "Ann", 900000, "Null", 3)).body,
            "Done");
  ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000")
                .exitCode,
            0);

  const nlohmann::json state =
      Play(kRunToGameOver, "--service-address " + service.baseAddress());
  const nlohmann::json& scores = state["scores"];
  EXPECT_EQ(scores["statusPost"], true) << scores.dump();
  const nlohmann::json& country = scores["lists"]["country"];
  ASSERT_EQ(country.size(), 2u) << scores.dump();
  EXPECT_EQ(country[0]["name"], "Ann");
  EXPECT_EQ(country[0]["rank"], 1);
  EXPECT_EQ(country[1]["score"], "100000");
  EXPECT_EQ(scores["lists"]["multiplayer"][0]["name"], "Ann");
  EXPECT_EQ(scores["lists"]["multiplayer"][0]["score"], "3");
  // The opponents to beat: every row at least the best, the player's own among them.
  ASSERT_EQ(scores["enemies"].size(), 2u);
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

}  // namespace
}  // namespace score_test
