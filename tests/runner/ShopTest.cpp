/*
 * Plays the shop page as a player would. SetUp builds the page, starts it and ticks the engine
 * once. The tests then change coins, counts, levels or the language in Modules, click or reload,
 * and compare Modules with the texts and shapes on the page. The helpers reach components by their
 * path in the page's tree, so renaming a node in the page breaks them. Game time moves on through
 * explicit ticks, which is how the tests see a note give way or a row finish opening.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/ShopPage.h"
#include "support/TestWorld.h"

namespace {

class ShopTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    page_ = BuildShopPage();
    StartPage(Modules::containShopItem.get());
    Seconds(0.02f);  // the entries start
  }

  template <class C>
  C* At(const std::string& path) {
    // A path with no node gives null, so a test can assert on the result before using it.
    engine::Transform* node = Modules::containShopItem.get()->transform().Find(path);
    return node ? node->gameObject().GetComponent<C>() : nullptr;
  }
  ButtonBuyItem* Item(const std::string& name) {
    return At<ButtonBuyItem>("PanelBuyItem/Item" + name + "/Buy" + name);
  }
  ButtonUpgradesItem* Upgrade(const std::string& name) {
    return At<ButtonUpgradesItem>(kList + "Upgrade" + name + "/AllElements/Buy" + name);
  }
  ButtonDownItem* Opener(const std::string& name) {
    return At<ButtonDownItem>(kList + "Upgrade" + name + "/AllElements/ButDown");
  }
  engine::UIRect* Row(const std::string& name) {
    return At<engine::UIRect>(kList + "Upgrade" + name);
  }

  void Seconds(float seconds) {
    // Adding 0.5 rounds to the nearest whole tick, because the float division may land just under
    // one: 0.3 s gives 15 ticks and 1.1 s gives 55.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
      engine::Engine::Get().Tick(0.02f);
  }

  // The page's texts may carry line breaks that the language strings lack, so breaks become spaces
  // before the two are compared.
  static std::string Unwrapped(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }

  const std::string kList = "PanelUpgrades/ListUpgrades/";
  PageShopItems* page_ = nullptr;
};

TEST_F(ShopTest, UpgradePricesDoubleFromFiveHundredUpToTheCap) {
  // The price is 500 times 2 to the level: level 4 gives 500 * 16 = 8000. It stops growing at
  // level 9, so level 10 shows 256000 again, and -1 halves it to 250.
  const struct {
    int level;
    const char* price;
  } cases[] = {{0, "500"},    {1, "1000"},    {4, "8000"}, {8, "128000"},
               {9, "256000"}, {10, "256000"}, {-1, "250"}};
  auto* controller = At<UpgradesController>(kList + "UpgradeJetpack");
  ASSERT_NE(controller, nullptr);
  for (const auto& c : cases) {
    Modules::levelUpgradeRocket = c.level;
    // The level was written straight into Modules, so the row has to reload before its label and
    // bar show it.
    controller->LoadDataNow();
    EXPECT_EQ(controller->textCost->text, c.price) << c.level;
    // The bar shows tenths of the top level: level 4 fills 0.4, and -1 is held at 0.
    EXPECT_FLOAT_EQ(controller->progressBox->fillAmount, std::clamp(c.level / 10.0f, 0.0f, 1.0f));
  }
}

TEST_F(ShopTest, TheLastLevelTakesTheCoinsThenEveryTapRefusesForASecond) {
  Modules::levelUpgradeSkis = 9;
  Modules::totalCoin = 256000;
  // This row sells levels of levelUpgradeSkis. Reloading at level 9 puts 256000 on the label,
  // exactly the coins held.
  At<UpgradesController>(kList + "UpgradeHoverboardU")->LoadDataNow();
  ButtonUpgradesItem* buy = Upgrade("HoverboardU");
  buy->ButtonClick();
  EXPECT_EQ(Modules::levelUpgradeSkis, 10);
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(buy->textCost->text, "256000");
  EXPECT_EQ(page_->textCoin->text, "0");

  buy->ButtonClick();  // short of coins at the top level: the coins are what it says
  EXPECT_EQ(buy->textNote->text, AllLanguages::shopNotEnough.Now());
  // The refusal note stands in place of the level bar until its second is over.
  EXPECT_FALSE(buy->progressBox->activeSelf());
  // With coins to spare, the top level becomes the reason for refusing, and neither coins nor
  // level may move.
  Modules::totalCoin = 300000;
  buy->ButtonClick();
  EXPECT_EQ(buy->textNote->text, AllLanguages::shopMaxLevel.Now());
  EXPECT_EQ(Modules::totalCoin, 300000);
  EXPECT_EQ(Modules::levelUpgradeSkis, 10);
  Seconds(1.1f);
  EXPECT_TRUE(buy->progressBox->activeSelf());
  EXPECT_FALSE(buy->textNote->gameObject().activeSelf());
}

TEST_F(ShopTest, ItemsAreChargedTheLabelsNumberUpToTheirCaps) {
  Modules::totalCoin = 750;
  Modules::totalHeadStart = 9;
  ButtonBuyItem* buy = Item("HeadStart");
  // The charge is read from the label, so the test can set its own price. The purchase takes the
  // coins to 0 and the count from 9 to its cap of 10.
  buy->textCost->text = "750";  // exactly what there is
  buy->ButtonClick();
  EXPECT_EQ(Modules::totalHeadStart, 10);
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(buy->textNote->text, AllLanguages::shopTotal.Now() + " 10");

  Modules::totalCoin = 5000;
  buy->ButtonClick();
  EXPECT_EQ(buy->textNote->text, AllLanguages::shopMaxNumber.Now());
  EXPECT_EQ(buy->textNote->color, buy->colorNotCoin);
  // Once the second has passed, the note goes back to the total and to its own colour.
  Seconds(1.1f);
  EXPECT_EQ(buy->textNote->text, AllLanguages::shopTotal.Now() + " 10");
  EXPECT_EQ(buy->textNote->color, buy->originColorNote);

  // A label that is not a plain number sells nothing rather than giving it away.
  Modules::totalSkis = 5;
  // The second label has letters O for zeros and the third is beyond a 32-bit int. The 5000 coins
  // would cover a real 500, so an unchanged count means the label itself was refused.
  for (const char* label : {"", "5OO", "99999999999"}) {
    Item("Hoverboard")->textCost->text = label;
    Item("Hoverboard")->ButtonClick();
    EXPECT_EQ(Modules::totalSkis, 5) << label;
    // The balance is still the 5000 set before the tap at the cap, so this also shows that the
    // refusal there cost nothing.
    EXPECT_EQ(Modules::totalCoin, 5000) << label;
  }
}

TEST_F(ShopTest, AMysteryBoxOpensItsPageAtOnceAndLeavesTheCountAlone) {
  Modules::totalCoin = 1500;
  Modules::totalMysteryBox = 0;
  // Only the shop page is built here, so a bare object stands for the box page. It starts inactive
  // so that the click has something to switch on.
  engine::GameObject* boxes = engine::Engine::Get().CreateObject("ContainOpenBox");
  boxes->SetActive(false);
  Modules::containOpenBox = boxes;
  Item("MysteryBox")->ButtonClick();
  // The label is left as built, and its price takes all 1500 coins.
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::totalMysteryBox, 0);
  EXPECT_EQ(Modules::nextPageOpenBox, "ShopItems");
  EXPECT_TRUE(boxes->activeSelf());
  EXPECT_FALSE(Modules::containShopItem.get()->activeSelf());
}

TEST_F(ShopTest, OpeningARowClosesTheOtherAndRestacksTheList) {
  ButtonDownItem* first = Opener("Jetpack");
  ButtonDownItem* second = Opener("SuperSneaker");
  // Magnet lies below both rows that get opened, so its y shows how far the list has been pushed
  // down.
  const float below = Row("Magnet")->anchoredPosition.y;
  first->ButtonClick();
  first->ButtonClick();  // ignored: the row is still opening
  Seconds(0.3f);
  EXPECT_TRUE(first->statusOpen);
  EXPECT_FLOAT_EQ(Row("Jetpack")->sizeDelta.y, first->maxHeightItem);
  EXPECT_FLOAT_EQ(Row("Magnet")->anchoredPosition.y,
                  below - (first->maxHeightItem - first->minHeightItem));
  EXPECT_TRUE(first->detailItem->activeSelf());

  second->ButtonClick();
  Seconds(0.3f);
  EXPECT_FALSE(first->statusOpen);
  EXPECT_TRUE(second->statusOpen);
  EXPECT_FLOAT_EQ(Row("Jetpack")->sizeDelta.y, first->minHeightItem);
  EXPECT_FALSE(first->detailItem->activeSelf());
  // Measured from the same starting y, only the second row's growth remains. If the first row had
  // not given its height back, Magnet would sit lower.
  EXPECT_FLOAT_EQ(Row("Magnet")->anchoredPosition.y,
                  below - (second->maxHeightItem - second->minHeightItem));
}

TEST_F(ShopTest, ReopeningInAnotherLanguageRewritesEveryText) {
  Modules::indexLanguage = 1;
  Modules::totalSkis = 3;
  // The language is changed while the page is open, so the page is left and started again to write
  // its texts anew.
  page_->ButtonGoHomeClick();
  StartPage(Modules::containShopItem.get());
  EXPECT_EQ(Unwrapped(page_->textJetpackNote->text),
            AllLanguages::shopDetailUpgrades[1] + " " + AllLanguages::shopJetpack[1]);
  EXPECT_EQ(Unwrapped(page_->textChestBox->text), AllLanguages::shopChestBox[1]);
  EXPECT_EQ(Item("Hoverboard")->textNote->text, AllLanguages::shopTotal[1] + " 3");
  EXPECT_EQ(page_->textBuy.front()->text, AllLanguages::shopButtonBuy[1]);
}

}  // namespace

// In Arabic the page reads right to left: pictures on the right, texts set from the right, the
// level bars filling from the right; back in English it is laid out as built.
TEST_F(ShopTest, InArabicThePageIsLaidOutRightToLeftAndBackInEnglish) {
  constexpr int kArabic = 6;
  const std::string row = "PanelBuyItem/ItemHoverboard/";
  // The middle of the page tells the two layouts apart: the icon's left edge is below it in
  // English and above it in Arabic.
  const float middle = 0.5f * engine::LayoutRect(*Modules::containShopItem.get()).size().x;
  auto iconX = [&] {
    return engine::LayoutRect(At<engine::Image>(row + "Icon")->gameObject()).min.x;
  };
  const float builtIconX = iconX();
  // The icon has to begin on the left, or finding it on the right later would prove nothing.
  ASSERT_LT(builtIconX, middle);

  Modules::indexLanguage = kArabic;
  page_->ChangeAllLanguage();
  EXPECT_GT(iconX(), middle);
  EXPECT_EQ(At<engine::Text>(row + "Note")->alignment, engine::Text::Align::Right);
  EXPECT_TRUE(
      At<engine::Image>(kList + "UpgradeJetpack/AllElements/ProgressBox/Fill")->fillFromRight);
  page_->ChangeAllLanguage();  // already right to left: nothing turns again
  EXPECT_GT(iconX(), middle);

  Modules::indexLanguage = 0;
  page_->ChangeAllLanguage();
  // Turning back must restore the exact position, with no drift from the two Arabic calls.
  EXPECT_FLOAT_EQ(iconX(), builtIconX);
  EXPECT_EQ(At<engine::Text>(row + "Note")->alignment, engine::Text::Align::Left);
  EXPECT_FALSE(
      At<engine::Image>(kList + "UpgradeJetpack/AllElements/ProgressBox/Fill")->fillFromRight);
}
