/*
 * Checks how the road of segments is built, scrolled, resumed and turned round for the bonus
 * scene. A test registers its templates first, then builds the pool from lists of codes and puts
 * the controller on the camera, because the pool takes its copy of the templates when it is built.
 * State is shared through the statics of Modules, which tests set directly before they step the
 * engine by frames. Results are read back as the codes and z positions of the segments shown, in
 * chain order.
 */
#include <cmath>

#include "TrackFixture.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"
#include "game/track/TerrainInformation.h"

namespace {

using Codes = std::vector<std::string>;

class TerrainTest : public TrackTest {
 protected:
  void Lengths(std::initializer_list<std::pair<const char*, float>> segments) {
    for (const auto& [code, length] : segments) AddTemplate(Segment(code, length));
  }
  // Neighbouring centres must lie half of each length apart, in the direction given by runFront.
  // Lengths 20 and 30 with runFront 1 give a gap of 25; a negative runFront makes z fall along the
  // chain.
  void ExpectContiguous() {
    const auto z = ChainZ();
    for (size_t i = 1; i < z.size(); ++i) {
      const float expected = z[i - 1] +
                             0.5f * SegmentLength(track_->Segment(i - 1)) * track_->runFront +
                             0.5f * SegmentLength(track_->Segment(i)) * track_->runFront;
      EXPECT_NEAR(z[i], expected, 1e-3) << i;
    }
  }
};

TEST_F(TerrainTest, FreshInstallBuildsSceneZeroFromItsFirstCode) {
  Lengths({{"A", 20}, {"B", 30}, {"C", 10}, {"D", 40}, {"E", 20}});
  BuildPool({{"A", "B", "C", "D", "E"}});
  MakeTrack()->ResetTerrain();
  EXPECT_EQ(ChainCodes(), (Codes{"A", "B", "C", "D"}));
  // Positions are centres: A at 0, B at 10 + 15 = 25, C at 25 + 15 + 5 = 45, D at 45 + 5 + 20 =
  // 70.
  EXPECT_EQ(ChainZ(), (std::vector<float>{0, 25, 45, 70}));
  EXPECT_EQ(track_->runCodeTerrain, 4);
}

TEST_F(TerrainTest, PoolBuildsOneSegmentPerPhysicsStepAndLeavesUnknownCodesEmpty) {
  Lengths({{"A", 20}, {"B", 30}});
  engine::GameObject* object = engine::Engine::Get().CreateObject("PoolTerrains");
  // The pool is set up by hand because BuildPool ticks until loading is complete, which would hide
  // the progress of single steps.
  pool_ = object->AddComponent<CreatePoolTerrains>();
  pool_->listTypeTerrain = templates_;
  pool_->listSceneTerrain = {{{"A", "NOPE", "B"}}, {{"B"}}};
  pool_->CallStart();
  std::vector<float> progress;
  for (int step = 0; step < 6; ++step) {
    engine::Engine::Get().Tick(0.02f);
    progress.push_back(pool_->GetPercent());
  }
  // The two scenes hold four codes, so each step adds a quarter. The unknown code takes a step as
  // well, and further ticks leave the value at 1.
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}));
  ASSERT_EQ(pool_->listUseTerrain.size(), 2u);
  EXPECT_TRUE(pool_->listUseTerrain[0].listTerrain[0]);
  // The unknown code keeps an empty slot, so the codes after it keep their positions in the scene.
  EXPECT_FALSE(pool_->listUseTerrain[0].listTerrain[1]);
  EXPECT_FALSE(pool_->listUseTerrain[0].listTerrain[0]->activeSelf());
}

TEST_F(TerrainTest, ScrollingRetiresPassedSegmentsAndKeepsTheChainWhole) {
  Lengths({{"A", 20}, {"B", 30}, {"C", 10}, {"D", 40}, {"E", 20}});
  BuildPool({{"A", "B", "C", "D", "E"}});
  MakeTrack({{"numEditSpeed", 10.0}, {"pointBySpeed", 0.5}})->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.0f;
  Modules::xPointPlayer = 2;
  Frames(60);  // 1 s at 10 units/s
  EXPECT_NEAR(ChainZ()[0], -10.0f, 1e-2);
  EXPECT_NEAR(Modules::scorePlayer, 10.0f, 1e-2);
  // After 180 frames the road has moved about 30 units, which puts the centre of A near -30.
  Frames(120);  // A has passed 25 behind the hero
  EXPECT_EQ(ChainCodes(), (Codes{"B", "C", "D", "E"}));
  ExpectContiguous();
  // The total is now roughly 130 units, more than the 120 of all five segments, so the chain has
  // to carry on past the last code of the scene.
  Frames(600);
  EXPECT_EQ(track_->listShowTerrain.size(), 4u);
  ExpectContiguous();
}

