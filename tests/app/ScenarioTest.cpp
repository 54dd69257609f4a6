// Whole runs through the real executable: scripted taps and presses, state read at the end.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace {

// Loading takes a few seconds of game time; the first tap after it starts the run, and with
// the guide off the first barrier ahead ends it a few seconds later.
constexpr const char* kStart = "6 tap\n";

std::string Repeat(const std::string& command, double from, double to, double every) {
  std::string script;
  for (double t = from; t <= to; t += every) script += std::to_string(t) + " " + command + "\n";
  return script;
}

class ScenarioTest : public GameProcess {
 protected:
  void Grant(const std::string& grants) { ASSERT_EQ(Game("--headless " + grants).exitCode, 0); }
  // The script on a fresh install with these grants: every call replays the same run.
  nlohmann::json FreshPlay(const std::string& grants, const std::string& script,
                           const std::string& args = "") {
    fresh_.push_back(std::make_unique<TempDir>());
    data_ = fresh_.back()->path();
    Grant(grants);
    return Play(script, args);
  }
  std::vector<std::unique_ptr<TempDir>> fresh_;
};

TEST_F(ScenarioTest, FreshInstallPlaysTheGuideThroughAllItsSteps) {
  const nlohmann::json state = Play(std::string(kStart) +
                                    "8.5 swipe left\n"
                                    "9.5 swipe right\n"
                                    "10.5 swipe up\n"
                                    "12 swipe down\n"
                                    "13 doubletap\n"
                                    "14 press ClickButton\n"
                                    "16 key enter\n");
  EXPECT_EQ(state["gameGuide"], "NO") << state.dump();
  EXPECT_EQ(state["totalSkis"], 4);        // the hoverboard of step 4
  EXPECT_EQ(state["totalHeadStart"], 2);   // the head start of step 5
  EXPECT_FALSE(state["screen"]["guide"]);  // removed a second after the last step
  // Saved: the next start has no guide.
  EXPECT_EQ(State()["gameGuide"], "NO");
}

TEST_F(ScenarioTest, FirstDeclinedOfferGivesTheBonusAndGameOverWaitsForItsBox) {
  Grant("--grant gameGuide=NO");
  nlohmann::json state = Play(std::string(kStart) + "30 key enter\n");
  EXPECT_EQ(state["bonusFirst"], 1);
  EXPECT_EQ(state["totalCoin"], 5000);
  EXPECT_NE(state["listSkisUnlock"].dump().find("002"), std::string::npos);
  EXPECT_TRUE(state["screen"]["bonusFirst"]);
  EXPECT_FALSE(state["screen"]["rankingPage"]);
  EXPECT_FALSE(state["screen"]["highScorePage"]);

  // A later decline goes straight to game over, with no second gift.
  state = Play(std::string(kStart) + "30 key enter\n");
  EXPECT_EQ(state["totalCoin"], 5000 + state["coinPlayer"].get<int>());
  EXPECT_FALSE(state["screen"]["bonusFirst"]);
  EXPECT_TRUE(state["screen"]["rankingPage"].get<bool>() ||
              state["screen"]["highScorePage"].get<bool>());
}

TEST_F(ScenarioTest, ThreeKeysPayForTwoRevivesAndTheThirdAsksForMore) {
  Grant("--grant gameGuide=NO --grant bonusFirst=1 --grant totalKey=3");
  // The odd jump gets the hero going again after a slippery patch stops it.
  const nlohmann::json state =
      Play(std::string(kStart) + Repeat("press ButtonSaveMeClick", 7, 300, 0.25) +
           Repeat("key up", 8, 300, 2.9));
  EXPECT_EQ(state["totalKey"], 0);
  EXPECT_EQ(state["timeSaveMe"], 2);
  EXPECT_TRUE(state["screen"]["notEnoughKeys"]) << state["screen"].dump();
  EXPECT_EQ(state["statusGame"], 5);  // over, waiting on the box
}

TEST_F(ScenarioTest, GameOverPaysTheRunsCoinsAndPicksTheResultPage) {
  struct Case {
    const char* best;
    const char* page;
  };
  for (const Case& c : {Case{"100000", "rankingPage"}, Case{"1", "highScorePage"}}) {
    SCOPED_TRACE(c.page);
    Grant(std::string("--grant gameGuide=NO --grant bonusFirst=1 --grant totalCoin=0 "
                      "--grant totalScore=") +
          c.best);
    const nlohmann::json state = Play(std::string(kStart) + "30 key enter\n");
    EXPECT_TRUE(state["screen"][c.page]) << state["screen"].dump();
    EXPECT_EQ(state["totalCoin"], state["coinPlayer"]);
    EXPECT_FALSE(state["screen"]["mainGame"]);
  }
}

