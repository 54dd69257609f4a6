// The bot at the wheel: every segment of the real content on the real track, and the game itself.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "app/Autoplay.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Template.h"
#include "game/core/CreatePoolTerrains.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/runner/BuildHero.h"
#include "game/runner/HeroController.h"
#include "game/track/BarrierController.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformation.h"
#include "support/TestWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLeadLength = 30.0f;  // plain road the hero starts on
constexpr float kLeadIn = 12.0f;      // from the hero to the segment's near end

// Segments no way leads through at that speed, and why; each must still stop the bot, so the
// list stays true when the content or the game changes.
struct KnownFault {
  const char* code;
  float speed;
  const char* why;
};
// None now; a segment found impassable goes here with its reason.
const std::vector<KnownFault> kKnownFaults;

// A plain stretch of road over all three lanes, as a segment of the track; with a wall across
// it, a stretch that stops every run.
nlohmann::json PlainSegment(const std::string& code, float length, bool wall = false) {
  nlohmann::json children = {{{"name", "Slab"},
                              {"layer", "Terrain"},
                              {"position", {0, -0.5, 0}},
                              {"scale", {16, 1, length}},
                              {"components", {{{"type", "BoxCollider"}}}}}};
  if (wall) {
    children.push_back(
        {{"name", "Wall"},
         {"layer", "Obstacle"},
         {"position", {0, 4, 0}},
         {"scale", {16, 8, 1}},
         {"components",
          {{{"type", "BoxCollider"}},
           {{"type", "BarrierInformation"}, {"fields", {{"typeFalling", "front"}}}}}}});
  }
  return {
      {"name", "seg_" + code},
      {"components",
       {{{"type", "TerrainInformation"},
         {"fields", {{"codeTerrain", code}, {"lengthTerrain", length}, {"supportMenu", true}}}}}},
      {"children", children}};
}

void ForEachBarrier(engine::GameObject& object, const std::function<void(BarrierController&)>& f) {
  if (auto* barrier = object.GetComponent<BarrierController>()) f(*barrier);
  for (engine::Transform* child : object.transform().children())
    ForEachBarrier(child->gameObject(), f);
}

// The real content, track controller and hero. Each case is a small track of its own: plain
// road, the segment, plain road.
class AutoplayTrack : public TestWorld {
 protected:
  struct Case {
    std::string scene;
    std::string code;
  };

  void SetUp() override {
    TestWorld::SetUp();
    GameContent& content = GameContent::Load(TRAMBOLT_CONTENT_DIR);
    Modules::gameGuide = "NO";
    auto& engine = engine::Engine::Get();
    for (const std::string& name : content.segmentTemplates)
      templates_.push_back(engine.templates.Find(name));
    for (const nlohmann::json& plain :
         {PlainSegment("LEAD", kLeadLength), PlainSegment("TAIL", 60.0f),
          PlainSegment("WALL", 20.0f, true)}) {
      templates_.push_back(
          std::make_shared<const engine::Template>(engine::Template::FromJson(plain)));
    }
    for (const TrackScene& scene : content.scenes) {
      std::set<std::string> done;
      for (const std::string& code : scene.codes) {
        if (done.insert(code).second) cases_.push_back({scene.name, code});
      }
    }
    engine::GameObject* camera = engine.CreateObject("Main Camera");
    camera->SetActive(false);
    nlohmann::json fields = content.terrainController;
    fields["maxShowTerrainFront"] = 3;
    track_ = camera->AddComponent<TerrainController>();
    track_->ReadFields(engine::FieldReader(fields, camera, "test"));
    camera->SetActive(true);
    hero_ = BuildHero("001");
    ASSERT_NE(hero_, nullptr);
    Modules::mainCharacter = &hero_->gameObject();
  }

  // Lays the segment of that code in front of the hero and starts the run, every barrier that
  // may give way to another either as placed or swapped for the other.
  engine::GameObject* Lay(const std::string& code, float speed, bool alternates) {
    auto& engine = engine::Engine::Get();
    if (engine::GameObject* old = Modules::poolTerrains.get()) {
      track_->listShowTerrain.clear();
      engine::Destroy(old);
      engine.Tick(0.0f);
    }
    engine::GameObject* pool = engine.CreateObject("PoolTerrains");
    auto* terrains = pool->AddComponent<CreatePoolTerrains>();
    terrains->listTypeTerrain = templates_;
    terrains->listSceneTerrain = {{{"LEAD", code, "TAIL"}}};
    Modules::poolTerrains = pool;
    terrains->CallStart();
    while (terrains->GetPercent() < 1.0f) engine.Tick(0.02f);
    engine::GameObject* segment = terrains->listUseTerrain[0].listTerrain[1].get();
    choices_ = false;
    ForEachBarrier(*segment, [&](BarrierController& barrier) {
      if (barrier.percentShow <= 0 || barrier.percentShow >= 100) return;
      barrier.percentShow = alternates ? 0 : 100;
      choices_ = true;
    });
    Modules::ResetGame();  // as each run starts: no power-ups left from the last one
    Modules::statusGame = StatusGame::play;
    Modules::speedGame = speed;
    Modules::indexTypeTerrain = 0;
    Modules::indexRunTerrain = 0;
    Modules::pointRunTerrain = kLeadIn - 0.5f * kLeadLength;
    Modules::listCodeTerrain.clear();
    track_->ResetTerrain();
    hero_->transform().setPosition({0.0f, 0.0f, 0.0f});
    hero_->ReStart();
    return segment;
  }

