// The game's score requests through the real executable and its real web client, against a
// loopback stand-in of the score service.

#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "LoopbackServer.h"

namespace {

// The tests share two steps: a run that grants a starting state, then a scripted run pointed at a
// test address whose dumped state is checked.
class ScoreScenarioTest : public GameProcess {
 protected:
  // Granting takes a run of its own, so the game under test starts from a save that already holds
  // these values. A failed ASSERT leaves just this helper; the test goes on with the failure
  // recorded.
  void Grant(const std::string& grants) { ASSERT_EQ(Game("--headless " + grants).exitCode, 0); }
};

// Answers by the start of the request line: the post gets postAnswer, the multiplayer list gets
// one row, and other requests get the two-row list.
LoopbackServer::Reply Service(const std::string& postAnswer) {
  // postAnswer is captured by copy because the server calls this after Service has returned.
  return [postAnswer](const std::string& request) -> std::optional<std::string> {
    if (request.rfind("POST /PostScoreQZ.php", 0) == 0) return Http("200 OK", postAnswer);
    if (request.rfind("POST /GetDataMultiplayerQZ.php", 0) == 0)
      return Http("200 OK", "Rae;Null;12\n");
    // The empty line between the rows still takes a place: Ann is rank 1 and Bo rank 3, though the
    // list has two entries.
    return Http("200 OK", "Ann;http://p.test/a.png;900000\n\nBo;Null;50\n");
  };
}

constexpr const char* kRunToGameOver = "6 tap\n30 key enter\n";

TEST_F(ScoreScenarioTest, GameOverPostsTheRecordAndFetchesTheBoardsOnceItIsAcknowledged) {
  LoopbackServer service(Service("Done"));
  // The best score lies between Bo's 50 and Ann's 900000, which leaves Ann as the single opponent
  // to beat.
  Grant("--grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000");
  const nlohmann::json state = Play(kRunToGameOver, "--service-address " + service.base());
  ASSERT_TRUE(state["screen"]["rankingPage"]) << state["screen"].dump();
  const nlohmann::json& scores = state["scores"];
  EXPECT_EQ(scores["statusPost"], true) << scores.dump();
  EXPECT_EQ(scores["enemyStatusPost"], true);
  const nlohmann::json country = scores["lists"]["country"];
  ASSERT_EQ(country.size(), 2u) << scores.dump();
  EXPECT_EQ(
      country[0],
      (nlohmann::json{
          {"name", "Ann"}, {"avatar", "http://p.test/a.png"}, {"score", "900000"}, {"rank", 1}}));
  EXPECT_EQ(country[1]["rank"], 3);
  EXPECT_EQ(scores["lists"]["multiplayer"][0]["name"], "Rae");
  // The opponents to beat: only Ann is above the best score.
  ASSERT_EQ(scores["enemies"].size(), 1u);
  EXPECT_EQ(scores["enemies"][0]["name"], "Ann");

  // The loop skips other requests, so without this flag it would pass when nothing was posted.
  bool posted = false;
  for (const std::string& request : service.requests()) {
    if (request.rfind("POST /PostScoreQZ.php", 0) != 0) continue;
    posted = true;
    // The blank line ends the headers, so this also pins table as the first field of the body.
    EXPECT_NE(request.find("\r\n\r\ntable=useTrambolt&idUser="), std::string::npos) << request;
    EXPECT_NE(request.find("&score=100000&country=Null&win=0&lose=0&fail=0"), std::string::npos)
        << request;
  }
  EXPECT_TRUE(posted);
}

TEST_F(ScoreScenarioTest, WithoutAnAcknowledgedPostTheGamePlaysOnAndFetchesNoList) {
  // The trailing space matters: the answer must be exactly "Done" to count as an acknowledgement.
  LoopbackServer refusing(Service("Done "));
  Grant("--grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000");
  struct Case {
    const char* why;
    std::string address;
  };
  // A refused port stands for a service that is down.
  for (const Case& c :
       {Case{"not acknowledged", refusing.base()}, Case{"service down", "http://127.0.0.1:1/"}}) {
    SCOPED_TRACE(c.why);
    const nlohmann::json state = Play(kRunToGameOver, "--service-address " + c.address);
    EXPECT_TRUE(state["screen"]["rankingPage"]);
    EXPECT_EQ(state["scores"]["statusPost"], false);
    EXPECT_EQ(state["scores"]["lists"]["country"].size(), 0u);
    EXPECT_EQ(state["scores"]["enemies"].size(), 0u);
  }
  // Of the score scripts only the post went out; the day's mission and challenge are asked
  // for whatever the post's fate.
  for (const std::string& request : refusing.requests()) {
    if (request.rfind("POST /GetMissions.php", 0) == 0 ||
        request.rfind("POST /GetChallenge.php", 0) == 0)
      continue;
    EXPECT_EQ(request.rfind("POST /PostScoreQZ.php", 0), 0u) << request;
  }
}

TEST_F(ScoreScenarioTest, TheFlagWinsOverTheEnvironmentAndABadAddressIsRefused) {
  struct Case {
    const char* env;
    const char* flag;
    const char* used;
  };
  for (const Case& c : {
           Case{"http://env.test/", "", "http://env.test/"},
           Case{"http://env.test/", "https://flag.test/base/", "https://flag.test/base/"},
           Case{"ftp://env.test/", "", "http://127.0.0.1:8080/"},
           Case{"", "http://flag.test", "http://127.0.0.1:8080/"},  // no final '/'
           Case{"http://env.test/", "javascript:alert(1)/", "http://127.0.0.1:8080/"},
       }) {
    SCOPED_TRACE(std::string(c.env) + " | " + c.flag);
    const std::string env = std::string("LANG=C TRAMBOLT_SERVICE_ADDRESS='") + c.env + "'";
    const std::string flag = *c.flag ? std::string("--service-address '") + c.flag + "'" : "";
    const nlohmann::json state = State(flag, *c.env ? env : "LANG=C TRAMBOLT_SERVICE_ADDRESS=");
    EXPECT_EQ(state["scores"]["serviceAddress"], c.used);
    // The script name is appended directly, which is why an address needs its final '/'.
    EXPECT_EQ(state["linkPost"], std::string(c.used) + "PostScoreQZ.php");
  }
}

}  // namespace
