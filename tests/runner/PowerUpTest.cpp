// Power-ups on the hero: the dispatcher, models on the body, flights and how they end, the
// hoverboard called up by the player and the clean-up at a revive.
#include <functional>
#include <string>
#include <vector>

#include "HeroFixture.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/core/GameContent.h"
#include "game/core/SaveLoadData.h"
#include "game/runner/CameraController.h"
#include "game/runner/PowerUpParts.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/ItemBoosters.h"

namespace {

using json = nlohmann::json;
using engine::GameObject;

// Builds one entry of an item's setupItem list: for the body with this code, the bone to hang from
// and the local placement there. The nested braces become a JSON object because each pair starts
// with a string, while the point, angle and scale become arrays of three numbers.
json Record(const char* code, const char* bone, glm::vec3 point, glm::vec3 angle, glm::vec3 scale) {
  return {{"codeBody", code},
          {"nameBoneAdd", bone},
          {"localPoint", {point.x, point.y, point.z}},
          {"localAngle", {angle.x, angle.y, angle.z}},
          {"localScale", {scale.x, scale.y, scale.z}}};
}

// A hero in play on flat ground with a body to hang items on, the run screen's panels and a
// hidden model for every item. Body N01 wears things on the limbs, N02 on its back.
class PowerUpTest : public HeroTest {
 protected:
  // Order matters here. The component types are registered before Item and Built create objects
  // from JSON that names those types, and MakeHero must run before the lines that read hero_ or
  // hang joints under its animated model. Reset runs this again in the middle of a test, so
  // whatever a test relies on at its start has to be set here or in the base fixture.
  void SetUp() override {
    HeroTest::SetUp();
    RegisterGameComponents();
    RegisterPowerUpComponents();
    FlatGround();
    // Speeds this high keep the climbs short, so tests that step a few dozen frames find the hero
    // already at its height. The camera test lowers them to 10 to watch a climb in progress.
    MakeHero(
        {{"speedJumpRocket", 100.0f}, {"speedJumpCable", 100.0f}, {"speedJumpJumper", 100.0f}});
    Modules::mainCharacter = &hero_->gameObject();
    GameObject* model = &hero_->aniHero->gameObject();
    // Each bone sits under a joint of its own, two levels below the model, so finding one by name
    // from the hero has to search deeper than direct children. BoneOf reads the name of the item's
    // direct parent, which must therefore be the bone and not the joint.
    for (const char* bone : {"FootL", "FootR", "HandR", "Back", "BoardPoint"})
      Make(bone, Make("Joint", model));
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<engine::Canvas>();
    BuildItemPanels(canvas);
    models_ = Make("Models");
    // The item models live under an inactive root outside the hero's tree. Worn searches only
    // below the hero, so it finds attached models and never these sources.
    models_->SetActive(false);
    const glm::vec3 one(1.0f);
    // The two records use different bones and scales, 2 for N01 and 3 for N02, so a check on
    // either value shows which record was applied.
    Modules::itemShoeLeft = Item("ShoeLeft", {Record("N01", "FootL", {0, 0.1f, 0}, {}, {2, 2, 2}),
                                              Record("N02", "Back", {}, {}, {3, 3, 3})});
    Modules::itemShoeRight = Item(
        "ShoeRight", {Record("N01", "FootR", {}, {}, one), Record("N02", "Back", {}, {}, one)});
    Modules::itemMagnet =
        Item("Magnet", {Record("N01", "HandR", {0, 0, 0.2f}, {0, 90, 0}, {2, 2, 2}),
                        Record("N02", "Back", {}, {}, one)});
    Modules::itemRocket =
        Item("Rocket", {Record("N01", "Back", {}, {}, one), Record("N02", "Back", {}, {}, one)});
    Modules::itemCable = Item("Cable", {Record("N01", "BoardPoint", {}, {}, one),
                                        Record("N02", "BoardPoint", {}, {}, one)});
    // The source object is called Board, but once the hero wears it the tests look it up as
    // "Skis": the name on the body comes from the attaching code, not from the source model.
    hero_->mySkis = Item("Board", {Record("N01", "BoardPoint", {}, {}, {1.5f, 1.5f, 1.5f}),
                                   Record("N02", "BoardPoint", {}, {}, one)});
    // Source for the small gain text. Taking a multiplier puts a TextXPoint under
    // containEffectAddPoint, which is where the multiplier case looks for "+3".
    Modules::panelEffectAddPoint =
        Built({{"name", "PointsUp"},
               {"children", {{{"name", "TextXPoint"}, {"components", {{{"type", "Text"}}}}}}}},
              models_);
    Modules::containEffectAddPoint = Make("EffectHolder", canvas);
    Modules::textCoinPlay = Make("Coins", canvas)->AddComponent<engine::Text>();
    Modules::textXPointPlay = Make("Multiplier", canvas)->AddComponent<engine::Text>();
    Modules::parSpeedFly = Make("SpeedLines");
    // A looping effect does not run out by itself, so when isPlaying turns false after a flight,
    // something has stopped it.
    speedLines_ = Modules::parSpeedFly->AddComponent<engine::ParticleSystem>();
    speedLines_->loop = true;
  }

