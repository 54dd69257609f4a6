// Runs that once broke the game: swipes off the track's edge, a world that stopped after a
// stumble, flights that passed under every coin. Each state is read on a fresh install.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace {

// The first tap after loading starts the run; play begins about 7.3 s in. The chaser stays
// near for the first five seconds, so a stumble before about 12.3 s is a capture.
constexpr const char* kStart = "6 tap\n";
constexpr const char* kGrants = "--grant gameGuide=NO --grant bonusFirst=1";

// A script ends with its last command: this one, a coin far ahead that nobody reaches in time,
// marks when the state is read.
std::string ReadAt(double seconds) {
  return std::to_string(seconds) + " spawn coin 200\n";
}

class RunScenarioTest : public GameProcess {
 protected:
  nlohmann::json FreshPlay(const std::string& grants, const std::string& script) {
    fresh_.push_back(std::make_unique<TempDir>());
    data_ = fresh_.back()->path();
    EXPECT_EQ(Game("--headless " + grants).exitCode, 0);
    return Play(script);
  }
  std::vector<std::unique_ptr<TempDir>> fresh_;
};

struct Side {
  const char* swipe;
  int lane;
  int face;  // TypeCollider: right 2, left 3
};
const Side kSides[] = {{"left", -1, 3}, {"right", 1, 2}};

TEST_F(RunScenarioTest, OutwardSwipeFromAnOuterLaneIsAStumbleOffTheSideWall) {
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.swipe);
    // Into the outer lane, then outwards once the chaser has dropped back.
    const std::string script =
        std::string(kStart) + "8 swipe " + side.swipe + "\n13 swipe " + side.swipe + "\n";
    nlohmann::json state = FreshPlay(kGrants, script + ReadAt(13.2));
    EXPECT_EQ(state["statusGame"], 2) << state["hero"].dump();
    EXPECT_EQ(state["hero"]["typeCollider"], side.face);
    EXPECT_TRUE(state["hero"]["backingOff"]);
    EXPECT_EQ(state["distanceEnemy"], 1);  // the chaser closes in
    EXPECT_FLOAT_EQ(state["speedAddMoreUse"].get<float>(), 0.5f);

    state = FreshPlay(kGrants, script + ReadAt(14));
    EXPECT_EQ(state["statusGame"], 2) << state["hero"].dump();
    EXPECT_EQ(state["hero"]["lane"], side.lane);
    EXPECT_FLOAT_EQ(state["hero"]["position"][0].get<float>(), 5.0f * side.lane);
    EXPECT_FLOAT_EQ(state["speedAddMoreUse"].get<float>(), 1.0f);
    const float score = state["scorePlayer"];
    state = FreshPlay(kGrants, script + ReadAt(15));
    EXPECT_GT(state["scorePlayer"].get<float>(), score + 5.0f);  // running on, not on the spot
  }
}

TEST_F(RunScenarioTest, OutwardSwipeWithTheChaserNearIsACaptureWithTheSaveMeOffer) {
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.swipe);
    const std::string script =
        std::string(kStart) + "8 swipe " + side.swipe + "\n9 swipe " + side.swipe + "\n";
    const nlohmann::json state = FreshPlay(kGrants, script + ReadAt(12.5));
    EXPECT_EQ(state["statusGame"], 5) << state["hero"].dump();  // over, offering a revive
    EXPECT_EQ(state["hero"]["statusHero"], 9);                  // caught, not fallen off
    EXPECT_EQ(state["hero"]["typeCollider"], side.face);
    EXPECT_EQ(state["hero"]["lane"], side.lane);
    EXPECT_LT(std::abs(state["hero"]["position"][0].get<float>()), 7.5f);
    EXPECT_GT(state["hero"]["position"][1].get<float>(), -1.0f);
    EXPECT_TRUE(state["screen"]["saveMe"]);
  }
}

// Crashing on the bonus road drops the hero back onto the street, here onto a slippery patch.
TEST_F(RunScenarioTest, SlipperyPatchAfterTheBonusRoadSlowsTheWorldThenItPicksUpWithoutInput) {
  const std::string script = std::string(kStart) + "7.3 spawn roadBonus 20\n13.1 spawn board 25\n";
  nlohmann::json state = FreshPlay(kGrants, script + ReadAt(17));
  EXPECT_EQ(state["statusGame"], 2) << state["hero"].dump();
  EXPECT_FALSE(state["useBonus"]);
  EXPECT_EQ(state["hero"]["typeCollider"], 5);  // on the patch
  EXPECT_FLOAT_EQ(state["speedAddMoreUse"].get<float>(), 0.5f);
  const float score = state["scorePlayer"];

  state = FreshPlay(kGrants, script + ReadAt(18.5));
  EXPECT_EQ(state["statusGame"], 2) << state["hero"].dump();
  EXPECT_FLOAT_EQ(state["speedAddMoreUse"].get<float>(), 1.0f);
  EXPECT_GT(state["scorePlayer"].get<float>(), score + 15.0f);
}

TEST_F(RunScenarioTest, JetpackAndHeadStartFlightsCollectTheAirTrail) {
  struct Flight {
    const char* name;
    const char* grants;
    const char* start;  // what sets the flight off
  };
  const Flight flights[] = {
      {"jetpack", "", "7.3 spawn jetpack 20\n"},
      {"head start", " --grant totalHeadStart=1", "8 press ClickButton\n"},
  };
  for (const Flight& flight : flights) {
    SCOPED_TRACE(flight.name);
    const std::string grants = std::string(kGrants) + flight.grants;
    const std::string script = std::string(kStart) + flight.start;
    nlohmann::json state = FreshPlay(grants, script + ReadAt(10));
    ASSERT_TRUE(state["useRocket"].get<bool>() || state["useCable"].get<bool>())
        << state["hero"].dump();
    EXPECT_GT(state["hero"]["position"][1].get<float>(), 20.0f);  // up with the trail
    const int before = state["coinPlayer"];
    state = FreshPlay(grants, script + ReadAt(16));
    EXPECT_TRUE(state["useRocket"].get<bool>() || state["useCable"].get<bool>());
    EXPECT_GE(state["coinPlayer"].get<int>(), before + 20);
  }
}

}  // namespace