  // Runs the bot through a laid case; empty when it got through, else where it crashed or
  // scraped something (which slows the run and, with the chaser close, ends it).
  std::string Drive(engine::GameObject* segment) {
    Autoplay bot;
    const float length = SegmentLength(segment);
    for (int frame = 0; frame < 60 * 20; ++frame) {
      bot.Step();
      engine::Engine::Get().Tick(kFrame);
      // A balloon or the bonus road takes the hero off the segment: it got that far.
      if (Modules::statusGame == StatusGame::flyScene ||
          Modules::statusGame == StatusGame::bonusEffect)
        return {};
      const glm::vec3 p = hero_->transform().position();
      const float z = -SegmentZ(segment);  // where the hero is on the segment
      const bool scraped = hero_->mesStartBack || Modules::speedAddMoreUse < 1.0f;
      if (Modules::statusGame == StatusGame::over || p.y < -2.0f || scraped) {
        std::ostringstream why;
        why << (scraped ? "scraped" : "crashed") << " at z " << z << " in lane "
            << hero_->numberLaneOld << " (y " << p.y << ", hero status "
            << static_cast<int>(hero_->statusHero) << ")";
        return why.str();
      }
      if (z > 0.5f * length + 2.0f) return {};
    }
    return "still on the segment after 20 s";
  }

  void Sweep(float speed) {
    ASSERT_GT(cases_.size(), 50u);
    for (const Case& c : cases_) {
      const KnownFault* known = nullptr;
      for (const KnownFault& fault : kKnownFaults) {
        if (c.code == fault.code && speed == fault.speed) known = &fault;
      }
      std::string faults;
      for (bool alternates : {false, true}) {
        engine::GameObject* segment = Lay(c.code, speed, alternates);
        if (alternates && !choices_) break;
        const std::string fault = Drive(segment);
        if (!fault.empty()) faults += (alternates ? "; alternates " : "; as placed ") + fault;
      }
      const std::string where = c.scene + " " + c.code + " at game speed " + std::to_string(speed);
      if (known) {
        EXPECT_FALSE(faults.empty())
            << where << " now passes, though " << known->why << ": take it off the known faults";
      } else {
        EXPECT_TRUE(faults.empty()) << where << faults;
      }
    }
  }

  std::vector<std::shared_ptr<const engine::Template>> templates_;
  std::vector<Case> cases_;
  bool choices_ = false;  // the segment laid last has barriers that may give way to others
  TerrainController* track_ = nullptr;
  HeroController* hero_ = nullptr;
};

TEST_F(AutoplayTrack, PassesEverySegmentOfEverySceneAtTheStartSpeed) {
  Sweep(Modules::speedGame);
}

TEST_F(AutoplayTrack, PassesEverySegmentOfEverySceneAtTheTopSpeed) {
  Sweep(Modules::maxSpeedGame);
}

// Where no run flow takes over after a crash, the bot counts it and starts again on fresh track.
TEST_F(AutoplayTrack, CountsACrashAndRunsOnWhereNoRunFlowTakesOver) {
  engine::GameObject* wall = Lay("WALL", Modules::speedGame, false);
  Autoplay bot;
  bool crashed = false;
  for (int frame = 0; frame < 60 * 5 && !(crashed && Modules::statusGame == StatusGame::play);
       ++frame) {
    bot.Step();
    engine::Engine::Get().Tick(kFrame);
    crashed = crashed || Modules::statusGame == StatusGame::over;
  }
  ASSERT_TRUE(crashed);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(bot.totals().crashes, 1);
  EXPECT_EQ(hero_->statusHero, StatusHero::run);
  EXPECT_NEAR(SegmentZ(wall), kLeadIn + 10.0f, 1.0f);  // the track laid afresh
  EXPECT_GT(bot.totals().distance, 0.5f * kLeadIn);
  EXPECT_NE(bot.Summary().find("crashes 1"), std::string::npos) << bot.Summary();
}

// The executable with --autoplay: the real game from the menu on, the summary line, and the
// figures in --dump-state.
class AutoplayGame : public GameProcess {
 protected:
  void SetUp() override { ASSERT_EQ(Game("--headless --grant gameGuide=NO").exitCode, 0); }
};

