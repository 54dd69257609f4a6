// Taps through dialogs, the pause box and what a quit keeps, through the real executable.
// Script taps land in the middle of the screen, where every dialog has its panel.
#include <string>

#include "GameProcess.h"

namespace {

constexpr int kMenu = 0;
constexpr int kFlyScene = 4;
constexpr int kOver = 5;

class InputScenarioTest : public GameProcess {
 protected:
  void SetUp() override {
    // Straight into the run, and a decline goes to game over rather than to the one-time gift.
    ASSERT_EQ(Game("--headless --grant gameGuide=NO --grant bonusFirst=1").exitCode, 0);
  }
};

TEST_F(InputScenarioTest, ATapOnTheSaveMePanelKeepsTheOfferOpen) {
  // The first barrier ends the run; the offer is up from about 11.2 s to 14.2 s.
  nlohmann::json state = Play("6 tap\n12.5 tap\n13 key backspace\n");
  EXPECT_EQ(state["statusGame"], kOver);
  EXPECT_TRUE(state["screen"]["saveMe"]) << state["screen"].dump();
  EXPECT_FALSE(state["screen"]["rankingPage"]);
}

TEST_F(InputScenarioTest, ATapOnAnOpenDialogStartsNoRun) {
  for (const char* open : {"press ButtonSettingClick", "press ShowMessageBox Keys",
                           "press ShowMessageBox Hoverboards"}) {
    SCOPED_TRACE(open);
    const nlohmann::json state =
        Play(std::string("5 ") + open + "\n6 tap\n6.5 doubletap\n8 key backspace\n");
    EXPECT_EQ(state["statusGame"], kMenu);
    EXPECT_TRUE(state["screen"]["menu"]);
  }
  // Without a dialog the same tap does start one.
  EXPECT_NE(Play("6 tap\n8 key backspace\n")["statusGame"], kMenu);
}

TEST_F(InputScenarioTest, TheBackKeyOpensAndClosesTheSettingsEveryTime) {
  for (int presses = 1; presses <= 4; ++presses) {
    SCOPED_TRACE(presses);
    std::string script;
    for (int i = 0; i < presses; ++i) script += std::to_string(5 + i) + " key back\n";
    const nlohmann::json state = Play(script + "10 key backspace\n");
    EXPECT_EQ(state["screen"]["settings"], presses % 2 == 1);
    EXPECT_EQ(state["statusGame"], kMenu);
  }
}

TEST_F(InputScenarioTest, PauseWorksThroughTheBalloonFlightAndTheBackKeyResumes) {
  const std::string flight = "6 tap\n7.3 spawn balloon 20\n";
  // The back key pauses in the air as the pause button does.
  nlohmann::json state = Play(flight + "10 key back\n11 key backspace\n");
  EXPECT_EQ(state["statusGame"], kFlyScene);
  EXPECT_TRUE(state["screen"]["paused"]);
  EXPECT_TRUE(state["screen"]["pauseBox"]);

  // A second back press closes the box and counts down, then the flight goes on.
  state = Play(flight + "10 press ButtonPauseGameClick\n11 key back\n11.5 key backspace\n");
  EXPECT_FALSE(state["screen"]["pauseBox"]);
  EXPECT_TRUE(state["screen"]["countdown"]);
  state = Play(flight + "10 press ButtonPauseGameClick\n11 key back\n16 key backspace\n");
  EXPECT_FALSE(state["screen"]["paused"]);
  EXPECT_FALSE(state["screen"]["countdown"]);
  EXPECT_EQ(state["statusGame"], kFlyScene);
  EXPECT_TRUE(state["hero"]["balloonFlight"]);
}

TEST_F(InputScenarioTest, PickedUpKeysAndBoardsSurviveAQuitDuringTheRun) {
  const nlohmann::json played =
      Play("6 tap\n7.3 spawn key 20\n7.5 spawn hoverboard 30\n10 key backspace\n");
  ASSERT_EQ(played["statusGame"], 2);  // quit while still running
  ASSERT_EQ(played["totalKey"], 1);
  ASSERT_EQ(played["totalSkis"], 6);

  const GameRun list = Game("--prefs-list");
  EXPECT_NE(list.out.find("SaveKey=1\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("SaveSkis=6\n"), std::string::npos);
  const nlohmann::json again = State();
  EXPECT_EQ(again["totalKey"], 1);
  EXPECT_EQ(again["totalSkis"], 6);
}

}  // namespace