  GameObject* Make(const char* name, GameObject* parent = nullptr) {
    return engine::Engine::Get().CreateObject(name, parent);
  }
  GameObject* Built(const json& data, GameObject* parent) {
    return engine::Instantiate(
        std::make_shared<const engine::Template>(engine::Template::FromJson(data)), parent);
  }
  // Makes a hidden source model whose ItemAddHero component carries the placement records, one per
  // body code. The child gives the model some content of its own below the root that gets
  // attached.
  GameObject* Item(const char* name, json records) {
    return Built({{"name", name},
                  {"components", {{{"type", "ItemAddHero"}, {"fields", {{"setupItem", records}}}}}},
                  {"children", {{{"name", "Part"}}}}},
                 models_);
  }
  // Returns null when nothing of that name hangs below the hero. After a removal the tests step at
  // least one frame before expecting null, since a removed object may still be in the tree during
  // the frame that removed it.
  GameObject* Worn(const char* name) const {
    return Modules::GetChildObject(&hero_->gameObject(), name);
  }
  // Gives an empty string when the item is missing or has no parent, so comparing it with a bone
  // name fails as an ordinary expectation instead of dereferencing null.
  std::string BoneOf(const char* name) const {
    GameObject* item = Worn(name);
    return item && item->transform().parent() ? item->transform().parent()->gameObject().name()
                                              : std::string();
  }
  float BodyWidth() const { return Body()->size.x; }
  // Applies an item as a pickup, with useBuy false. Tests for bought items call RunFunctionItem
  // directly with true. The x value matters to flights, which snap to the lane of the pickup.
  void Take(TypeItems kind, float x = 0.0f) { hero_->RunFunctionItem(kind, x, false); }
  // Tests the condition before each frame, so one that already holds costs no frame, and once more
  // at the end, so one that comes true in the last frame still counts. The condition is called
  // many times and should only read state.
  template <class Done>
  bool RunUntil(Done done, int maxFrames = 400) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }
  // Starts the next table row from a fresh scene. Every object pointer taken before the call is
  // stale afterwards; hero_, models_ and speedLines_ are set again by SetUp. The framework's own
  // TearDown at the end of the test then cleans up the last scene built here.
  void Reset() {
    TearDown();
    SetUp();
  }

  // Inactive parent of the source models. SetUp replaces it, so it must not be kept across Reset.
  GameObject* models_ = nullptr;
  engine::ParticleSystem* speedLines_ = nullptr;
};

TEST_F(PowerUpTest, EveryKindDoesItsPart) {
  // One row is one pickup on a fresh fixture: before prepares the counters, the item is applied
  // with x at 0, then expect runs at once. A row that needs time to pass steps the frames itself
  // inside expect.
  struct Case {
    const char* name;
    TypeItems kind;
    bool useBuy;
    std::function<void()> before;
    std::function<void()> expect;
  };
  auto nothing = [] {};
  // The lambdas capture the fixture rather than the hero, so hero_ is read when they run and they
  // remain valid after Reset has replaced the hero.
  const Case cases[] = {
      {"coin", TypeItems::coin, false, [] { Modules::coinPlayer = 41; },
       [] {
         EXPECT_EQ(Modules::coinPlayer, 42);
         EXPECT_EQ(Modules::textCoinPlay->text, "42");
       }},
      {"key", TypeItems::key, false, nothing, [] { EXPECT_EQ(Modules::totalKey, 11); }},
      {"sneakers", TypeItems::sneaker, false, nothing,
       [this] {
         EXPECT_TRUE(Modules::usePower);
         EXPECT_EQ(BoneOf("ShoeLeft"), "FootL");
         EXPECT_EQ(BoneOf("ShoeRight"), "FootR");
         EXPECT_NE(FindPanelShowItem(TypeItems::sneaker), nullptr);
       }},
      {"magnet", TypeItems::magnet, false, nothing,
       [this] {
         EXPECT_TRUE(Modules::useMagnet);
         EXPECT_EQ(BoneOf("Magnet"), "HandR");
         EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runMagnet);
         EXPECT_NE(FindPanelShowItem(TypeItems::magnet), nullptr);
       }},
      {"jetpack", TypeItems::jetpack, false, nothing,
       [this] {
         EXPECT_TRUE(Modules::useRocket);
         EXPECT_EQ(BoneOf("Rocket"), "Back");
         EXPECT_EQ(Modules::distanceEnemy, 2);
         EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 2.0f);
         // Twice the normal body width of 1.6, which the later tests expect back once the flight
         // is over or a revive has cleaned up.
         EXPECT_FLOAT_EQ(BodyWidth(), 3.2f);
         EXPECT_TRUE(speedLines_->isPlaying());
         EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runRocket);
         EXPECT_TRUE(hero_->mesStartJump);
         EXPECT_FLOAT_EQ(hero_->maxHeightJump, hero_->jumpRocketHeight);
         EXPECT_NE(FindPanelShowItem(TypeItems::jetpack), nullptr);
       }},
      {"hoverbike", TypeItems::hoverbike, false, nothing,
       [this] {
         EXPECT_TRUE(Modules::useCable);
         EXPECT_EQ(BoneOf("Cable"), "BoardPoint");
         EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 2.0f);
         EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runCable);
         EXPECT_FLOAT_EQ(hero_->maxHeightJump, hero_->jumpCableHeight);
         EXPECT_NE(FindPanelShowItem(TypeItems::hoverbike), nullptr);
       }},
      {"trampoline", TypeItems::trampoline, false, nothing,
       [this] {
         EXPECT_TRUE(Modules::useJumper);
         // A trampoline taken from a normal run speeds the world up to 1.5. When it cuts off
         // another flight the factor is 1 instead, as the rows of OneFlightEndsTheOther show.
         EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.5f);
         EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runJumper);
         EXPECT_FLOAT_EQ(hero_->maxHeightJump, hero_->jumpJumperHeight);
         EXPECT_TRUE(PanelsShowItem().empty());  // no timer
       }},
      {"multiplier", TypeItems::xpoint, false, [] { Modules::xPointPlayer = 3; },
       [this] {
         EXPECT_EQ(Modules::xPointPlayer, 6);
         // The multiplier doubles from 3 to 6, and the amount added, 3, is remembered separately.
         // That amount is what comes off again at the end, so points gained from elsewhere in the
         // meantime are kept.
         EXPECT_EQ(Modules::numberXpoint, 3);
         EXPECT_TRUE(Modules::useXPoint);
         GameObject* gained =
             Modules::GetChildObject(Modules::containEffectAddPoint.get(), "TextXPoint");
         // A failed ASSERT here leaves only this lambda. The loop below still reaches Reset and
         // goes on with the next row.
         ASSERT_NE(gained, nullptr);
         EXPECT_EQ(gained->GetComponent<engine::Text>()->text, "+3");
         EXPECT_EQ(Modules::textXPointPlay->text, "");
         // The total is blank while the gain text is showing and appears a moment later, so both
         // the empty text and "x6" are checked around these frames.
         Frames(16);
         EXPECT_EQ(Modules::textXPointPlay->text, "x6");
       }},
      {"hoverboard at the cap", TypeItems::hoverboard, false, [] { Modules::totalSkis = 9999; },
       [] { EXPECT_EQ(Modules::totalSkis, 9999); }},
      {"hoverboard", TypeItems::hoverboard, false, nothing,
       [] { EXPECT_EQ(Modules::totalSkis, 6); }},
      {"score booster collected at the cap", TypeItems::scoreBooster, false,
       [] { Modules::totalScoreBooster = 7; },
       [] {
         EXPECT_EQ(Modules::totalScoreBooster, 7);
         EXPECT_EQ(Modules::xPointPlayer, 1);
       }},
      {"score booster fired", TypeItems::scoreBooster, true, nothing,
       [this] {
         // With useBuy set the booster acts on the run, taking the multiplier from 1 to 2. The row
         // above shows the collected kind, which leaves the multiplier at 1 and does not push the
         // stock past its cap of 7.
         EXPECT_EQ(Modules::xPointPlayer, 2);
         EXPECT_EQ(Modules::totalScoreBooster, 0);
         Frames(16);
         EXPECT_EQ(Modules::textXPointPlay->text, "x2");
       }},
      {"head start", TypeItems::headStart, false, [] { Modules::totalHeadStart = 9; },
       [] { EXPECT_EQ(Modules::totalHeadStart, 10); }},
      {"head start at the cap", TypeItems::headStart, false, [] { Modules::totalHeadStart = 10; },
       [] { EXPECT_EQ(Modules::totalHeadStart, 10); }},
      {"mystery box", TypeItems::mysteryBox, false, nothing,
       [] { EXPECT_EQ(Modules::totalMysteryBox, 1); }},
  };
  // The trace puts the row's name into any failure message, since every row fails on the same
  // lines otherwise.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    hero_->RunFunctionItem(c.kind, 0.0f, c.useBuy);
    c.expect();
    Reset();
  }
  // Kinds handled elsewhere change nothing here, nor does a bonus box off the bonus road.
  for (TypeItems kind :
       {TypeItems::boxBonus, TypeItems::nextGate, TypeItems::startTunner, TypeItems::endTunner}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The x of 5 is the next lane over. The hero staying at 0 shows that these kinds do not snap
    // it sideways, and doneJumpHero shows that no jump was started. No Reset is needed between
    // them because each must leave the state as it was.
    Take(kind, 5.0f);
    EXPECT_EQ(Modules::coinPlayer, 0);
    EXPECT_EQ(Modules::totalKey, 10);
    EXPECT_EQ(Modules::xPointPlayer, 1);
    EXPECT_TRUE(PanelsShowItem().empty());
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    EXPECT_TRUE(hero_->doneJumpHero);
  }
}

