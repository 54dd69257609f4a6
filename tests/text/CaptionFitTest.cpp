// Every label of the game's screens fits its box in every interface language, measured with the
// real fonts: the text wraps within the box at the size the screen gave it, never shrinking.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/ads/HouseAds.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/CharacterPage.h"
#include "game/ui/ItemBoosters.h"
#include "game/ui/MessageSetting.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/ResultPages.h"
#include "game/ui/ShopPage.h"
#include "platform/FontTable.h"
#include "platform/TextRasterizer.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Climbs to the root by recursion and joins the names on the way back, root first: a label "Title"
// under "Page" under "Canvas" gives "Canvas/Page/Title". Misfit puts this in its report line.
std::string PathOf(const GameObject& object) {
  const engine::Transform* parent = object.transform().parent();
  return parent ? PathOf(parent->gameObject()) + "/" + object.name() : object.name();
}

// Walks the scene depth first, a parent before its children, starting from the engine's root
// transforms. The lambda is held in a std::function so that it can call itself by name.
void ForEachObject(const std::function<void(GameObject&)>& visit) {
  std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& node) {
    visit(node.gameObject());
    for (const engine::Transform* child : node.children()) walk(*child);
  };
  for (const engine::Transform* root : engine::Engine::Get().rootTransforms()) walk(*root);
}

// The first match in walk order wins. The walk still goes on to the end, but a found component is
// not replaced; nullptr means that no visited object has one.
template <class C>
C* FindComponent() {
  C* found = nullptr;
  ForEachObject([&](GameObject& object) {
    if (!found) found = object.GetComponent<C>();
  });
  return found;
}

class CaptionFitTest : public TestWorld {
 protected:
  // The base set-up comes first because it resets the engine, which would undo a scene loaded
  // before it. The measuring rasterizer reads the same content folder as the game, so labels are
  // judged with the fonts that its fonts.json names.
  void SetUp() override {
    TestWorld::SetUp();
    text_ = platform::CreateTextRasterizer(
        platform::FontTable::Load(std::string(TRAMBOLT_CONTENT_DIR) + "/fonts.json"));
    ASSERT_TRUE(text_);
    auto& engine = engine::Engine::Get();
    GameContent::Load(TRAMBOLT_CONTENT_DIR);
    RegisterGameScenes();
    engine.LoadScene("Loading");
    // Runs the loading scene until it hands over to the menu, for at most 3600 frames, which is 60
    // seconds of game time at 60 frames a second. The assertion after the loop tells a time-out
    // from an arrival.
    for (int frame = 0; frame < 60 * 60 && engine.activeScene() != "MainGame"; ++frame)
      engine.Tick(1.0f / 60.0f);
    ASSERT_EQ(engine.activeScene(), "MainGame");
    Frames(60);  // the menu's banner has loaded
  }

  static void Frames(int count) {
    // A fixed step makes a count of frames a fixed stretch of game time: Frames(60) is one second,
    // however fast the machine is.
    for (int i = 0; i < count; ++i) engine::Engine::Get().Tick(1.0f / 60.0f);
  }

  // Switches the language as the settings' list does, then opens every page and dialog so
  // each writes its texts.
  void ShowEveryScreenIn(int language) {
    // Goes through the list's own ChangeLanguage instead of setting a language number, so the test
    // also covers how the screens hear of the change.
    auto* list = FindComponent<MessageListLanguage>();
    ASSERT_NE(list, nullptr);
    list->ChangeLanguage(language);
    if (PageMainGame* page = PageMainGame::Find()) {
      for (const SceneObject* box :
           {&page->mesSetting, &page->mesPauseGame, &page->getSkisBox, &page->getKeysBox,
            &Modules::bonusFirstBox, &Modules::mesNotEnoughKey})
        if (GameObject* b = box->get()) b->SetActive(true);
      page->UpdateNeedKeys(12);
      for (MissionDialog* dialog : {page->MissionsDialog(), page->ChallengeDialog()})
        if (dialog) dialog->UpdateLanguage();
      // The two boxes were switched on in the loop above, so they are active when the message
      // reaches them by name.
      engine::CallOn(*page->getSkisBox.get(), {}, "ShowMessageBox");
      engine::CallOn(*page->getKeysBox.get(), {}, "ShowMessageBox");
    }
    for (const SceneObject* holder :
         {&Modules::containAchievement, &Modules::containHighScore, &Modules::containOpenBox,
          &Modules::containShopItem, &Modules::containHeroConstruct})
      StartPage(holder->get());
    // The house adverts: a banner is up on the menu already; one of each full-screen kind
    // stays up from the first language on, following the later ones.
    if (ads::HouseAdScreen* screen = ads::HouseAdScreen::Find()) {
      // The Showing check makes this idempotent over the language loop: the first pass opens the
      // three adverts, and later passes find them up and leave them. The callback ignores its
      // result, as the test does not need it.
      for (const auto kind : {ads::HouseAdKind::Interstitial, ads::HouseAdKind::RewardedVideo,
                              ads::HouseAdKind::VideoAd})
        if (!screen->Showing(kind)) screen->Open(kind, advertOwner_, [](bool) {});
    }
    // Lets two frames pass before the caller measures, so that work the screens put off to a tick
    // can take place.
    Frames(2);
  }

