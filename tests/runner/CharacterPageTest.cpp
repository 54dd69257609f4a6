/*
 * Exercises the model portrait renderer and the hero selection page without a real screen. The
 * portrait test compares how many pixel rows a board fills in two poses. The page tests build a
 * tiny shop with a free hero "001" and a hero "002" priced at 10000, press the page's buttons by
 * direct calls and read the outcome from the caption label and from the static Modules state.
 * Since heroes, coins and unlocks live in Modules, a test sets its coin balance before it presses
 * the buy button.
 */
#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/MeshRenderer.h"
#include "engine/PreferenceStore.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/runner/HeroCharacter.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/CharacterPage.h"
#include "game/ui/ModelPortrait.h"
#include "support/TestWorld.h"

namespace {

// Rows of the picture with anything drawn in them.
int DrawnRows(const engine::Texture& picture) {
  int rows = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // A pixel takes four bytes and the fourth, alpha, tells whether it was drawn. In a picture
      // 100 wide, x = 5 in row 2 is read at (2 * 100 + 5) * 4 + 3 = 823. The break makes a row
      // count once, however many pixels it has.
      if (picture.pixels[static_cast<size_t>((y * picture.width + x) * 4 + 3)] > 0) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

class ModelPortraitTest : public TestWorld {};

TEST_F(ModelPortraitTest, AFlatBoardTiltedTowardsTheViewerShowsItsDeck) {
  engine::GameObject* board = engine::Engine::Get().CreateObject("Board");
  auto* deck =
      engine::Engine::Get().CreateObject("Deck", board)->AddComponent<engine::MeshRenderer>();
  deck->size = {1.2f, 0.14f, 1.8f};
  const glm::quat side = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The right-hand rotation applies first, so the board is turned sideways and then tilted. Its
  // height grows from 0.14 to about 0.14 * cos 40 + 1.2 * sin 40 = 0.88, roughly six times, which
  // leaves a wide margin over the factor 3 expected below.
  const glm::quat tilted = glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0)) * side;
  const Picture edge = ModelPortrait(*board, side, {100, 70});
  const Picture top = ModelPortrait(*board, tilted, {100, 70});
  EXPECT_GT(DrawnRows(*top), 3 * DrawnRows(*edge));
  // Nothing to draw: a clear picture, not a crash.
  deck->setEnabled(false);
  EXPECT_EQ(DrawnRows(*ModelPortrait(*board, side, {100, 70})), 0);
}

class CharacterPageTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    auto& engine = engine::Engine::Get();
    engine::GameObject* models = engine.CreateObject("Models");
    models->SetActive(false);
    for (auto [code, cost] : {std::pair{"001", 0.0f}, std::pair{"002", 10000.0f}}) {
      auto* hero = engine.CreateObject(code, models)->AddComponent<HeroCharacter>();
      hero->idHero = code;
      hero->costHero = cost;
      // The list refers to the hero's game object, so the models have to exist before the page
      // starts.
      Modules::listHeroUse.emplace_back(&hero->gameObject());
    }
    engine::GameObject* holder = engine.CreateObject("ContainHeroConstruct");
    Modules::containHeroConstruct = holder;
    page_ = engine.CreateObject("MainCamera", holder)->AddComponent<PageConstructHero>();
    auto label = [&](const char* name) {
      return engine.CreateObject(name, holder)->AddComponent<engine::Text>();
    };
    page_->textValueHero = label("Value");
    page_->textCoin = label("Coins");
    // Comes last because the page already fills the caption here: the first test expects the
    // current hero's text before any click.
    page_->CallStart();
  }

  std::string Caption() const { return page_->textValueHero->text; }
  void Seconds(float seconds) {
    // Adding 0.5 rounds to the nearest tick count. 1.1 s gives 55 ticks, where plain truncation
    // could lose one to float error.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
      engine::Engine::Get().Tick(0.02f);
  }

  PageConstructHero* page_ = nullptr;
};