// A mission needs a number of items, a challenge needs its letters in order. In both, the last one
// moves the record from the Use string to the Old string, clears the Use string, drops the new
// flag and pays the reward.
TEST_F(PowerUpTest, MissionItemsAndChallengeLettersCountTowardsTheirRecord) {
  GameObject* missions = Make("Missions");
  GameObject* challenge = Make("Challenge");
  Modules::panelMissions = missions;
  Modules::panelChallenge = challenge;
  Modules::dataMissionsUse = "m;7;2;3;1;500";
  Modules::totalItemMissions = 2;
  Modules::newMissions = true;
  Modules::indexBonusMissions = 0;  // coins: 250 pays the even hundred, 200
  Modules::totalBonusMissions = 250;
  const int coins = Modules::totalCoin;
  // Hidden first, so that finding the panel active after the first item proves the pickup opened
  // it. The second item completes the mission, 2 of 2, and closes it again.
  missions->SetActive(false);
  Take(TypeItems::missions);
  EXPECT_EQ(Modules::runItemMissions, 1);
  EXPECT_TRUE(missions->activeSelf());
  Take(TypeItems::missions);
  EXPECT_FALSE(Modules::newMissions);
  EXPECT_EQ(Modules::dataMissionsOld, "m;7;2;3;1;500");
  EXPECT_EQ(SaveLoadData::LoadData("SaveDataMissionsOld", true), "m;7;2;3;1;500");
  EXPECT_EQ(Modules::dataMissionsUse, "");
  EXPECT_FALSE(missions->activeSelf());
  EXPECT_EQ(Modules::totalCoin, coins + 200);

  Modules::dataChallengeUse = "c;8;GO;2;1,3";
  Modules::listTextRequire = {"G", "O"};
  Modules::newChallenge = true;
  Modules::indexBonusChallenge = 1;  // keys
  Modules::totalBonusChallenge = 3;
  const int keys = Modules::totalKey;
  // The letter is accepted only at its place in listTextRequire. With nothing collected yet the
  // next index is 0, so "O" at index 1 is ignored and the list stays empty. After "G" at index 0
  // the same "O" is accepted and completes the word.
  hero_->valueChallenge = "O";
  hero_->indexChallenge = 1;  // out of order
  Take(TypeItems::challenge);
  EXPECT_TRUE(Modules::listTextColect.empty());
  hero_->valueChallenge = "G";
  hero_->indexChallenge = 0;
  Take(TypeItems::challenge);
  EXPECT_EQ(Modules::listTextColect, std::vector<std::string>{"G"});
  EXPECT_TRUE(challenge->activeSelf());
  // 105 frames run a little past the 2 s the panel stays up, so the timer has fired by the time of
  // the check.
  Frames(105);  // hidden again after 2 s
  EXPECT_FALSE(challenge->activeSelf());
  hero_->valueChallenge = "O";
  hero_->indexChallenge = 1;
  Take(TypeItems::challenge);
  EXPECT_FALSE(Modules::newChallenge);
  EXPECT_EQ(Modules::dataChallengeOld, "c;8;GO;2;1,3");
  EXPECT_EQ(Modules::dataChallengeUse, "");
  EXPECT_EQ(Modules::totalKey, keys + 3);
}

