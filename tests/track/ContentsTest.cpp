/*
 * Checks how a street segment records, restores and starts the barriers, pickups and coins inside
 * it, and how single objects and the coin trail in the air decide to show. MakeStreet builds the
 * segment from Street() and calls GetStart, which fills the lists that Restart later works
 * through, either within the call or spread over frames. Modules holds the shared game state, so a
 * test sets what it depends on before CallStart, Restart or Frames lets game code read it.
 */
#include <algorithm>
#include <cmath>

#include "TrackFixture.h"
#include "engine/Template.h"
#include "game/core/Modules.h"
#include "game/track/BarrierController.h"
#include "game/track/HighItemsController.h"
#include "game/track/ItemInformation.h"
#include "game/track/TerrainInformation.h"

namespace {

using engine::GameObject;
using nlohmann::json;

json Barrier(const char* name, float z, json fields = json::object()) {
  return {{"name", name},
          {"position", {0, 0, z}},
          {"components", {{{"type", "BarrierController"}, {"fields", fields}}}}};
}

// The default for children is an empty array, not null, so the key holds a list even for a pickup
// without any.
json Pickup(const char* name, float z, json fields = json::object(),
            json children = json::array()) {
  return {{"name", name},
          {"position", {0, 1, z}},
          {"components", {{{"type", "ItemInformation"}, {"fields", fields}}}},
          {"children", children}};
}

json Coin(const char* name, float z) {
  // json::array makes it certain that the single child becomes a list element. The Model child
  // gives a coin something to hide while the coin object itself stays active.
  return Pickup(name, z, {{"typeItem", "coin"}}, json::array({{{"name", "Model"}}}));
}

// A segment of 60 with two alternates, three shown objects and a coin row.
json Street() {
  // A percentShow of 0 makes the outcome certain: Magnet doesn't show and its objectOther, Key,
  // takes over. No object names Spare, so it has to stay hidden after a restart.
  return TrackTest::Segment(
      "S", 60,
      {{"containDisplays", "Displays"},
       {"containInsteads", "Insteads"},
       {"coinDisplays", "Coins"},
       {"objectTwoSide", "TwoSide"}},
      json::array({
          {{"name", "Displays"},
           {"children",
            {Barrier("Hurdle", 10, {{"lengthBarrier", 2}}),
             Pickup("Magnet", 20,
                    {{"typeItem", "magnet"}, {"percentShow", 0}, {"objectOther", "Insteads/Key"}}),
             Barrier("Train", 25, {{"lengthBarrier", 30}, {"speedMove", -1.0}})}}},
          {{"name", "Insteads"},
           {"children",
            {Pickup("Key", 20, {{"typeItem", "key"}}), Pickup("Spare", 5, {{"typeItem", "key"}})}}},
          {{"name", "Coins"},
           {"children",
            {{{"name", "Row"}, {"children", {Coin("C1", -5), Coin("C2", -1), Coin("C3", 3)}}}}}},
          {{"name", "TwoSide"}},
      }));
}

// MakeStreet has to run before Find or Get, because both start from street_, which is null until
// then.
class ContentsTest : public TrackTest {
 protected:
  GameObject* MakeStreet() {
    AddTemplate(Street());
    street_ = engine::Instantiate(templates_.back());
    info_ = street_->GetComponent<TerrainInformation>();
    // Called by hand so that the lists are filled before a frame runs.
    info_->GetStart();
    return street_;
  }
  // The path starts below the street's root and the result is dereferenced unchecked, so it must
  // name an object from Street().
  GameObject* Find(const char* path) { return &street_->transform().Find(path)->gameObject(); }
  template <class T>
  T* Get(const char* path) {
    return Find(path)->GetComponent<T>();
  }