TEST_F(CharacterPageTest, CaptionsSayPriceOwnedOrCurrent) {
  EXPECT_EQ(Caption(), AllLanguages::heroSelected.Now());
  page_->ButtonHeroClick("002");
  EXPECT_EQ(Caption(), "10000");
  Modules::listHeroUnlock.push_back("002");
  // The unlock list was changed behind the page's back, so the hero is clicked again to refresh
  // the caption.
  page_->ButtonHeroClick("002");
  EXPECT_EQ(Caption(), AllLanguages::heroUnlocked.Now());
  // An owned one is made current without charge.
  Modules::totalCoin = 7;
  page_->ButtonCoinHeroClick();
  EXPECT_EQ(Modules::codeHeroUse, "002");
  EXPECT_EQ(Modules::totalCoin, 7);
  EXPECT_EQ(Caption(), AllLanguages::heroSelected.Now());
}

TEST_F(CharacterPageTest, PlayLeavesWithTheButtonClickAndNotTheTapToPlayCheer) {
  auto clip = [](const char* name) {
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, 1.0f});
  };
  Modules::audioButton = clip("button");
  Modules::audioTapPlay = clip("tapPlay");
  auto* player = engine::Engine::Get().CreateObject("Sound")->AddComponent<engine::AudioSource>();
  Modules::audioSource = {player};
  Modules::containMainGame = engine::Engine::Get().CreateObject("ContainMainGame");
  ASSERT_TRUE(page_->CallOperation("ButtonPlayClick"));
  // The two clips are separate objects, so this comparison tells which of them the source was
  // given last.
  EXPECT_EQ(player->clip, Modules::audioButton);
  EXPECT_FALSE(Modules::containHeroConstruct->activeSelf());
  EXPECT_TRUE(Modules::autoTapPlay);
  // The flag is static and was raised by the button, so it is put back by hand.
  Modules::autoTapPlay = false;
}

TEST_F(CharacterPageTest, ExactlyThePriceBuysAndBothAreStored) {
  // The boundary case: a balance equal to the price must be enough and leave 10000 - 10000 = 0.
  Modules::totalCoin = 10000;
  page_->ButtonHeroClick("002");
  page_->ButtonCoinHeroClick();
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(page_->textCoin->text, "0");
  EXPECT_EQ(Caption(), AllLanguages::heroSelected.Now());
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_EQ(Modules::codeHeroUse, "002");
  EXPECT_NE(std::find(Modules::listHeroUnlock.begin(), Modules::listHeroUnlock.end(), "002"),
            Modules::listHeroUnlock.end());
  // Stored at once; the scenario tests read them back after a restart.
  for (const char* key : {"SaveCoin", "SaveBodyHero", "SaveHeroUnlock"})
    EXPECT_TRUE(engine::prefs().HasKey(key)) << key;
}

TEST_F(CharacterPageTest, ShortOfCoinsTheRefusalHoldsForASecondAndChargesNothing) {
  // One coin below the price, the largest balance that must still be refused.
  Modules::totalCoin = 9999;
  page_->ButtonHeroClick("002");
  const glm::vec4 plain = page_->textValueHero->color;
  page_->ButtonCoinHeroClick();
  EXPECT_EQ(Caption(), AllLanguages::heroNotEnough.Now());
  EXPECT_EQ(page_->textValueHero->color, page_->colorError);
  // With enough coins now, a click that got through would buy the hero and drop the total to 0. An
  // unchanged total therefore proves that the click was ignored, not refused again.
  Modules::totalCoin = 10000;
  page_->ButtonCoinHeroClick();  // ignored while the refusal shows
  EXPECT_EQ(Modules::totalCoin, 10000);
  // 55 ticks, just past the one second hold, after which both text and colour must be back.
  Seconds(1.1f);
  EXPECT_EQ(Caption(), "10000");
  EXPECT_EQ(page_->textValueHero->color, plain);
  EXPECT_EQ(Modules::codeHeroUse, "001");
}

}  // namespace