TEST_F(PowerUpTest, ModelsHangFromTheBoneOfTheBodyCode) {
  struct Case {
    const char* body;
    const char* shoeBone;
    glm::vec3 shoeScale;  // auto-scaled by the record
    const char* magnetBone;
    glm::vec3 magnetScale;  // never scaled
  };
  // The magnet's own N01 record holds a scale of 2, yet 1 is expected, so this row fails if the
  // record's scale is ever applied to the magnet. The shoe must take 2 or 3 from its record.
  const Case cases[] = {{"N01", "FootL", glm::vec3(2.0f), "HandR", glm::vec3(1.0f)},
                        {"N02", "Back", glm::vec3(3.0f), "Back", glm::vec3(1.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    hero_->codeBody = c.body;
    Take(TypeItems::sneaker);
    Take(TypeItems::magnet);
    // An ASSERT because the scale check below dereferences the shoe; a missing shoe gives an empty
    // bone name and ends the test here.
    ASSERT_EQ(BoneOf("ShoeLeft"), c.shoeBone);
    EXPECT_EQ(BoneOf("Magnet"), c.magnetBone);
    EXPECT_EQ(Worn("ShoeLeft")->transform().localScale, c.shoeScale);
    EXPECT_EQ(Worn("Magnet")->transform().localScale, c.magnetScale);
    Reset();
  }
  // The record's placement, on N01.
  Take(TypeItems::magnet);
  const engine::Transform& magnet = Worn("Magnet")->transform();
  EXPECT_EQ(magnet.localPosition, glm::vec3(0, 0, 0.2f));
  // Turned 90 degrees about y: its forward points along x.
  EXPECT_NEAR(glm::length(magnet.localRotation * glm::vec3(0, 0, 1) - glm::vec3(1, 0, 0)), 0.0f,
              1e-5f);
  // A second magnet adds no second model.
  Take(TypeItems::magnet);
  Frames(1);
  // Counts the children of the hand bone, which held nothing before the magnet. The frame stepped
  // above lets a pending removal finish, so a model swapped for a new one would still count as
  // one.
  EXPECT_EQ(Worn("Magnet")->transform().parent()->childCount(), 1);

  // No record for the body, or no such bone: nothing is attached.
  GameObject* bone = Modules::GetChildObject(&hero_->gameObject(), "Back");
  // The Back bone still exists at this point, so the null result comes from the missing N09 record
  // alone. The second attempt uses N01, which has a record, after the bone has been destroyed, so
  // each reason is tested without the other.
  EXPECT_EQ(Modules::SetModelUseItem(&hero_->gameObject(), "N09", Modules::itemRocket.get(),
                                     "Rocket", true),
            nullptr);
  engine::Engine::Get().Destroy(bone);
  Frames(1);
  EXPECT_EQ(Modules::SetModelUseItem(&hero_->gameObject(), "N01", Modules::itemRocket.get(),
                                     "Rocket", true),
            nullptr);

  // Hidden and removed by name; a model removed and attached again in one frame is the new one.
  GameObject* hidden = Modules::HideModelUseItem(&hero_->gameObject(), "Magnet");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeSelf());
  // No frame is stepped between the removal and the new attachment, so the old magnet may still be
  // in the tree. A lookup by name must pass over it and return the new one, or the wrong model
  // would be hidden.
  Modules::RemoveModelUseItem(&hero_->gameObject(), "Magnet");
  GameObject* again = Modules::SetModelUseItem(&hero_->gameObject(), "N01",
                                               Modules::itemMagnet.get(), "Magnet", false);
  EXPECT_EQ(Modules::HideModelUseItem(&hero_->gameObject(), "Magnet"), again);
  EXPECT_EQ(Modules::HideModelUseItem(&hero_->gameObject(), "Parasol"), nullptr);
}

TEST_F(PowerUpTest, RunModelsAreHiddenCopiesOfTheContent) {
  // Adds a board template to the engine's content. The name and the idSkis code differ on purpose
  // in these rows, because BoardModel chooses by the code: "003" must give the board whose
  // SkisController holds that code.
  auto board = [](const char* name, const char* id) {
    engine::Engine::Get().templates.Add(
        name, std::make_shared<const engine::Template>(engine::Template::FromJson(
                  {{"name", name},
                   {"components", {{{"type", "SkisController"}, {"fields", {{"idSkis", id}}}}}}})));
  };
  board("Aurora", "002");
  board("Bolt", "003");
  RegisterPowerUpComponents();
  GameObject* chosen = BoardModel("003", models_);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetComponent<SkisController>()->idSkis, "003");
  EXPECT_FALSE(chosen->activeSelf());
  // An unknown code falls back to a board rather than none.
  EXPECT_NE(BoardModel("999", models_), nullptr);
  // Item templates missing from the content leave their models unset.
  PublishItemModels(models_);
  // SetUp had given itemMagnet a model. The content now holds only the two boards, so publishing
  // clears the reference instead of leaving the earlier model in place.
  EXPECT_FALSE(Modules::itemMagnet);
  // The effect does not depend on the model: the magnet still switches on, and only the object on
  // the body is absent.
  Take(TypeItems::magnet);
  EXPECT_TRUE(Modules::useMagnet);
  EXPECT_EQ(Worn("Magnet"), nullptr);
}

