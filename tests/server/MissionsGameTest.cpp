// Missions and challenges as a player meets them: the real game fetches the day's records from
// the real service on loopback, plays a run that collects their pickups and is paid for them.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "support/ServiceProcess.h"

namespace score_test {
namespace {

constexpr const char* kToday = "2026-12-25";
constexpr const char* kTomorrow = "2026-12-26";

class MissionsGameTest : public GameProcess {
 protected:
  // The service serving this mission and this challenge every day.
  std::unique_ptr<ServiceProcess> Serve(const std::string& mission, const std::string& challenge) {
    std::filesystem::create_directories(data_);
    const auto schedule = data_ / ("missions" + std::to_string(++services_) + ".json");
    std::ofstream(schedule) << nlohmann::json{{"missions", {{"rotation", {mission}}}},
                                              {"challenges", {{"rotation", {challenge}}}}}
                                   .dump();
    auto service = std::make_unique<ServiceProcess>(std::vector<std::string>{
        "--db", "sqlite:" + (data_ / "scores.sqlite").string(), "--missions", schedule.string()});
    EXPECT_TRUE(service->running()) << service->why();
    return service;
  }

  // A new player (no guide, the first-run bonus had) on that day, with these grants.
  void NewPlayer(const std::string& grants = "") {
    ASSERT_EQ(Game(std::string("--headless --today ") + kToday +
                   " --grant gameGuide=NO --grant bonusFirst=1 " + grants)
                  .exitCode,
              0);
  }

  // A run on that day that takes off on a jetpack, over every barrier, and meets `pickups`
  // (script lines from 9 s on) up in the air.
  nlohmann::json Run(const ServiceProcess& service, const std::string& pickups,
                     const char* day = kToday) {
    return Play("6 tap\n7.3 spawn jetpack 20\n" + pickups + "15 key enter\n",
                "--today " + std::string(day) + " --service-address " + service.baseAddress());
  }

  // `count` mission pickups, one every 0.4 s.
  static std::string MissionPickups(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += std::to_string(9.0 + 0.4 * i) + " spawn missions 20\n";
    return lines;
  }

  int services_ = 0;
};

TEST_F(MissionsGameTest, TenMissionPickupsInOneRunCompleteTheMissionAndPayItsCoins) {
  struct Case {
    const char* amount;
    int paid;  // whole hundreds, at least one, halves to the even hundred
  };
  for (const Case& c : {Case{"250", 200}, Case{"40", 100}}) {
    SCOPED_TRACE(c.amount);
    data_ = dir_.path() / c.amount;
    const std::string mission = std::string("1;Sneaker run;2;10;0;") + c.amount;
    const auto service = Serve(mission, "1;Word;RUN;0;300,600");
    NewPlayer();
    // Nine leave it open, the panel showing the count so far.
    const nlohmann::json nine = Run(*service, MissionPickups(9));
    EXPECT_EQ(nine["dataMissionsUse"], mission);
    EXPECT_EQ(nine["runItemMissions"], 9);
    EXPECT_EQ(nine["totalCoin"], 0);
    EXPECT_TRUE(nine["missions"]["panelMissions"]);
    // The next run counts from 0 again; ten complete it.
    const nlohmann::json ten = Run(*service, MissionPickups(10));
    EXPECT_EQ(ten["dataMissionsUse"], "");
    EXPECT_EQ(ten["dataMissionsOld"], mission);
    EXPECT_EQ(ten["totalCoin"], c.paid) << "the run's own coins count at its end";
    EXPECT_FALSE(ten["missions"]["panelMissions"]);
  }
}

TEST_F(MissionsGameTest, ChallengeLettersCountOnlyInTheWordsOrder) {
  const auto service = Serve("1;Sneaker run;2;10;0;250", "1;Word;RUN;0;300,600");
  NewPlayer();
  // R, then N out of turn, then U.
  const nlohmann::json state = Run(
      *service, "9 spawn challenge 20 0\n9.6 spawn challenge 20 2\n10.2 spawn challenge 20 1\n");
  EXPECT_EQ(state["dataChallengeUse"], "1;Word;RUN;0;300,600");
  EXPECT_EQ(state["missions"]["letters"], (nlohmann::json{"R", "U", "N"}));
  EXPECT_EQ(state["missions"]["collected"], (nlohmann::json{"R", "U"}));
  EXPECT_EQ(state["totalCoin"], 0);
  // N now completes it, paying an amount from 300 up to 600, in hundreds.
  const nlohmann::json done = Run(
      *service, "9 spawn challenge 20 0\n9.6 spawn challenge 20 1\n10.2 spawn challenge 20 2\n");
  EXPECT_EQ(done["dataChallengeUse"], "");
  EXPECT_EQ(done["dataChallengeOld"], "1;Word;RUN;0;300,600");
  const int paid = done["totalCoin"];
  EXPECT_TRUE(paid == 300 || paid == 400 || paid == 500 || paid == 600) << paid;
}

TEST_F(MissionsGameTest, AMissionCompletedTodayIsOfferedAgainOnlyTomorrow) {
  const std::string mission = "1;Quick one;0;1;0;100";
  const auto service = Serve(mission, "1;Word;RUN;0;300,600");
  NewPlayer();
  const nlohmann::json done = Run(*service, MissionPickups(1));
  ASSERT_EQ(done["dataMissionsOld"], mission);
  EXPECT_EQ(done["totalCoin"], 100);

  const std::string service_ = " --service-address " + service->baseAddress();
  const nlohmann::json later = State("--seconds 3 --today " + std::string(kToday) + service_);
  EXPECT_EQ(later["dataMissionsUse"], "");
  EXPECT_TRUE(later["missions"]["missionsBox"]["noContent"]);
  EXPECT_EQ(later["missions"]["missionsBox"]["button"], "Accept");

  const nlohmann::json tomorrow = State("--seconds 3 --today " + std::string(kTomorrow) + service_);
  EXPECT_TRUE(tomorrow["newMissions"]);
  EXPECT_EQ(tomorrow["dataMissionsUse"], mission);
  EXPECT_EQ(tomorrow["missions"]["missionsBox"]["record"], mission);
  EXPECT_EQ(tomorrow["missions"]["missionsBox"]["button"], "Cancel");
}

TEST_F(MissionsGameTest, AHeadStartRewardNeverLiftsTheTotalAboveTen) {
  const auto service = Serve("1;Boost;3;1;3;5", "1;Word;RUN;0;300,600");
  NewPlayer("--grant totalHeadStart=8");
  const nlohmann::json state = Run(*service, MissionPickups(1));
  EXPECT_EQ(state["dataMissionsOld"], "1;Boost;3;1;3;5");
  EXPECT_EQ(state["totalHeadStart"], 10);
}

}  // namespace
}  // namespace score_test