  // Whether a label shows its text at its own size within its box; otherwise a line that says
  // where and by how much it misses.
  std::string Misfit(const engine::Text& label, int language) {
    // Asks the rasterizer which size the text would need in the label's box and compares that with
    // the size the label asks for. An empty result means that it fits, which also covers a label
    // without text.
    const GameObject& object = label.gameObject();
    {
      if (label.text.empty()) return {};
      const glm::vec2 box = engine::LayoutRect(object).size();
      platform::TextRasterizer::Request request;
      request.text = label.text;
      // A label may name a language of its own for its font, and a number from 0 up wins over the
      // interface language; a negative one means that it follows the interface.
      request.language = label.fontLanguage >= 0 ? label.fontLanguage : language;
      request.secondFont = label.secondFont;
      // Rounds to whole pixels, so 23.6 becomes 24, and keeps at least 1 for a tiny font size.
      request.pixelSize = std::max(1, static_cast<int>(std::lround(label.fontSize)));
      // Rounded down so that a part of a pixel does not count as room: a box 100.9 wide is
      // measured as 100.
      request.box = glm::ivec2(glm::floor(box));
      const auto fit = text_->Measure(request);
      // The measure comes back smaller than asked when wrapping alone did not help. Asked for 24
      // and given 24, the label fits; given 20, it is reported as needing 20.
      if (fit.pixelSize >= request.pixelSize) return {};
      std::ostringstream line;
      line << PathOf(object) << " [" << AllLanguages::listLangShort[language] << "] \""
           << label.text << "\" " << request.pixelSize << " px in " << box.x << "x" << box.y
           << " needs " << fit.pixelSize << " px";
      return line.str();
    }
  }

  // Labels that do not fit their boxes at their own size, one line each.
  std::vector<std::string> Overflowing(int language) {
    // Checks the texts that the labels hold at this moment, so ShowEveryScreenIn must have run for
    // the same language first.
    std::vector<std::string> misfits;
    ForEachObject([&](GameObject& object) {
      if (const auto* label = object.GetComponent<engine::Text>()) {
        if (std::string misfit = Misfit(*label, language); !misfit.empty())
          misfits.push_back(std::move(misfit));
      }
    });
    return misfits;
  }

  // The texts some labels show only at moments (a refusal, a guide step, a reward): each is
  // tried in its label.
  std::vector<std::string> OverflowingMomentaryTexts(int language) {
    using Texts = AllLanguages::Texts;
    // Pairs of a label and the texts to try in it. They are collected first and measured at the
    // end, so the walks below do not change the scene. A null label is dropped by `add`, which
    // lets a screen lack one.
    std::vector<std::pair<engine::Text*, std::vector<std::string>>> cases;
    auto add = [&](engine::Text* label, std::vector<std::string> texts) {
      if (label) cases.emplace_back(label, std::move(texts));
    };
    // Picks one language's wording out of a table that is indexed by language number.
    auto in = [language](const Texts& texts) { return texts[static_cast<std::size_t>(language)]; };
    if (PageShopItems* shop = PageShopItems::Find()) {
      // The first item's label stands for those of the whole list.
      const auto* stock = shop->listSingleItems.front().get()->GetComponent<BuyItemController>();
      add(stock->textTotal.get(), {in(AllLanguages::shopNotEnough), in(AllLanguages::shopMaxNumber),
                                   in(AllLanguages::shopTotal) + " 9999"});
    }
    // One walk gathers the labels of four kinds of component. An object may carry several of them,
    // so the checks are separate and not alternatives.
    ForEachObject([&](GameObject& object) {
      if (const auto* upgrade = object.GetComponent<UpgradesController>())
        add(upgrade->textNote.get(),
            {in(AllLanguages::shopNotEnough), in(AllLanguages::shopMaxLevel)});
      if (const auto* reward = object.GetComponent<CooldownBox>())
        add(reward->textStatus.get(),
            {in(AllLanguages::menuClickView), in(AllLanguages::menuPleaseWait)});
      if (const auto* hero = object.GetComponent<PageConstructHero>())
        add(hero->textValueHero.get(),
            {in(AllLanguages::heroNotEnough), in(AllLanguages::heroSelected),
             in(AllLanguages::heroUnlocked)});
      if (const auto* box = object.GetComponent<PageOpenMysteryBox>()) {
        add(box->textStatus.get(),
            {in(AllLanguages::otherTapOpen), in(AllLanguages::otherTapContinue)});
        std::vector<std::string> names, notes;
        // The name and the note of a bonus share one index, so both tables must run in the same
        // order and have the same length. The name gets "1000 " in front, to measure it together
        // with a long amount.
        for (std::size_t kind = 0; kind < AllLanguages::otherNameItemBonus.size(); ++kind) {
          names.push_back("1000 " + in(AllLanguages::otherNameItemBonus[kind]));
          notes.push_back(in(AllLanguages::otherInfoItemBonus[kind]));
        }
        add(box->textTitleItem.get(), names);
        add(box->textNoteItem.get(), notes);
      }
    });
    if (PageMainGame* page = PageMainGame::Find()) {
      for (MissionDialog* dialog : {page->MissionsDialog(), page->ChallengeDialog()})
        if (dialog)
          add(dialog->textApplyCancel.get(),
              {in(AllLanguages::menuApply), in(AllLanguages::menuCancel)});
    }
    if (GameObject* guide = Modules::panelGameGuide.get()) {
      if (engine::Transform* text = guide->transform().Find("TextGuide"))
        add(text->gameObject().GetComponent<engine::Text>(),
            {in(AllLanguages::playSwipeLeft), in(AllLanguages::playSwipeRight),
             in(AllLanguages::playSwipeUp), in(AllLanguages::playSwipeDown),
             in(AllLanguages::playUseHoverboard), in(AllLanguages::playUseHoverbike),
             in(AllLanguages::playBeginMove)});
    }
    std::vector<std::string> misfits;
    for (auto& [label, texts] : cases) {
      // Each trial text overwrites the label, so the text on screen is kept here and put back
      // after the last trial. Without that, a later check would measure a trial text instead of
      // the screen's own.
      const std::string shown = label->text;
      for (const std::string& text : texts) {
        label->text = text;
        if (std::string misfit = Misfit(*label, language); !misfit.empty())
          misfits.push_back(std::move(misfit));
      }
      label->text = shown;
    }
    return misfits;
  }