TEST_F(PowerUpTest, FlightsSnapToThePickupsLane) {
  struct Case {
    float x;
    int lane;
  };
  // Lanes are 5 units apart, but the choice is not rounding to the nearest one: 1.5 already counts
  // as lane 1, although 0 is closer, while 1.0 and -0.5 stay in the middle. Only the side matters
  // beyond that, so 4.6 gives lane 1 and x 5, and -4.6 gives lane -1 and x -5.
  const Case cases[] = {{4.6f, 1}, {1.5f, 1},  {0.5f, 0},   {2.5f, 1},
                        {1.0f, 0}, {-0.5f, 0}, {-1.5f, -1}, {-4.6f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // All rows use the same hero without a Reset, so the lane has to follow from x alone and not
    // from the lane the hero was in before. Old and new lane must agree, otherwise a lane change
    // would still be pending.
    hero_->SetLaneFollowItem(c.x);
    EXPECT_EQ(hero_->numberLaneOld, c.lane);
    EXPECT_EQ(hero_->numberLaneNew, c.lane);
    EXPECT_FLOAT_EQ(Pos().x, c.lane * 5.0f);
    EXPECT_EQ(hero_->GetOldPoint(), Pos());
  }
  Take(TypeItems::jetpack, 4.6f);
  EXPECT_EQ(hero_->numberLaneOld, 1);
}

TEST_F(PowerUpTest, OneFlightEndsTheOther) {
  struct Case {
    const char* name;
    TypeItems first;
    TypeItems then;
    // These point at static members of Modules, not at objects of the scene, so the addresses in
    // the table stay good through every Reset.
    bool* firstFlag;
    bool* thenFlag;
    const char* firstModel;
    float speed;  // the world's speed factor afterwards
    TypeAniRun run;
  };
  const Case cases[] = {
      {"jetpack ends the hoverbike", TypeItems::hoverbike, TypeItems::jetpack, &Modules::useCable,
       &Modules::useRocket, "Cable", 2.0f, TypeAniRun::runRocket},
      {"hoverbike ends the jetpack", TypeItems::jetpack, TypeItems::hoverbike, &Modules::useRocket,
       &Modules::useCable, "Rocket", 2.0f, TypeAniRun::runCable},
      {"trampoline ends the hoverbike at normal speed", TypeItems::hoverbike, TypeItems::trampoline,
       &Modules::useCable, &Modules::useJumper, "Cable", 1.0f, TypeAniRun::runJumper},
      {"trampoline ends the jetpack", TypeItems::jetpack, TypeItems::trampoline,
       &Modules::useRocket, &Modules::useJumper, "Rocket", 1.0f, TypeAniRun::runJumper},
      {"jetpack ends the trampoline", TypeItems::trampoline, TypeItems::jetpack,
       &Modules::useJumper, &Modules::useRocket, nullptr, 2.0f, TypeAniRun::runRocket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Take(c.first);
    // A few frames let the first flight get under way, so the second item interrupts a real flight
    // and not one that has only just been requested.
    Frames(3);
    Take(c.then);
    EXPECT_FALSE(*c.firstFlag);
    EXPECT_TRUE(*c.thenFlag);
    // Checked straight after the second pickup, before any frame, so the first flight's end must
    // not reset the factor after the new flight has set it.
    EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, c.speed);
    EXPECT_EQ(hero_->typeAniRun, c.run);
    EXPECT_EQ(hero_->mesAniRunNow, c.run);  // no fall clip in between
    // Enough frames for the first item's timer panel to close, which takes 0.3 s, and for its
    // model to be gone. The trampoline has no model, hence the null in its row.
    Frames(25);
    if (c.firstModel) {
      EXPECT_EQ(Worn(c.firstModel), nullptr);
    }
    EXPECT_EQ(FindPanelShowItem(c.first), nullptr);
    Reset();
  }
}

TEST_F(PowerUpTest, JetpackHoversUntilItsTimerEndsThenTheBoardComesBack) {
  Modules::timeUseRocket = {1.0f, 1.0f};
  ASSERT_TRUE(hero_->CallOperation("UseSkis"));
  GameObject* board = Worn("Skis");
  ASSERT_NE(board, nullptr);
  Take(TypeItems::jetpack);
  // The board is hidden for the flight, not removed, and skisHide remembers it. Useful to know
  // when changing either side: the same object has to be switched on again after landing.
  EXPECT_FALSE(board->activeSelf());
  EXPECT_EQ(hero_->skisHide.get(), board);
  Frames(45);
  EXPECT_NEAR(Pos().y, hero_->jumpRocketHeight, 1e-3f);
  EXPECT_TRUE(Modules::useRocket);
  // The panel runs for 1 s, closes for 0.3 s, then the fall begins.
  ASSERT_TRUE(RunUntil([] { return !Modules::useRocket; }));
  EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::fallRocket);
  // While the fall clip still plays, the run kind is already the hoverboard's, so the hero has the
  // right run to go to when it lands.
  EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runSkis);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.0f);
  EXPECT_FLOAT_EQ(BodyWidth(), 1.6f);
  EXPECT_FALSE(speedLines_->isPlaying());
  Frames(2);
  EXPECT_EQ(Worn("Rocket"), nullptr);
  // The board returns only near the ground, well after useRocket has dropped, so it has to be
  // waited for separately. The height check below confirms that the hero is down by then.
  ASSERT_TRUE(RunUntil([&] { return board->activeSelf(); }));
  EXPECT_TRUE(Modules::useSkis);
  EXPECT_LT(Pos().y, 1.0f);
}

