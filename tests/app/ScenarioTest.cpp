// Whole runs through the real executable: scripted taps and presses, state read at the end.
#include <string>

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

}  // namespace