  std::unique_ptr<platform::TextRasterizer> text_;
  // A token handed to the adverts as their owner. Its number is not read here; what counts is that
  // the fixture holds a reference for as long as the test runs.
  std::shared_ptr<int> advertOwner_ = std::make_shared<int>();
};

// The braces evaluate from left to right, so the texts on screen are measured before the momentary
// ones are tried in their labels. Misfits of all languages are collected before the verdict, so
// one run reports them together.
TEST_F(CaptionFitTest, EveryLabelFitsItsBoxInEveryLanguage) {
  std::vector<std::string> misfits;
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    ShowEveryScreenIn(language);
    for (const auto& found : {Overflowing(language), OverflowingMomentaryTexts(language)})
      misfits.insert(misfits.end(), found.begin(), found.end());
  }
  // ShowEveryScreenIn passes over a missing advert screen in silence. These two checks make sure
  // that the adverts really were among the labels measured.
  ASSERT_NE(ads::HouseAdScreen::Find(), nullptr);
  EXPECT_TRUE(ads::HouseAdScreen::Find()->bannerShown());
  std::string report;
  for (const std::string& line : misfits) report += line + "\n";
  EXPECT_TRUE(misfits.empty()) << misfits.size() << " labels overflow:\n" << report;
}

// Captions laid out once, when the scene is built, follow a language change at once: on the
// page that is up, on pages opened later and on the advert banner.
TEST_F(CaptionFitTest, ALanguageChangeRewritesThePagesCaptionsAtOnce) {
  // Positions in the language tables, also the numbers that ChangeLanguage takes.
  constexpr int kRU = 1, kSA = 6;
  // A wrong path yields a readable text with that path in it, so the comparison fails with a
  // useful message instead of following a null pointer.
  auto caption = [](const SceneObject& holder, const std::string& path) -> std::string {
    engine::Transform* node = holder.get()->transform().Find(path);
    const auto* label = node ? node->gameObject().GetComponent<engine::Text>() : nullptr;
    return label ? label->text : "(no label " + path + ")";
  };
  StartPage(Modules::containAchievement.get());
  Frames(1);
  EXPECT_EQ(caption(Modules::containAchievement, "Title"), AllLanguages::menuTopRun[0]);

  auto* list = FindComponent<MessageListLanguage>();
  ASSERT_NE(list, nullptr);
  // The achievement page is up already and is not started again, so its new captions can come from
  // nothing but the language change.
  list->ChangeLanguage(kRU);
  Frames(1);
  EXPECT_EQ(caption(Modules::containAchievement, "Title"), AllLanguages::menuTopRun[kRU]);
  EXPECT_EQ(caption(Modules::containAchievement, "ButtonPlay/Text"), AllLanguages::menuPlay[kRU]);

  // Here the order is the other way round: the language changes first and the two pages are opened
  // afterwards.
  list->ChangeLanguage(kSA);
  StartPage(Modules::containOpenBox.get());
  StartPage(Modules::containShopItem.get());
  Frames(1);
  EXPECT_EQ(caption(Modules::containOpenBox, "Title"), AllLanguages::shopChestBox[kSA]);
  EXPECT_EQ(caption(Modules::containShopItem, "Best/Caption"), AllLanguages::playHighScore[kSA]);

  engine::Transform* banner =
      ads::HouseAdScreen::Find()->bannerLayer()->transform().Find("HouseBanner/Promo");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->gameObject().GetComponent<engine::Text>()->text, AllLanguages::adsBanner[kSA]);
}

}  // namespace