TEST_F(PowerUpTest, HoverboardByDoubleTapNeedsOneLeftAndNoneOn) {
  struct Case {
    const char* name;
    std::function<void()> before;
  };
  const Case refused[] = {{"none left", [] { Modules::totalSkis = 0; }},
                          {"already on", [this] { hero_->UseSkis(); }},
                          {"jetpack flight", [this] { Take(TypeItems::jetpack); }},
                          {"bonus road", [] { Modules::useBonus = true; }},
                          {"paused", [] { Modules::statusGame = StatusGame::pause; }},
                          {"guide before its step", [] {
                             Modules::gameGuide = "YES";
                             Modules::stepGuide = 3;
                           }}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    c.before();
    // Read after before has run, because the "already on" row spends a hoverboard and switches it
    // on by itself. Only the double tap must leave the two values unchanged.
    const int left = Modules::totalSkis;
    const bool on = Modules::useSkis;
    hero_->CallOperation("UseSkis");
    EXPECT_EQ(Modules::totalSkis, left);
    EXPECT_EQ(Modules::useSkis, on);
    Frames(1);
    // One check covers both situations: the board must be on the body in the "already on" row and
    // absent in the others.
    EXPECT_EQ(Worn("Skis") != nullptr, on);
    Reset();
  }
  // Taken: one hoverboard spent and saved at once, the board under the feet, a timer that shows
  // what is left.
  ASSERT_TRUE(hero_->CallOperation("UseSkis"));
  EXPECT_TRUE(Modules::useSkis);
  EXPECT_EQ(Modules::totalSkis, 4);
  EXPECT_EQ(SaveLoadData::LoadData("SaveSkis", true), "4");
  EXPECT_EQ(BoneOf("Skis"), "BoardPoint");
  EXPECT_EQ(hero_->skisNow.get(), Worn("Skis"));
  EXPECT_EQ(Worn("Skis")->transform().localScale, glm::vec3(1.5f));
  EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::callSkis);
  EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runSkis);
  PanelShowUseItem* panel = FindPanelShowItem(TypeItems::hoverboard);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(
      Modules::GetChildObject(&panel->gameObject(), "Number")->GetComponent<engine::Text>()->text,
      "4");
}

TEST_F(PowerUpTest, HoverboardDuringTheGuideEndsItOrPointsAtTheHeadStart) {
  // The number of head starts left decides how the guide goes on. With none it says goodbye and is
  // saved as finished; with some it stays open and points at the head start. The step moves from 4
  // to 5 either way.
  for (const int headStarts : {0, 2}) {
    SCOPED_TRACE(headStarts);
    GameObject* guide = Make("Guide");
    Make("TextGuide", guide)->AddComponent<engine::Text>();
    // Starts disabled, so an enabled icon later can only mean that the guide's next step switched
    // it on. allowUseHoverbike is set to false below for the same reason.
    Make("IconItemBuy", guide)->AddComponent<engine::Image>()->setEnabled(false);
    Modules::panelGameGuide = guide;
    Modules::gameGuide = "YES";
    Modules::stepGuide = 4;
    Modules::totalHeadStart = headStarts;
    Modules::allowUseHoverbike = false;
    hero_->UseSkis();
    EXPECT_TRUE(Modules::useSkis);
    EXPECT_EQ(Modules::stepGuide, 5);
    const std::string& text =
        Modules::GetChildObject(guide, "TextGuide")->GetComponent<engine::Text>()->text;
    const bool icon =
        Modules::GetChildObject(guide, "IconItemBuy")->GetComponent<engine::Image>()->enabled();
    if (headStarts == 0) {
      EXPECT_EQ(text, AllLanguages::playBeginMove[0]);
      EXPECT_EQ(Modules::gameGuide, "NO");
      EXPECT_EQ(SaveLoadData::LoadData("SaveGameGuide", true), "NO");
      EXPECT_FALSE(icon);
      Frames(52);  // removed after 1 s
      EXPECT_FALSE(guide->activeSelf());
    } else {
      EXPECT_EQ(text, AllLanguages::playUseHoverbike[0]);
      EXPECT_EQ(Modules::gameGuide, "YES");
      EXPECT_TRUE(Modules::allowUseHoverbike);
      EXPECT_TRUE(icon);
      // The same wait that removes the guide in the other branch, here to show that no removal was
      // scheduled.
      Frames(52);
      EXPECT_TRUE(guide->activeSelf());
    }
    Reset();
  }
}

TEST_F(PowerUpTest, HoverboardSaveEndsItThroughItsTimer) {
  hero_->UseSkis();
  // The save does not take the board away at once. It makes the hoverboard's timer panel finish,
  // and the panel's end switches useSkis off, so the state has to be waited for. Thirty frames
  // leave room for the 0.3 s closing.
  hero_->RebornSkis();
  EXPECT_EQ(Modules::distanceEnemy, 2);
  ASSERT_TRUE(RunUntil([] { return !Modules::useSkis; }, 30));
  Frames(1);
  EXPECT_EQ(Worn("Skis"), nullptr);
  EXPECT_EQ(FindPanelShowItem(TypeItems::hoverboard), nullptr);
}

TEST_F(PowerUpTest, MultiplierRestartsWhenTakenAgainAndGivesBackWhatItAdded) {
  Modules::xPointPlayer = 3;
  Modules::timeUseXPoint = {1.0f, 1.0f};
  Take(TypeItems::xpoint);
  Frames(30);
  Take(TypeItems::xpoint);
  // Taking it again restarts the timer without doubling twice: the result stays 6 and does not
  // become 12.
  EXPECT_EQ(Modules::xPointPlayer, 6);
  EXPECT_EQ(FindPanelShowItem(TypeItems::xpoint)->runTimeCool, 0);
  hero_->RunFunctionItem(TypeItems::scoreBooster, 0.0f, true);
  EXPECT_EQ(Modules::xPointPlayer, 7);
  ASSERT_TRUE(RunUntil([] { return !Modules::useXPoint; }));
  // The bought point stays for the rest of the run.
  EXPECT_EQ(Modules::xPointPlayer, 4);
  EXPECT_EQ(Modules::textXPointPlay->text, "x4");
}