  GameObject* street_ = nullptr;
  TerrainInformation* info_ = nullptr;
};

TEST_F(ContentsTest, SegmentRecordsItsContentOnce) {
  MakeStreet();
  EXPECT_EQ(info_->listDisplays.size(), 6u);  // three objects and three coins
  EXPECT_EQ(info_->listInsteads.size(), 2u);
  // Index 3 is C1, because the three objects from Displays are recorded ahead of the coins.
  EXPECT_EQ(info_->listOriginPointDisplays[3], glm::vec3(0, 1, -5));
}

TEST_F(ContentsTest, SpreadRestoreHidesEveryAlternateBeforeStartingContent) {
  MakeStreet();
  Modules::statusGame = StatusGame::play;
  // At three steps a frame, frame 1 hides Key and Spare and changes phase, frame 2 restores the
  // three displays, frame 3 the three coins, and frame 4 takes the last phase step.
  info_->handelPerTime = 3;
  Find("Insteads/Spare")->SetActive(true);
  Find("Displays/Hurdle")->transform().localPosition.z = -40;  // moved by play
  Find("Displays/Hurdle")->SetActive(false);

  info_->Restart(true);
  EXPECT_TRUE(Find("Insteads/Spare")->activeSelf());  // nothing happens at once
  Frames(1);                                          // two alternates, then the phase change
  EXPECT_FALSE(Find("Insteads/Spare")->activeSelf());
  // The barrier must still be waiting here, or content could start while an old alternate is in
  // the way.
  EXPECT_FALSE(Get<BarrierController>("Displays/Hurdle")->startNow);
  Frames(1);
  EXPECT_TRUE(Find("Displays/Hurdle")->activeSelf());
  EXPECT_EQ(Find("Displays/Hurdle")->transform().localPosition.z, 10);
  EXPECT_TRUE(Get<BarrierController>("Displays/Hurdle")->startNow);
  // 2 alternates + 6 shown + 2 phase steps = 10 steps: four frames of three.
  Frames(1);
  // Nine of the ten steps are done, so the restore still counts as running; the tenth clears
  // startReset.
  EXPECT_TRUE(info_->startReset);
  Frames(1);
  EXPECT_FALSE(info_->startReset);
}

TEST_F(ContentsTest, ContentThatDoesNotShowHandsOverToItsAlternate) {
  MakeStreet();
  Modules::statusGame = StatusGame::play;
  // Passing false does the whole restore inside the call, so the checks need no frame.
  info_->Restart(false);
  EXPECT_FALSE(Find("Displays/Magnet")->activeSelf());
  EXPECT_TRUE(Find("Insteads/Key")->activeSelf());
  EXPECT_TRUE(Get<ItemInformation>("Insteads/Key")->startNow);
  EXPECT_FALSE(Find("Insteads/Spare")->activeSelf());
  // Coins wait hidden until the hero comes near.
  EXPECT_TRUE(Find("Coins/Row/C1")->activeSelf());
  EXPECT_FALSE(Find("Coins/Row/C1/Model")->activeSelf());
}

TEST_F(ContentsTest, LowEffectsHideTheTwoSidedDecoration) {
  MakeStreet();
  for (int level : {0, 1, 2}) {
    Modules::reducedEffect = level;
    // Restart is what applies the new level: 0 and 1 keep the decoration, 2 hides it.
    info_->Restart(false);
    EXPECT_EQ(Find("TwoSide")->activeSelf(), level != 2) << level;
  }
}

TEST_F(ContentsTest, PickupsShowByGameStateDistanceAndFlight) {
  MakeStreet();
  ItemInformation* key = Get<ItemInformation>("Insteads/Key");
  // The menu rows pin both sides of a limit, hidden at z 30 and shown at 31. The last two rows
  // differ in heightItem alone, which decides whether a pickup shows during flight.
  const struct {
    StatusGame state;
    const char* guide;
    float z;
    bool flying;
    bool heightItem;
    bool shows;
  } cases[] = {
      {StatusGame::play, "NO", 10, false, false, true},
      {StatusGame::menu, "NO", 30, false, false, false},
      {StatusGame::menu, "NO", 31, false, false, true},
      {StatusGame::start, "NO", 12, false, false, false},
      {StatusGame::over, "NO", 80, false, false, false},
      {StatusGame::play, "YES", 80, false, false, false},
      {StatusGame::play, "NO", 80, true, false, false},
      {StatusGame::play, "NO", 80, true, true, true},
  };
  for (const auto& c : cases) {
    Modules::statusGame = c.state;
    Modules::gameGuide = c.guide;
    Modules::useRocket = c.flying;
    key->heightItem = c.heightItem;
    // An earlier row may have left the key hidden, so each row begins with it active.
    key->gameObject().SetActive(true);
    key->transform().setPosition({0, 1, c.z});
    key->CallStart();
    EXPECT_EQ(key->gameObject().activeSelf(), c.shows)
        << static_cast<int>(c.state) << " " << c.guide << " z=" << c.z << " fly=" << c.flying;
  }
}

TEST_F(ContentsTest, MovingBarrierStartsWithinRangeAndSoundsItsHornOnce) {
  MakeStreet();
  auto horn = std::make_shared<engine::AudioClip>(engine::AudioClip{"horn", 1.0f});
  Modules::audioSource.emplace_back(
      engine::Engine::Get().CreateObject("Sound")->AddComponent<engine::AudioSource>());
  auto* train = Get<BarrierController>("Displays/Train");
  train->audioHorn = horn;
  train->lengthBarrier = 30;
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.0f;
  // Train's centre is at 200 + 25 = 225, and half its length of 30 comes off, which gives 210.
  // With the street at 60 the same sum gives 70.
  street_->transform().localPosition.z = 200;  // near end at 210: out of range
  train->CallStart();
  Frames(10);
  EXPECT_EQ(train->transform().localPosition.z, 25);

  street_->transform().localPosition.z = 60;  // near end at 70: on its way
  Frames(1);
  EXPECT_LT(train->transform().localPosition.z, 25);
  int horns = 0;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    // Stopping the source on a hit lets a horn that lasts several frames count once, so a count of
    // 2 would mean it was started again.
    if (Modules::audioSource[0]->isPlaying() && Modules::audioSource[0]->clip == horn) {
      ++horns;
      Modules::audioSource[0]->Stop();
    }
  }
  EXPECT_EQ(horns, 1);
  EXPECT_TRUE(train->statusPlay);
}

