// The effects level, set in the settings dialog, through the real executable.
#include <string>

#include "GameProcess.h"

namespace {

class SceneryScenarioTest : public GameProcess {};

// The dialog opens once loading is over; the effects button turns High (a fresh install) to Low.
std::string Settings(bool pressEffects) {
  return std::string("6 press ButtonSettingClick\n") +
         (pressEffects ? "6.5 press ButtonReducedEffects\n" : "") + "7 press ButtonCloseMessage\n";
}

TEST_F(SceneryScenarioTest, LowEffectsStopTheSkyNowAndAfterARestart) {
  const double turning = Play(Settings(false), "--seconds 3")["scenery"]["skyRotation"];

  TempDir lowFolder;
  data_ = lowFolder.path();
  const nlohmann::json low = Play(Settings(true), "--seconds 3");
  EXPECT_EQ(low["reducedEffect"], 2);
  const double stopped = low["scenery"]["skyRotation"];
  EXPECT_GT(stopped, 0.0);  // it turned until the press
  EXPECT_LT(stopped, turning);

  // Saved: the next launch keeps the sky still from the start.
  const nlohmann::json relaunch = State("--seconds 3");
  EXPECT_EQ(relaunch["reducedEffect"], 2);
  EXPECT_EQ(relaunch["scenery"]["skyRotation"], 0.0);
}

}  // namespace
