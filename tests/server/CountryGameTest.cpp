// The player's country, through the real game and the real service's geocoding answer.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "support/HttpTestClient.h"
#include "support/ServiceProcess.h"

namespace score_test {
namespace {

// Country outlines from the gmt-dcw package. The service needs them to turn a position into a
// country, so the test that finds France is skipped without them.
constexpr const char* kBoundaries = "/usr/share/gmt-dcw/dcw-gmt.nc";

class CountryGameTest : public GameProcess {
 protected:
  std::string ScoresFile() const { return "sqlite:" + (data_ / "scores.sqlite").string(); }
  // A few seconds after loading, so that the answer has arrived.
  nlohmann::json Started(const std::string& args) {
    // Returns just the country part of the state. Spanish is fixed as the system language so that
    // the code taken from it is ES whatever the machine is set to.
    return State("--seconds 2 --system-language Spanish " + args)["country"];
  }
};

TEST_F(CountryGameTest, TheLanguageGivesTheFirstCodeAndThePositionInFranceReplacesIt) {
  if (!std::filesystem::exists(kBoundaries)) GTEST_SKIP() << "gmt-dcw is not installed";
  ServiceProcess service({"--db", ScoresFile(), "--geocode-data", kBoundaries});
  ASSERT_TRUE(service.running()) << service.why();
  // One service process answers for both scores and geocoding, so both options get the same
  // address.
  const std::string at =
      " --service-address " + service.baseAddress() + " --geocode-address " + service.baseAddress();

  // No position is given in this run, so the lookup ends without permission and the language's
  // code stands.
  const nlohmann::json first = Started(at);
  EXPECT_EQ(first["savedCode"], "ES") << first.dump();
  EXPECT_EQ(first["lookup"], "no permission");

  // The code found is the one the record post then sends.
  const nlohmann::json france = Play("6 tap\n30 key enter\n",
                                     "--system-language Spanish --grant gameGuide=NO --grant "
                                     "bonusFirst=1 --location 48.8566,2.3522" +
                                         at);
  EXPECT_EQ(france["country"]["savedCode"], "FR") << france["country"].dump();
  EXPECT_EQ(france["country"]["lookup"], "found FR");
  EXPECT_EQ(france["country"]["link"],
            service.baseAddress() + "maps/api/geocode/xml?latlng=48.8566,2.3522&sensor=true");
  EXPECT_EQ(france["scores"]["statusPost"], true);
  HttpTestClient players(service.port());
  const std::string board =
      players.Post("/GetScoreCountryQZ.php", "table=useTrambolt&limit=30&country=FR").body;
  // The test takes a body of null as an empty board, so any other body means the post was filed
  // under FR.
  EXPECT_NE(board, "null");

  // At sea the service finds no country: the saved code stays.
  const nlohmann::json sea = Started("--location 30,-40" + at);
  // The system language is still Spanish, so FR here shows that the code saved by the earlier run
  // outranks the language.
  EXPECT_EQ(sea["savedCode"], "FR") << sea.dump();
  EXPECT_EQ(sea["lookup"], "refused: status ZERO_RESULTS");
}

TEST_F(CountryGameTest, AServiceThatDoesNotAnswerLeavesTheCodeAndAPositionIsChecked) {
  // Nothing is expected to listen on port 1 of this machine, so the request itself fails.
  const nlohmann::json closed =
      Started("--location 48.8566,2.3522 --geocode-address http://127.0.0.1:1/");
  EXPECT_EQ(closed["savedCode"], "ES") << closed.dump();
  // rfind with position 0 matches only at the start, which leaves the rest of the failure message
  // free to vary.
  EXPECT_EQ(closed["lookup"].get<std::string>().rfind("refused: the request failed", 0), 0u)
      << closed.dump();
  // In order: one number, latitude past 90, longitude past 180, not finite, three numbers, and no
  // numbers at all.
  for (const char* bad : {"48.8566", "91,0", "0,181", "nan,0", "1,2,3", "x,y"}) {
    const GameRun run = Game(std::string("--headless --location '") + bad + "'");
    EXPECT_EQ(run.exitCode, 2) << bad;
  }
}

}  // namespace
}  // namespace score_test