TEST_F(AutoplayGame, PlaysTheRealTrackAndReportsTheRun) {
  const GameRun run = Game("--headless --autoplay --seconds 6 --seed 5");
  ASSERT_EQ(run.exitCode, 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      run.out, m,
      std::regex(R"(^autoplay: score (\d+), coins (\d+), distance (\d+) m, crashes (\d+)\n$)")))
      << run.out;
  EXPECT_GT(std::stoi(m[1]), 0);
  EXPECT_GT(std::stoi(m[3]), 50);  // about six seconds at the start speed
  EXPECT_EQ(m[4], "0");

  const nlohmann::json state = State("--autoplay --seconds 2 --seed 5");
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["statusGame"], static_cast<int>(StatusGame::play));
  EXPECT_EQ(state["autoplay"]["crashes"], 0);
  EXPECT_GT(state["autoplay"]["distance"], 0);
}

// A copy of the real content whose first scene runs those codes, "W01" being a plain stretch
// walled off across every lane.
void WalledContent(const TempDir& content, const std::vector<std::string>& codes) {
  std::filesystem::copy(
      TRAMBOLT_CONTENT_DIR, content.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  const nlohmann::json wall = {{"templates", {PlainSegment("W01", 40.0f, true)}}};
  std::ofstream(content.path() / "segments" / "wall.json") << wall.dump();
  nlohmann::json track;
  std::ifstream(content.path() / "track.json") >> track;
  track["scenes"][0]["codes"] = codes;
  std::ofstream(content.path() / "track.json", std::ios::trunc) << track.dump();
}

// A track walled off a little way in: every run crashes, and the bot goes through the save-me
// offer, the first-run gift and the result page to the next run each time.
TEST_F(AutoplayGame, GoesThroughTheRunFlowAfterEachCrash) {
  TempDir content;
  WalledContent(content, {"C01", "W01", "C01", "W01", "C01", "W01"});
  const nlohmann::json state =
      State("--autoplay --seconds 25 --seed 7 --content-dir '" + content.path().string() + "'");
  ASSERT_TRUE(state.is_object());
  EXPECT_GE(state["autoplay"]["crashes"], 3);
  EXPECT_EQ(state["bonusFirst"], 1);  // the gift came with the first game over and was closed
  for (const char* page : {"saveMe", "bonusFirst", "rankingPage", "highScorePage"})
    EXPECT_FALSE(state["screen"][page]) << page;
  // Every second game over brings an advert, which the bot closes after a look.
  EXPECT_GE(state["screen"]["interstitials"], 1);
  EXPECT_FALSE(state["screen"]["ads"]["interstitial"]);
}

// A fresh install: the bot follows the guide on its plain road, picks up the mystery boxes
// dropped in front of it, then meets the walls run after run; the boxes bring the box page and
// a new best score the high-score page, before the ranking.
class AutoplayFreshInstall : public GameProcess {
 protected:
  nlohmann::json PlayFor(double seconds) {
    return Play("6 spawn mysteryBox 20\n10 spawn mysteryBox 20\n14 spawn mysteryBox 20\n",
                "--autoplay --seconds " + std::to_string(seconds) + " --content-dir '" +
                    content_.path().string() + "'");
  }
  TempDir content_;
};

TEST_F(AutoplayFreshInstall, FollowsTheGuideAndPlaysRunAfterRun) {
  // The guide's road is the scene's first four segments, over and over.
  WalledContent(content_, {"C01", "C01", "C01", "C01", "W01", "C01", "W01", "C01", "W01"});
  const nlohmann::json fresh = State();
  ASSERT_TRUE(fresh.is_object());
  ASSERT_EQ(fresh["gameGuide"], "YES");
  {
    TempDir early;  // a look at the first run, on an install of its own
    data_ = early.path();
    const nlohmann::json first = PlayFor(20.0);
    data_ = dir_.path();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["gameGuide"], "NO");
    EXPECT_GE(first["totalMysteryBox"], 1);
  }
  const nlohmann::json state = PlayFor(300.0);
  ASSERT_TRUE(state.is_object());
  EXPECT_EQ(state["gameGuide"], "NO");
  EXPECT_GE(state["autoplay"]["crashes"], 10);
  EXPECT_EQ(state["totalMysteryBox"], 0);               // opened on the box page
  EXPECT_GT(state["totalScore"], fresh["totalScore"]);  // a new best: the high-score page
  EXPECT_GT(state["totalCoin"], fresh["totalCoin"]);    // the runs' coins banked
  EXPECT_GT(state["autoplay"]["coins"], 0);
  EXPECT_GE(state["screen"]["interstitials"], 5);
}

}  // namespace
