/*
 * Checks three timed screen effects by advancing the engine clock: an idle animation triggered at
 * random intervals, a panel that removes itself, and the bonus banner that hides after its
 * showing. The first two are put together while inactive, so that switching them on starts them
 * with everything in place. Animations are checked through the trigger set on the animator, and
 * removal through a weak handle.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/BonusPanels.h"
#include "game/ui/ScreenEffects.h"
#include "support/TestWorld.h"

namespace {

class ScreenEffectsTest : public TestWorld {
 protected:
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
      engine::Engine::Get().Tick(0.02f);
  }
};

TEST_F(ScreenEffectsTest, RandomIdleFiresOnlyWhileTheMainScreenIsShown) {
  auto& engine = engine::Engine::Get();
  engine::GameObject* main = engine.CreateObject("ContainMainGame");
  Modules::containMainGame = main;
  engine::GameObject* figure = engine.CreateObject("Figure", main);
  // The waiting range must be set before the figure becomes active, because the first wait is
  // drawn then.
  figure->SetActive(false);
  auto* animator = figure->AddComponent<engine::Animator>();
  figure->AddComponent<CallAniRandom>()->timeRandom = {0.2f, 0.4f};
  figure->SetActive(true);
  // Scheduled at creation: nothing before the shortest wait, a trigger by the longest.
  Seconds(0.1f);
  EXPECT_FALSE(animator->IsTriggerSet("TriPlay"));
  // 0.5 s have now passed in all, beyond the longest wait of 0.4 s.
  Seconds(0.4f);
  EXPECT_TRUE(animator->IsTriggerSet("TriPlay"));

  // With the main screen hidden it keeps rescheduling but never fires.
  animator->ResetTrigger("TriPlay");
  main->SetActive(false);
  // Covers at least two full waits, so a firing was due and was held back by the hidden screen.
  Seconds(1.0f);
  EXPECT_FALSE(animator->IsTriggerSet("TriPlay"));
  main->SetActive(true);
  Seconds(0.5f);
  EXPECT_TRUE(animator->IsTriggerSet("TriPlay"));
}

TEST_F(ScreenEffectsTest, EffectPanelOpensAndRemovesItselfOnTime) {
  auto& engine = engine::Engine::Get();
  engine::GameObject* panel = engine.CreateObject("Panel");
  panel->SetActive(false);
  auto* animator = panel->AddComponent<engine::Animator>();
  panel->AddComponent<RunEffectPanel>();
  panel->SetActive(true);
  // The trigger is set by the activation itself, before any tick.
  EXPECT_TRUE(animator->IsTriggerSet("TriOpen"));
  engine::Weak<engine::GameObject> weak(panel);
  Seconds(1.0f);
  EXPECT_TRUE(weak);
  // Brackets the removal between 1.0 and 1.2 s after opening.
  Seconds(0.2f);
  EXPECT_FALSE(weak);
}

TEST_F(ScreenEffectsTest, BonusRoadBannerSpeaksTheLanguageOfItsShowingAndHidesAgain) {
  engine::GameObject* canvas = engine::Engine::Get().CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  BuildBonusPanels(canvas);
  engine::GameObject* banner = Modules::panelTextEffectBonus.get();
  ASSERT_NE(banner, nullptr);
  // Reads the label by the child's name at the time of the call, so it sees the text filled in for
  // this showing.
  auto text = [&](const char* name) {
    return banner->transform().Find(name)->gameObject().GetComponent<engine::Text>()->text;
  };
  Modules::indexLanguage = 1;  // chosen after the screen was built
  Modules::ShowMessageBonusRoad(2);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(text("TextRoad"), AllLanguages::playRoad[1]);
  EXPECT_EQ(text("TextBonus"), AllLanguages::playBonus[1]);
  Seconds(2.1f);
  EXPECT_FALSE(banner->activeSelf());
}

}  // namespace
