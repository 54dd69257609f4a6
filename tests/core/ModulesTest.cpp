/*
 * Checks the static helpers and shared state of Modules: number handling, object tree lookups,
 * sounds, swipe sensitivity, item locks, rewards, floating points and the state dump. Most tests
 * set the static fields they depend on, call one helper, and read the result back from those
 * fields, the scene objects or the saved preferences. Time moves only when a test ticks the
 * engine, so sound gaps and effect lifetimes are exact to a frame. Static fields keep their values
 * between calls, so the order of steps inside a test matters.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Template.h"
#include "game/core/Modules.h"
#include "game/core/ModulesState.h"
#include "game/track/ButtonItemBuy.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

GameObject* Make(const char* name, GameObject* parent = nullptr) {
  return engine::Engine::Get().CreateObject(name, parent);
}

class ModulesTest : public TestWorld {};

// The input must be digits only, since nothing is checked; empty text gives 0.
TEST(IntParseFastTest, ParsesDigitsWithoutValidation) {
  // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in an
  // int.
  const std::pair<const char*, int> cases[] = {
      {"", 0},
      {"0", 0},
      {"007", 7},
      {"1520", 1520},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},  // wraps like 32-bit arithmetic
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Modules::IntParseFast(text), value) << text;
}

// A sum outside the int range sticks at the nearer end instead of wrapping, so a full wallet can
// never turn negative.
TEST(SaturatingAddTest, CountersStopAtTheEndsOfInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr long long kHuge = std::numeric_limits<long long>::max();
  // The amount is a long long so that the negated lowest int, 2147483648, can be passed at all.
  // The kHuge rows go further: 5 + kHuge overflows even long long, so widening the sum and
  // clamping it afterwards would not be enough.
  const struct {
    int value;
    long long amount;
    int sum;
  } cases[] = {
      {10, 7, 17},
      {10, -7, 3},
      {kMax - 1, 1, kMax},
      {kMax, 1, kMax},
      {kMax - 10, 50, kMax},  // a run's coins on a nearly full wallet
      {kMax, kMax, kMax},
      {kMax, -1, kMax - 1},
      {kMax, kMin, -1},
      {0, -static_cast<long long>(kMin), kMax},  // a price of the lowest int taken
      {kMin, -1, kMin},
      {kMin + 1, -5, kMin},
      {5, kHuge, kMax},
      {5, -kHuge - 1, kMin},
      {kMin, kHuge, kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Modules::SaturatingAdd(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
  }
}

TEST_F(ModulesTest, SecondsBecomeWholePhysicsSteps) {
  // One second at the usual step of 0.02 s is 50 steps, and three seconds are 150.
  EXPECT_EQ(Modules::SecondsToTimePerFrame(1), 50);
  EXPECT_EQ(Modules::SecondsToTimePerFrame(3), 150);
  EXPECT_EQ(Modules::SecondsToTimePerFrame(0), 0);
  engine::time().fixedDeltaTime = 0.3f;
  EXPECT_EQ(Modules::SecondsToTimePerFrame(1), 4);  // 3.33 rounds up
}

// Each pair is a range with the lower end first. The three levels differ, so an item that reads
// another item's level is likely to show a wrong range.
TEST_F(ModulesTest, ItemDurationsGrowWithTheirUpgradeLevel) {
  Modules::levelUpgradeMagnet = 2;
  Modules::levelUpgradeSkis = 1;
  Modules::levelUpgradeCable = 10;
  const std::pair<TypeItems, glm::vec2> cases[] = {
      {TypeItems::magnet, {11, 16}},    {TypeItems::sneaker, {5, 10}},
      {TypeItems::hoverbike, {35, 40}}, {TypeItems::hoverboard, {13, 15}},
      {TypeItems::balloon, {13, 15}},   {TypeItems::coin, {13, 15}},
  };
  for (const auto& [item, expected] : cases) {
    EXPECT_EQ(Modules::GetTimeItemUse(item), expected) << static_cast<int>(item);
  }
}

// The tree holds three objects named "Target": the root, one two levels below A, and a direct
// child of the root. A breadth-first search would return the direct child, so getting the deep one
// proves the order. A null root gives null.
TEST_F(ModulesTest, ChildLookupIsDepthFirstAndSkipsTheObjectItself) {
  GameObject* root = Make("Target");
  GameObject* a = Make("A", root);
  GameObject* deep = Make("Target", Make("A1", a));
  Make("Target", root);    // later sibling: found only after A's subtree
  deep->SetActive(false);  // hidden objects are found too
  EXPECT_EQ(Modules::GetChildObject(root, "Target"), deep);
  EXPECT_EQ(Modules::GetChildObject(root, "Missing"), nullptr);
  EXPECT_EQ(Modules::GetChildObject(nullptr, "Target"), nullptr);
}

TEST_F(ModulesTest, RenderersAndLayersFollowTheTree) {
  engine::layers().SetName(8, "Hero");
  GameObject* root = Make("Hero");
  GameObject* body = Make("Body", root);
  GameObject* shadow = Make("Shadow", root);
  GameObject* underShadow = Make("Blob", shadow);
  for (GameObject* o : {root, body, shadow, underShadow}) o->AddComponent<engine::Renderer>();

  // A listed name exempts its whole subtree: Blob is not named but keeps its renderer because it
  // hangs under Shadow.
  Modules::SetAllRenderer(root, {"Shadow"}, false);
  EXPECT_FALSE(root->GetComponent<engine::Renderer>()->enabled());
  EXPECT_FALSE(body->GetComponent<engine::Renderer>()->enabled());
  EXPECT_TRUE(shadow->GetComponent<engine::Renderer>()->enabled());
  EXPECT_TRUE(underShadow->GetComponent<engine::Renderer>()->enabled());

  // The last argument decides whether children follow: with false only the root moves to layer 8,
  // with true everything below it does too.
  Modules::SetLayer(root, "Hero", false);
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(body->layer(), 0);
  Modules::SetLayer(root, "Hero", true);
  EXPECT_EQ(underShadow->layer(), 8);
  Modules::SetLayer(root, "NoSuchLayer", true);  // logged, nothing changes
  EXPECT_EQ(underShadow->layer(), 8);
}

// Gives the sound tests a pool of three players and a coin clip of 0.05 s, short enough to end
// before the next coin of a series played 0.2 s apart.
class SoundTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    GameObject* pool = Make("Sounds");
    for (int i = 0; i < 3; ++i)
      Modules::audioSource.emplace_back(pool->AddComponent<engine::AudioSource>());
    coin_ = std::make_shared<engine::AudioClip>(engine::AudioClip{"coin", 0.05f});
  }
  // Advances game time in frames of 0.01 s.
  void Wait(float seconds) {
    // The added half rounds to the nearest frame; without it a product such as 4.9999 would be cut
    // to 4 frames instead of 5.
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i)
      engine::Engine::Get().Tick(0.01f);
  }
  Clip coin_;
};

// Each coin within the series raises the pitch by 0.04, from 0.75 up to a ceiling of 0.95, which
// the sixth coin reaches and the seventh keeps. A gap of 0.2 s continues the series; the 0.7 s
// before the last coin starts it again.
TEST_F(SoundTest, CoinSeriesRisesInPitchAndRestartsAfterAPause) {
  std::vector<float> pitches;
  // Moves the clock away from zero, where oldTime starts, so the first coin is not taken for one
  // that follows too closely.
  Wait(1.0f);
  for (int i = 0; i < 7; ++i) {
    Modules::PlayAudioClipFree(coin_, true);
    pitches.push_back(Modules::pitchCoin);
    Wait(0.2f);
  }
  const float expected[] = {0.75f, 0.79f, 0.83f, 0.87f, 0.91f, 0.95f, 0.95f};
  for (size_t i = 0; i < pitches.size(); ++i) EXPECT_NEAR(pitches[i], expected[i], 1e-5) << i;

  Wait(0.5f);
  Modules::PlayAudioClipFree(coin_, true);
  EXPECT_FLOAT_EQ(Modules::pitchCoin, 0.75f);
  EXPECT_FLOAT_EQ(Modules::audioSource[0]->pitch, 0.75f);
}

TEST_F(SoundTest, CoinSoundsTooCloseTogetherAreDropped) {
  Wait(1.0f);
  Modules::PlayAudioClipFree(coin_, true);
  Wait(0.05f);
  Modules::PlayAudioClipFree(coin_, true);
  // An accepted second coin would have raised the pitch to 0.79 and, with the first player still
  // busy, started the second one.
  EXPECT_FLOAT_EQ(Modules::pitchCoin, 0.75f);
  EXPECT_TRUE(Modules::audioSource[0]->isPlaying());
  EXPECT_FALSE(Modules::audioSource[1]->isPlaying());
}

TEST_F(SoundTest, EffectsTakeTheFirstFreePlayerAndRespectTheSoundSetting) {
  auto longClip = std::make_shared<engine::AudioClip>(engine::AudioClip{"jump", 5.0f});
  for (int i = 0; i < 4; ++i) Modules::PlayAudioClipFree(longClip, false);
  // All three busy: the fourth reuses the first player.
  for (const auto& player : Modules::audioSource) EXPECT_TRUE(player->isPlaying());
  EXPECT_FLOAT_EQ(Modules::audioSource[0]->pitch, 1.0f);

  // Outlasts the 5 s clip, so a player found busy below could only have been started by the muted
  // calls.
  Wait(6.0f);
  Modules::volumeAction = 0;
  Modules::PlayAudioClipFree(coin_, true);
  Modules::PlayAudioClipFree(longClip, false);
  for (const auto& player : Modules::audioSource) EXPECT_FALSE(player->isPlaying());
  // A muted coin must not restart the series at 0.75, although far more than the pause has passed,
  // nor move oldTime up to the present.
  EXPECT_FLOAT_EQ(Modules::pitchCoin, 0.95f);  // pitch state untouched
  EXPECT_EQ(Modules::oldTime, 0.0f);

  Modules::audioSource.clear();
  Modules::volumeAction = 1;
  Modules::PlayAudioClipFree(longClip, false);  // empty pool: nothing to play on
}

// Unlike effects, music at volume 0 is still started, only silently. The clip lasts 0.05 s, so
// playing after a full second proves the loop, and the second call reuses the player already on
// the object.
TEST_F(SoundTest, MusicLoopsOnItsOwnPlayerAtTheMusicVolume) {
  GameObject* music = Make("Music");
  Modules::volumeBackground = 0;
  Modules::PlayAudioClipLoop(coin_, music);
  auto* player = music->GetComponent<engine::AudioSource>();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->loop);
  EXPECT_EQ(player->volume, 0.0f);
  Wait(1.0f);
  EXPECT_TRUE(player->isPlaying());
  Modules::PlayAudioClipLoop(coin_, music);
  EXPECT_EQ(music->components().size(), 1u);
}

class FakeSwipe : public engine::Component, public SwipeThresholdTarget {
 public:
  // Lies outside the -10 to 10 that the cases cover, so a call that never came would show.
  int offset = 999;
  void ApplySensitivityOffset(int k) override { offset = k; }
};

TEST_F(ModulesTest, SensitivityShiftsTheSwipeThresholds) {
  // These values follow (50 - value) / 5: 60 gives -2, 0 gives 10 and 75 gives -5. A higher
  // sensitivity thus lowers the thresholds.
  const std::pair<int, int> cases[] = {{60, -2}, {50, 0}, {0, 10},  {100, -10},
                                       {55, -1}, {45, 1}, {75, -5}, {25, 5}};
  for (const auto& [value, offset] : cases)
    EXPECT_EQ(Modules::SensitivityOffset(value), offset) << value;

  Modules::UpdateValueSensitivity();  // no main screen yet: nothing to do
  auto* swipe = Make("Main")->AddComponent<FakeSwipe>();
  Modules::swipeThresholdTarget = swipe;
  Modules::valueSensitivity = 80;
  Modules::UpdateValueSensitivity();
  EXPECT_EQ(swipe->offset, -6);
}

// The button is found by its codeItem, not by its object name. Its lock is hidden by disabling the
// picture and deactivating the child objects.
TEST_F(ModulesTest, HeadStartLockFollowsTheHoverbikePermission) {
  GameObject* holder = Make("Buttons");
  GameObject* headStart = Make("ButtonA", holder);
  headStart->AddComponent<ButtonItemBuy>()->codeItem = "headStart";
  GameObject* lock = Make("IconLock", headStart);
  auto* lockPicture = lock->AddComponent<engine::Image>();
  GameObject* chain = Make("Chain", lock);
  GameObject* booster = Make("ButtonB", holder);
  booster->AddComponent<ButtonItemBuy>()->codeItem = "scoreBooster";
  GameObject* boosterLock = Make("IconLock", booster);
  Modules::containButtonBuy = holder;

  // The permission is already true, so the call returns without hiding the lock, even though an
  // allowed hoverbike would have it hidden. It takes a real change to false and back to update the
  // buttons.
  Modules::SetAllowHoverbike(true);  // unchanged: the buttons are not touched
  EXPECT_TRUE(lockPicture->enabled());

  Modules::SetAllowHoverbike(false);
  EXPECT_FALSE(Modules::allowUseHoverbike);
  EXPECT_TRUE(lockPicture->enabled());
  EXPECT_TRUE(chain->activeSelf());
  Modules::SetAllowHoverbike(true);
  EXPECT_FALSE(lockPicture->enabled());
  EXPECT_FALSE(chain->activeSelf());
  EXPECT_TRUE(boosterLock->activeSelf());
}

TEST_F(ModulesTest, RewardedAdvertGrantsHoverboardsOrKeysWithinTheirCaps) {
  Modules::itemBonusViewAds = "Skis";
  // At 9999 the grant is dropped entirely, so the total stays put.
  Modules::totalSkis = 9999;
  Modules::RewardKeysSkis();
  EXPECT_EQ(Modules::totalSkis, 9999);

  Modules::totalSkis = 10;
  Modules::RewardKeysSkis();
  // The grant is one or two boards, so both totals are accepted, and the saved text is compared
  // with whichever came out.
  EXPECT_TRUE(Modules::totalSkis == 11 || Modules::totalSkis == 12) << Modules::totalSkis;
  EXPECT_EQ(engine::prefs().GetString("SaveSkis"), std::to_string(Modules::totalSkis));

  Modules::itemBonusViewAds = "Key";
  Modules::totalKey = 4;
  Modules::RewardKeysSkis();
  EXPECT_EQ(Modules::totalKey, 5);
  EXPECT_EQ(engine::prefs().GetString("SaveKey"), "5");

  // A bonus name other than the two above grants no key.
  Modules::itemBonusViewAds = "DoubleCoins";
  Modules::RewardKeysSkis();
  EXPECT_EQ(Modules::totalKey, 5);
}

class PointsLabel : public engine::Component {};

TEST_F(ModulesTest, FloatingPointsAreACopyOfTheTemplateThatGoesAwayAndComesBack) {
  Modules::ShowPanelEffectAddPoint(5, {}, nullptr, 1.0f);  // no template yet: nothing happens

  // The template names its component by the text "Text", so the type has to be registered before
  // the template is instantiated.
  engine::ComponentRegistry::Register<engine::Text>("Text");
  auto source =
      std::make_shared<engine::Template>(engine::Template::FromJson(nlohmann::json::parse(R"({
      "name": "EffectAddPoint",
      "children": [{"name": "TextXPoint", "components": [{"type": "Text", "fields": {"text": "+0"}}]}]
    })")));
  GameObject* original = engine::Instantiate(source);
  Modules::panelEffectAddPoint = original;
  GameObject* parent = Make("Effects");

  Modules::ShowPanelEffectAddPoint(250, {1, 2, 3}, parent, 0.5f);
  ASSERT_EQ(parent->transform().childCount(), 1);
  GameObject* copy = &parent->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(Modules::GetChildObject(copy, "TextXPoint")->GetComponent<engine::Text>()->text,
            "+250");

  // The handle goes false when the effect ends even though the object lives on hidden. Whoever
  // held it therefore cannot mistake a later reuse for the effect it knew.
  engine::Weak<GameObject> handle(copy);
  // 40 frames of 0.02 s make 0.8 s, well past the 0.5 s the effect is shown.
  for (int i = 0; i < 40; ++i) engine::Engine::Get().Tick(0.02f);
  EXPECT_FALSE(handle);
  // Gone from view, kept hidden for the next points: they build nothing new.
  ASSERT_EQ(parent->transform().childCount(), 1);
  EXPECT_FALSE(copy->activeSelf());
  // Reuse has to set the position and text anew, or the copy would come back at its old place
  // reading "+250".
  Modules::ShowPanelEffectAddPoint(40, {4, 5, 6}, parent, 0.5f);
  ASSERT_EQ(parent->transform().childCount(), 1);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->transform().position(), glm::vec3(4, 5, 6));
  EXPECT_EQ(Modules::GetChildObject(copy, "TextXPoint")->GetComponent<engine::Text>()->text,
            "+40");
}

TEST_F(ModulesTest, StateDumpAndGrantsUseTheFieldNames) {
  const nlohmann::json state = modules_state::Dump();
  EXPECT_EQ(state["totalKey"], 10);
  // Compared as text because a float 0.78 widened to double would print as 0.7799999713897705.
  EXPECT_EQ(state["speedGame"].dump(), "0.78");
  EXPECT_EQ(state["statusGame"], 0);
  EXPECT_EQ(state["codeHeroUse"], "001");
  EXPECT_EQ(state["listHeroUnlock"], nlohmann::json::array({"001"}));

  std::string error;
  // A grant takes the value as text, sets the field and saves it at once. Lists are given and
  // saved as one string joined by semicolons.
  EXPECT_TRUE(modules_state::Grant("totalKey", "50", error));
  EXPECT_EQ(Modules::totalKey, 50);
  EXPECT_EQ(engine::prefs().GetString("SaveKey"), "50");
  EXPECT_TRUE(modules_state::Grant("listSkisUnlock", "001;005", error));
  EXPECT_EQ(engine::prefs().GetString("SaveSkisUnlock"), "001;005");

  // The whole text must be a usable number: "12abc", empty text and "nan" are refused. coinPlayer
  // is refused with a good number, so the field itself is closed to grants.
  const std::pair<const char*, const char*> refused[] = {
      {"totalKey", "12abc"}, {"totalKey", ""},      {"coinPlayer", "5"},
      {"noSuchField", "1"},  {"totalScore", "nan"},
  };
  for (const auto& [field, value] : refused) {
    EXPECT_FALSE(modules_state::Grant(field, value, error)) << field << "=" << value;
  }
  // A refused grant leaves the field alone: "12abc" did not store 12, and empty text did not store
  // 0.
  EXPECT_EQ(Modules::totalKey, 50);
}

}  // namespace