TEST_F(TerrainTest, ResumedTrackShowsTheSameSegmentsAndVariants) {
  Lengths({{"A", 20}, {"C", 10}, {"D", 40}, {"E", 20}, {"F", 20}, {"V", 30}});
  // With percentRan at 100 the swap from B to V is certain, so the expected chain can be written
  // down.
  AddTemplate(Segment("B", 30, {{"listTerrainRan", {"V"}}, {"percentRan", 100}}));
  const std::vector<std::vector<std::string>> scenes = {{"A", "B", "C", "D", "E", "F", "V"}};
  Modules::LoadDataSave();  // binds the store to this device
  BuildPool(scenes);
  MakeTrack({{"numEditSpeed", 10.0}, {"listIndexScenesNormal", {0}}})->ResetTerrain();
  EXPECT_EQ(ChainCodes(), (Codes{"A", "V", "C", "D"}));
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.0f;
  // About 33 units of travel, so the place to resume differs from a fresh start.
  Frames(200);
  Modules::statusGame = StatusGame::over;
  Modules::runGameOverEffect = true;
  const Codes before = ChainCodes();
  const float firstZ = ChainZ()[0];
  Modules::UpdateIndexRunTerrain();

  // The templates stay in the fixture across the restart, while components, saved data, pool and
  // track are set up again. The chain can then match only if the recorded place was kept.
  Restart();
  RegisterGameComponents();
  Modules::LoadDataSave();
  BuildPool(scenes);
  MakeTrack({{"numEditSpeed", 10.0}, {"listIndexScenesNormal", {0}}})->ResetTerrain();
  EXPECT_EQ(ChainCodes(), before);
  EXPECT_NEAR(ChainZ()[0], firstZ, 1e-3);
}

TEST_F(TerrainTest, ResumeRecordNamingMissingPlacesStartsFromTheBeginning) {
  Lengths({{"A", 20}, {"B", 30}, {"C", 10}, {"D", 40}, {"E", 20}});
  BuildPool({{"A", "B", "C", "D", "E"}});
  MakeTrack();
  // In turn: a scene past the only one, a position past the five codes, and a negative position.
  // One controller is reset for all three.
  const std::pair<int, int> records[] = {{7, 2}, {0, 99}, {0, -3}};
  for (const auto& [scene, index] : records) {
    Modules::indexTypeTerrain = scene;
    Modules::indexRunTerrain = index;
    Modules::pointRunTerrain = 5.0f;
    track_->ResetTerrain();
    EXPECT_EQ(ChainCodes(), (Codes{"A", "B", "C", "D"})) << scene << "/" << index;
  }
}

TEST_F(TerrainTest, BonusRoadRunsBackwardsThenTurnsAndRestoresTheSpeed) {
  for (const char* code : {"A", "B", "C", "D", "E", "P", "Q", "R", "S", "T", "U"}) {
    AddTemplate(Segment(code, 10));
  }
  BuildPool({{"A", "B", "C", "D", "E"}, {"P", "Q", "R", "S", "T", "U"}});
  MakeTrack({{"numEditSpeed", 1.0}, {"listIndexScenesNormal", {0}}, {"listIndexScenesBonus", {1}}})
      ->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 0.9f;
  track_->SetBonusScene();
  // The bonus scene is laid out from its last code backwards, with each next segment 10 units
  // further down in z.
  EXPECT_EQ(ChainCodes(), (Codes{"U", "T", "S", "R", "Q"}));
  EXPECT_EQ(ChainZ(), (std::vector<float>{0, -10, -20, -30, -40}));
  EXPECT_EQ(Modules::speedGame, 0.0f);

  Frames(91);  // the pause before the road speeds up
  EXPECT_NEAR(Modules::speedGame, 0.75f, 1e-5);
  Frames(15);
  EXPECT_NEAR(Modules::speedGame, 1.5f, 1e-5);
  // At 0.75 per 15 frames, 300 frames would lead to 16.5, so 10.5 shows that the rise slows or
  // stops on the way.
  Frames(300);
  EXPECT_NEAR(Modules::speedGame, 10.5f, 1e-4);
  EXPECT_EQ(Modules::scorePlayer, 0.0f);  // no score while running backwards

  // Single frames let the checks below see the state right at the turn. The limit of 2000 makes a
  // turn that never comes fail the next check instead of hanging.
  for (int i = 0; i < 2000 && track_->runFront < 1; ++i) Frames(1);
  EXPECT_EQ(track_->runFront, 1);
  EXPECT_FLOAT_EQ(Modules::speedGame, 0.9f);
  EXPECT_TRUE(Modules::startBonusRoad);
  EXPECT_EQ(Modules::oldTypeMessage, 2);
  ExpectContiguous();
  EXPECT_EQ(track_->GetPointRunTerrain(), glm::vec4(0.0f));  // the bonus road is never resumed
}