TEST_F(ScenarioTest, EverySecondGameOverShowsAnInterstitial) {
  Grant("--grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000");
  // Two runs: the ranking page's play button starts the second.
  const nlohmann::json state =
      Play(std::string(kStart) + "25 press ButtonPlayClick\n50 key enter\n");
  EXPECT_EQ(state["screen"]["interstitials"], 1) << state["screen"].dump();
  EXPECT_TRUE(state["screen"]["rankingPage"]);
}

TEST_F(ScenarioTest, PauseStopsTheGameAndResumesAfterTheCountdown) {
  Grant("--grant gameGuide=NO");
  // The start animation takes a second or so before the run is on.
  const std::string pause = std::string(kStart) + "8.5 press ButtonPauseGameClick\n";
  nlohmann::json state = Play(pause + "9.5 key enter\n");
  EXPECT_TRUE(state["screen"]["paused"]);
  EXPECT_TRUE(state["screen"]["pauseBox"]);
  const float distance = state["scorePlayer"];
  state = Play(pause + "10 press ButtonCloseClick\n11.5 key enter\n");
  EXPECT_TRUE(state["screen"]["countdown"]);
  EXPECT_TRUE(state["screen"]["paused"]);
  EXPECT_FLOAT_EQ(state["scorePlayer"].get<float>(), distance);  // nothing ran while paused
  state = Play(pause + "10 press ButtonCloseClick\n13.5 key enter\n");
  EXPECT_FALSE(state["screen"]["countdown"]);
  EXPECT_FALSE(state["screen"]["paused"]);
  EXPECT_GT(state["scorePlayer"].get<float>(), distance);
}

TEST_F(ScenarioTest, LeavingFromPauseKeepsTheRunsCoinsAndShowsNoResultPage) {
  Grant("--grant gameGuide=NO --grant totalScore=1 --grant totalCoin=7");
  const nlohmann::json state =
      Play(std::string(kStart) + "9 press ButtonPauseGameClick\n10 press ButtonHomeClick\n");
  EXPECT_EQ(state["statusGame"], 0);  // menu
  EXPECT_TRUE(state["screen"]["menu"]);
  EXPECT_FALSE(state["screen"]["rankingPage"]);
  EXPECT_FALSE(state["screen"]["highScorePage"]);
  EXPECT_GT(state["totalScore"].get<float>(), 1.0f);  // the run's score became the best
  EXPECT_GE(state["totalCoin"].get<int>(), 7);
}

// The scripts below meet pickups on cue: "spawn" puts one just ahead of the hero, in its lane.

TEST_F(ScenarioTest, BalloonTakenDuringAJetpackFlightEndsItWithoutItsFallAndLandsElsewhere) {
  const std::string grants = "--grant gameGuide=NO --grant bonusFirst=1";
  const std::string script = std::string(kStart) + "7.3 spawn jetpack 20\n9.3 spawn balloon 25\n";
  nlohmann::json state = FreshPlay(grants, script + "10.5 key enter\n");
  EXPECT_EQ(state["statusGame"], 4) << state["hero"].dump();  // flying
  EXPECT_FALSE(state["useRocket"]);
  EXPECT_EQ(state["hero"]["mesAniRunNow"], 48);  // the balloon's climb, not the jetpack's fall
  EXPECT_TRUE(state["hero"]["balloon"]);
  const int sceneBefore = state["track"]["scene"];

  // Up, over a change of scene, down, and running again.
  state = FreshPlay(grants, script + "19 key enter\n");
  EXPECT_EQ(state["statusGame"], 2) << state["hero"].dump();
  EXPECT_NE(state["track"]["scene"], sceneBefore);
  EXPECT_LT(state["hero"]["position"][1].get<float>(), 1.0f);
}

TEST_F(ScenarioTest, CrashOnTheBonusRoadDropsTheHeroBackWithNoOfferAndNoBoardSpent) {
  const std::string grants = "--grant gameGuide=NO --grant bonusFirst=1 --grant totalSkis=3";
  const std::string road = std::string(kStart) + "7.3 spawn roadBonus 20\n";
  nlohmann::json state = FreshPlay(grants, road + "8.5 key enter\n");
  EXPECT_EQ(state["statusGame"], 6) << state["hero"].dump();  // up, behind the covered screen
  EXPECT_TRUE(state["useBonus"]);
  EXPECT_TRUE(state["screen"]["bonusCover"]);
  const int normalScene = state["track"]["scene"];

  // On the road, into a board.
  const std::string script = road + "13.1 spawn board 25\n";
  state = FreshPlay(grants, script + "14.4 key enter\n");
  EXPECT_EQ(state["hero"]["mesAniRunNow"], 58) << state["hero"].dump();  // crashed, falling back
  EXPECT_TRUE(state["hero"]["overBonusRoad"]);
  EXPECT_TRUE(state["screen"]["bonusCover"]);

  state = FreshPlay(grants, script + "17 key enter\n");
  EXPECT_EQ(state["statusGame"], 2) << state["hero"].dump();
  EXPECT_FALSE(state["useBonus"]);
  EXPECT_EQ(state["track"]["scene"], normalScene);
  EXPECT_FALSE(state["screen"]["saveMe"]);
  EXPECT_EQ(state["totalSkis"], 3);
}