TEST_F(PowerUpTest, ReviveStripsTheModelsAndTheMultiplier) {
  // The board goes on first because a double tap is refused during a jetpack flight, and the
  // jetpack last so that every model is on the body, with the board hidden, when the run ends.
  hero_->UseSkis();
  Take(TypeItems::sneaker);
  Take(TypeItems::magnet);
  Take(TypeItems::xpoint);
  Take(TypeItems::jetpack);
  ASSERT_NE(Worn("Rocket"), nullptr);
  Modules::statusGame = StatusGame::over;
  Frames(2);
  EXPECT_TRUE(PanelsShowItem().empty());  // a crash takes the panels away
  EXPECT_TRUE(Modules::useMagnet);        // without their end actions
  // Since the panels went without running their end actions, the models, the multiplier, the body
  // width and the speed lines are all still in their powered state. This operation has to undo
  // them itself.
  ASSERT_TRUE(hero_->CallOperation("ResetItemUse"));
  Frames(1);
  for (const char* name : kItemModelNames) EXPECT_EQ(Worn(name), nullptr) << name;
  EXPECT_EQ(Modules::xPointPlayer, 1);
  EXPECT_EQ(Modules::textXPointPlay->text, "x1");
  EXPECT_FLOAT_EQ(BodyWidth(), 1.6f);
  EXPECT_FALSE(speedLines_->isPlaying());
}

}  // namespace

TEST_F(PowerUpTest, BalloonEndsAJetpackClimbsHoldsAndLandsBackInPlay) {
  for (float timeFlying : {0.5f, 0.0f}) {
    SCOPED_TRACE(timeFlying);
    hero_->balloonHeight = 30.0f;
    hero_->speedBalloonFly = 10.0f;
    hero_->timeFlying = timeFlying;
    ASSERT_TRUE(hero_->CallOperation("UseSkis"));
    Take(TypeItems::jetpack);
    Frames(45);
    ASSERT_TRUE(Modules::useRocket);
    // The balloon has to hang below the hero and be set as myHotAirBalloon before the item is
    // taken, since the flight carries it up and later leaves it behind.
    GameObject* balloon = Make("Balloon", &hero_->gameObject());
    hero_->myHotAirBalloon = balloon;
    Take(TypeItems::balloon);
    // The jetpack goes without its fall clip; the hoverboard's run kind stays.
    EXPECT_FALSE(Modules::useRocket);
    EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::balloonUp);
    EXPECT_EQ(hero_->typeAniRun, TypeAniRun::runSkis);
    EXPECT_EQ(Modules::statusGame, StatusGame::flyScene);
    EXPECT_EQ(Modules::distanceEnemy, 2);
    Frames(20);  // the timer panel closes
    EXPECT_EQ(Worn("Rocket"), nullptr);
    EXPECT_EQ(FindPanelShowItem(TypeItems::jetpack), nullptr);

    ASSERT_TRUE(RunUntil([&] { return hero_->mesFlyBalloon; }));
    EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::balloonDriver);
    // The driving clip loops like a run clip, under the run cap (3 uncapped).
    EXPECT_FLOAT_EQ(hero_->aniHero->speed(), Modules::maxSpeedAni);
    float top = 0.0f;
    int framesAtTop = 0;
    // Written out instead of using RunUntil because each frame must be sampled, both for the
    // highest point reached and for the number of frames spent there.
    for (int i = 0; i < 400 && !hero_->checkFalling; ++i) {
      Frames(1);
      top = std::max(top, Pos().y);
      if (Pos().y >= hero_->balloonHeight) ++framesAtTop;  // the climb ends exactly there
    }
    ASSERT_TRUE(hero_->checkFalling);
    EXPECT_NEAR(top, 30.0f, 1e-3f);
    // No hold at all without flying time: the descent starts in the frame the top is reached.
    if (timeFlying == 0.0f) {
      EXPECT_EQ(framesAtTop, 1);
    } else {
      // The count of frames at the top times the step gives the hold time. Two steps of tolerance
      // cover the frame of arrival and the rounding of the timer to whole frames.
      EXPECT_NEAR(framesAtTop * kStep, timeFlying, 2 * kStep);
    }

    ASSERT_TRUE(RunUntil([&] { return hero_->mesAniRunNow == TypeAniRun::balloonDown; }));
    // The landing clip still belongs to the flight; control returns to play only when it has
    // finished.
    EXPECT_EQ(Modules::statusGame, StatusGame::flyScene);
    // The balloon stays behind on the ground it came down on, for three seconds.
    EXPECT_EQ(balloon->transform().parent()->gameObject().name(), "Ground");
    ASSERT_TRUE(RunUntil([] { return Modules::statusGame == StatusGame::play; }));
    EXPECT_TRUE(hero_->CheckAniRunBasic());
    // The three seconds began when the balloon was left on the ground, before play resumed, so
    // waiting that long from here is enough. The reference then reads as empty because its object
    // is gone.
    Frames(static_cast<int>(3.0f / kStep));
    EXPECT_FALSE(hero_->myHotAirBalloon);
    Reset();
  }
}