TEST_F(ContentsTest, AirTrailLaysCoinsAheadAtFlightHeight) {
  for (const char* code : {"A", "B", "C", "D"}) AddTemplate(Segment(code, 50));
  BuildPool({{"A", "B", "C", "D"}});
  MakeTrack({{"numEditSpeed", 30.0}})->ResetTerrain();
  GameObject* others = engine::Engine::Get().CreateObject("PoolOthers");
  Modules::poolOthers = others;
  auto* high = others->AddComponent<HighItemsController>();
  high->rangeChange = {4, 5};  // short stretches, so the lane changes soon
  for (int i = 0; i < 30; ++i) {
    GameObject* coin = engine::Engine::Get().CreateObject("AirCoin", others);
    // Without heightItem a pickup hides while useRocket is set, as the flight rows of the pickup
    // test show.
    coin->AddComponent<ItemInformation>()->heightItem = true;
    // Coins start hidden, so an active one later is one that the trail has laid.
    coin->SetActive(false);
    high->listCoins.emplace_back(coin);
  }
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.0f;
  Modules::useRocket = true;

  Frames(2);  // the first physics step
  GameObject* first = high->listCoins[0].get();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_NEAR(first->transform().position().y, 27, 1e-4);
  EXPECT_NEAR(first->transform().position().z, 50, 1.0);
  EXPECT_EQ(first->transform().position().x, 0);

  Frames(60);
  std::vector<glm::vec3> placed;
  for (const auto& coin : high->listCoins) {
    if (coin->activeSelf()) placed.push_back(coin->transform().position());
  }
  // The list need not be ordered by distance, so neighbours can be compared only after sorting by
  // z.
  std::sort(placed.begin(), placed.end(), [](auto a, auto b) { return a.z < b.z; });
  // With fewer than two coins the spacing loop would compare nothing and pass, so the test stops
  // here instead.
  ASSERT_GE(placed.size(), 6u);
  bool halfway = false;
  for (size_t i = 1; i < placed.size(); ++i) {
    EXPECT_NEAR(placed[i].z - placed[i - 1].z, 5.0f, 0.6f) << i;
    // An x of 2.5 to either side marks a coin laid partway through a lane change; one such coin is
    // enough.
    halfway = halfway || std::abs(std::abs(placed[i].x) - 2.5f) < 1e-4;
  }
  EXPECT_TRUE(halfway);

  Modules::useRocket = false;  // back on the ground: the air is cleared
  Frames(2);
  for (const auto& coin : high->listCoins) EXPECT_FALSE(coin->activeSelf());
}

}  // namespace