TEST_F(TerrainTest, TutorialReplaysItsOpeningWithoutScore) {
  Lengths({{"A", 10}, {"B", 10}, {"C", 10}, {"D", 10}, {"E", 10}, {"F", 10}});
  BuildPool({{"A", "B", "C", "D", "E", "F"}});
  Modules::gameGuide = "YES";
  MakeTrack({{"numEditSpeed", 20.0}})->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.0f;
  // 600 frames at 20 units a second cover about 200 units, over three times the length of the
  // scene, so E would show up if the opening were not replayed. Looking every 10 frames, about 3
  // units, is finer than one 10-unit segment.
  for (int i = 0; i < 60; ++i) {
    Frames(10);
    for (const std::string& code : ChainCodes()) EXPECT_NE(code, "E");
  }
  EXPECT_EQ(Modules::scorePlayer, 0.0f);
}

TEST_F(TerrainTest, SpeedRampsInStepsAndStopsAtTheTop) {
  Lengths({{"A", 20}, {"B", 30}, {"C", 10}, {"D", 40}, {"E", 20}});
  BuildPool({{"A", "B", "C", "D", "E"}});
  MakeTrack()->ResetTerrain();
  Modules::statusGame = StatusGame::play;
  // 181 frames are just over three seconds, enough for one step of the ramp.
  Frames(181);
  EXPECT_NEAR(Modules::speedGame, 0.781f, 1e-5);
  // The value starts slightly above the top, so the ramp must bring it back to exactly 1.5 and
  // then hold it there.
  Modules::speedGame = 1.5005f;
  Frames(181);
  EXPECT_FLOAT_EQ(Modules::speedGame, 1.5f);
  Frames(600);
  EXPECT_FLOAT_EQ(Modules::speedGame, 1.5f);
}

TEST_F(TerrainTest, ScoreLabelShowsSevenDigits) {
  Lengths({{"A", 20}, {"B", 30}, {"C", 10}, {"D", 40}, {"E", 20}});
  BuildPool({{"A", "B", "C", "D", "E"}});
  MakeTrack()->ResetTerrain();
  auto* label = engine::Engine::Get().CreateObject("Score")->AddComponent<engine::Text>();
  Modules::textScorePlay = label;
  // Scores are rounded to a whole number and padded with zeros to seven digits; an eighth digit is
  // kept, not cut. 12345678 is below 2^24, so a float holds it exactly.
  const std::pair<float, const char*> cases[] = {
      {123.0f, "0000123"}, {12345678.0f, "12345678"}, {0.4f, "0000000"}, {99.5f, "0000100"}};
  for (const auto& [score, text] : cases) {
    Modules::scorePlayer = score;
    // The label is filled during a tick, so each score needs one frame before it is read.
    Frames(1);
    EXPECT_EQ(label->text, text);
  }
}

TEST_F(TerrainTest, MenuStartMovesBackToASegmentThatSupportsIt) {
  AddTemplate(Segment("A", 20));
  AddTemplate(Segment("B", 20));
  AddTemplate(Segment("N", 20, {{"supportMenu", false}}));
  AddTemplate(Segment("M", 20, {{"supportMenu", false}}));
  BuildPool({{"A", "B", "N", "M", "A", "B"}});
  MakeTrack({{"listIndexScenesNormal", {0}}});
  // Position 2 is N, which does not support the menu. The search goes back to B at 1 and does not
  // pick A at 4, although A is in the shown chain.
  Modules::indexRunTerrain = 2;  // chain N M A B
  track_->ResetTerrain();
  EXPECT_EQ(ChainCodes(), (Codes{"N", "M", "A", "B"}));
  const glm::vec4 point = track_->GetPointRunTerrain();
  EXPECT_EQ(point, glm::vec4(0, 1, 0, 0));  // B at position 1 is the nearest earlier start
  EXPECT_EQ(track_->listCodeTerrain, "");
}

}  // namespace