TEST_F(ScenarioTest, BonusBoxPaysExactlyOneOfItsFourRewards) {
  Grant(
      "--grant gameGuide=NO --grant bonusFirst=1 --grant totalKey=0 --grant totalSkis=0 "
      "--grant totalHeadStart=0 --grant totalScoreBooster=0");
  const nlohmann::json state = Play(std::string(kStart) + "7.3 spawn roadBonus 20\n19 key enter\n");
  const int gains[] = {state["totalKey"], state["totalSkis"], state["totalHeadStart"],
                       state["totalScoreBooster"]};
  const int amounts[] = {15, 15, 10, 7};
  int paid = 0;
  for (int k = 0; k < 4; ++k) {
    if (gains[k] == 0) continue;
    ++paid;
    EXPECT_EQ(gains[k], amounts[k]) << k;
  }
  EXPECT_EQ(paid, 1) << state.dump();
  EXPECT_FALSE(state["useBonus"]);  // and back on the normal track
  EXPECT_EQ(state["statusGame"], 2);
}

TEST_F(ScenarioTest, ThreeBoxesFromARunOpenOneByOneThenTheRankingPage) {
  const std::string grants = "--grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000";
  const std::string run = std::string(kStart) +
                          "7.3 spawn mysteryBox 15\n7.6 spawn mysteryBox 15\n"
                          "7.9 spawn mysteryBox 15\n";
  // Each box takes a tap to open and one to move on; the last moves on to the ranking page.
  std::string taps;
  const int left[] = {2, 1, 0};
  for (int box = 0; box < 3; ++box) {
    taps += std::to_string(17 + 3 * box) + " tap\n";
    const nlohmann::json state =
        FreshPlay(grants, run + taps + std::to_string(18 + 3 * box) + " key enter\n");
    EXPECT_EQ(state["totalMysteryBox"], left[box]) << box;
    EXPECT_TRUE(state["screen"]["boxPage"]) << box;
    taps += std::to_string(18.5 + 3 * box) + " tap\n";
  }
  const nlohmann::json state = FreshPlay(grants, run + taps + "27 key enter\n");
  EXPECT_TRUE(state["screen"]["rankingPage"]) << state["screen"].dump();
  EXPECT_FALSE(state["screen"]["boxPage"]);
}

TEST_F(ScenarioTest, HighScorePageOnlyForAStrictlyHigherScore) {
  // The same run on fresh installs, against a best just under and exactly at its score (set
  // after loading: the store keeps whole points); the page shows once the save-me offer is over.
  const std::string grants = "--grant gameGuide=NO --grant bonusFirst=1 --grant totalScore=100000";
  const std::string run = std::string(kStart) + "16 key enter\n";
  const float score = FreshPlay(grants, run)["scorePlayer"];
  ASSERT_GT(score, 1.0f);
  struct Case {
    float best;
    const char* page;
  };
  for (const Case& c : {Case{score, "rankingPage"}, Case{score - 0.01f, "highScorePage"}}) {
    SCOPED_TRACE(c.page);
    std::ostringstream best;
    best.precision(9);
    best << c.best;
    const nlohmann::json state = FreshPlay(grants, run, "--grant totalScore=" + best.str());
    ASSERT_FLOAT_EQ(state["scorePlayer"].get<float>(), score);
    EXPECT_TRUE(state["screen"][c.page]) << state["screen"].dump();
  }
}

TEST_F(ScenarioTest, ReminderIsWrittenInTheLanguageChosenWhenItIsScheduled) {
  auto pending = [&] {
    std::ifstream file(data_ / "reminder.json");
    const nlohmann::json reminder = nlohmann::json::parse(file, nullptr, false);
    EXPECT_EQ(reminder["pending"].size(), 1u);  // each start replaces the one reminder
    return reminder["pending"][0]["message"].get<std::string>();
  };
  ASSERT_EQ(Game("--headless").exitCode, 0);
  EXPECT_EQ(pending().rfind("You can be the best!", 0), 0u);
  Grant("--grant indexLanguage=1");  // Russian, saved for the next start
  ASSERT_EQ(Game("--headless").exitCode, 0);
  EXPECT_EQ(pending().rfind("Вы можете стать лучшим!", 0), 0u);
}

}  // namespace