TEST_F(PowerUpTest, BonusRoadHoldsTheHeroWhileItIsLaidThenACrashDropsItBack) {
  hero_->jumpBonusHeight = 8.0f;
  hero_->jumpCableHeight = 14.0f;
  hero_->speedJumpBonus = 20.0f;
  Modules::totalSkis = 3;
  Take(TypeItems::magnet);
  Take(TypeItems::sneaker);
  // Switched off before the bonus road hides the hero. When the hero is shown again this part must
  // stay off, so bringing everything back by activating all children would fail the check below.
  GameObject* hiddenPart = Make("HiddenPart", &hero_->gameObject());
  hiddenPart->SetActive(false);
  Take(TypeItems::roadBonus);
  EXPECT_EQ(Modules::statusGame, StatusGame::bonusEffect);
  EXPECT_TRUE(Modules::useBonus);
  EXPECT_FALSE(Modules::useMagnet);
  EXPECT_FALSE(Modules::usePower);
  EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::runBonus);
  EXPECT_FALSE(Modules::allowUseHoverbike);

  // Up to the waiting height, hidden, and held there until the road is ready.
  ASSERT_TRUE(RunUntil([&] { return hero_->hideMeshBonus; }));
  Frames(30);
  EXPECT_NEAR(Pos().y, 8.0f, 1e-3f);
  EXPECT_FALSE(hero_->aniHero->gameObject().activeSelf());
  EXPECT_TRUE(PanelsShowItem().empty());
  EXPECT_FALSE(Modules::useMagnet);  // the magnet's panel ended without switching it back on
  // Stands in for the road builder. Until this flag is set the hero stays hidden at the waiting
  // height of 8, and one frame after it the run is back in play.
  Modules::startBonusRoad = true;
  Frames(1);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_TRUE(hero_->aniHero->gameObject().activeSelf());
  EXPECT_FALSE(hiddenPart->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return hero_->doneJumpHero && !hero_->checkFalling; }));
  EXPECT_LT(Pos().y, 0.5f);

  // A crash: no save-me offer and no hoverboard spent; back onto a normal scene from above.
  hero_->ColliderWithBarrier(TypeFalling::front);
  EXPECT_TRUE(hero_->overBonusRoad);
  EXPECT_EQ(hero_->mesAniRunNow, TypeAniRun::dieBack);
  Frames(10);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(Modules::useBonus);
  EXPECT_FALSE(hero_->overBonusRoad);
  EXPECT_TRUE(Modules::allowUseHoverbike);
  // The hero was below 0.5 just before the crash, so a height above 10 shows that it was lifted
  // over the normal track and is now falling onto it.
  EXPECT_GT(Pos().y, 10.0f);
  EXPECT_TRUE(hero_->checkFalling);
  EXPECT_FALSE(hero_->IsInvoking("ShowBoxSaveMe"));
  EXPECT_EQ(Modules::totalSkis, 3);
  ASSERT_TRUE(RunUntil([&] { return !hero_->checkFalling; }));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(PowerUpTest, LeavingTheBonusRoadByFallingOrByItsBox) {
  // Falling into a gap: the way back starts once the hero is below -5.
  Modules::useBonus = true;
  hero_->transform().setPosition({0.0f, -5.5f, 0.0f});
  Frames(1);
  EXPECT_TRUE(hero_->overBonusRoad);
  EXPECT_EQ(Modules::statusGame, StatusGame::bonusEffect);
  Reset();

  // The box pays exactly one of its four rewards each time, and over many boxes all four.
  struct Totals {
    int keys, boards, headStarts, boosters;
  };
  std::vector<bool> seen(4, false);
  // Forty draws make it very unlikely to miss a reward: if all four were equally likely, the
  // chance would be about 4 in 100,000.
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    // Leaving the bonus road clears this flag, and a box pays only on that road, so it is set
    // again for every box.
    Modules::useBonus = true;
    // The caps are lifted so that they never cut a reward short. Even forty boxes of 15
    // hoverboards add only 600, well under 1000.
    Modules::maxHoverboard = Modules::maxHeadstart = Modules::maxScorebooster = 1000;
    const Totals before{Modules::totalKey, Modules::totalSkis, Modules::totalHeadStart,
                        Modules::totalScoreBooster};
    Take(TypeItems::boxBonus);
    const int gains[] = {Modules::totalKey - before.keys, Modules::totalSkis - before.boards,
                         Modules::totalHeadStart - before.headStarts,
                         Modules::totalScoreBooster - before.boosters};
    // In the same order as gains: keys, hoverboards, head starts, score boosters. A new reward
    // must be added at the same place in both arrays and in Totals.
    const int amounts[] = {15, 15, 10, 7};
    int paid = 0;
    for (int k = 0; k < 4; ++k) {
      if (gains[k] == 0) continue;
      ++paid;
      seen[static_cast<size_t>(k)] = true;
      EXPECT_EQ(gains[k], amounts[k]);
    }
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(hero_->overBonusRoad);
    Frames(10);  // back on the normal track before the next box
  }
  EXPECT_EQ(seen, std::vector<bool>(4, true));
}

TEST_F(PowerUpTest, FlightClimbLevelsTheCameraAndTheRunViewComesBackAtItsEnd) {
  struct Case {
    const char* name;
    TypeItems kind;
    bool useBuy;
  };
  const Case cases[] = {{"jetpack", TypeItems::jetpack, false},
                        {"hoverbike", TypeItems::hoverbike, true},
                        {"trampoline", TypeItems::trampoline, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modules::timeUseRocket = Modules::timeUseCable = {1.0f, 1.0f};
    // 20 units a second and slowing: the climb to 25 takes over a second.
    hero_->speedJumpRocket = hero_->speedJumpCable = hero_->speedJumpJumper = 10.0f;
    hero_->jumpRocketHeight = hero_->jumpCableHeight = hero_->jumpJumperHeight = 25.0f;
    auto* camera = Make("Main Camera")->AddComponent<CameraController>();
    camera->StartRunFollow(&hero_->gameObject());
    const float runPitch = camera->originAngle.x;
    // Guards the checks below: with a run view that was already level, reaching 0 would prove
    // nothing.
    ASSERT_GT(runPitch, 1.0f);
    hero_->RunFunctionItem(c.kind, 0.0f, c.useBuy);
    Frames(5);
    // Five frames at 70 degrees a second lower the pitch by 350 times the step. The half degree of
    // tolerance allows for a start that is slightly early or late.
    EXPECT_NEAR(camera->deltaAngle.x, runPitch - 70.0f * 5 * kStep, 0.5f);  // 70 degrees a second
    ASSERT_TRUE(RunUntil([&] { return Pos().y >= 25.0f - 1e-3f; }));
    EXPECT_FLOAT_EQ(camera->deltaAngle.x, 0.0f);  // never past level
    // Each row sets just one of the three flags, so waiting for all of them to be off works for
    // every kind of flight. The pitch must already be back at the run value in that same frame.
    ASSERT_TRUE(
        RunUntil([] { return !Modules::useRocket && !Modules::useCable && !Modules::useJumper; }));
    EXPECT_FLOAT_EQ(camera->deltaAngle.x, runPitch);
    Reset();
  }
}
