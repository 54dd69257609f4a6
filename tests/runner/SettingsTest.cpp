/*
 * Works the settings dialog as a player would, by named button operations, the slider, the back
 * key and the language list, and checks the labels together with the Modules fields behind them.
 * Changes that must last are confirmed by clearing those fields and loading them from the store
 * again. The dialog also acts on things outside itself: the main page's swipe thresholds and
 * tap-to-play label, the curved-world object and the render settings. The fixture wires these up,
 * and text arrays are indexed by the current language, 0 unless a test chooses another.
 */
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Boxes.h"
#include "game/ui/MessageSetting.h"
#include "game/ui/PageMainGame.h"
#include "support/TestWorld.h"

namespace {

// The settings dialog on a canvas, opened from a main screen with its tap-to-play label.
class SettingsTest : public TestWorld {
 protected:
  // Saved values are loaded before the page and the dialog are built, so both start from the same
  // settings. The links to the label, the dialog and the curved-world object are made by hand
  // here.
  void SetUp() override {
    TestWorld::SetUp();
    Modules::LoadDataSave();
    auto& engine = engine::Engine::Get();
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    page_ = engine.CreateObject("Main Camera")->AddComponent<PageMainGame>();
    tapToPlay_ = engine.CreateObject("TapToPlay", canvas)->AddComponent<engine::Text>();
    page_->textTapToPlay = tapToPlay_;
    bend_ = engine.CreateObject("CurvedWorld");
    box_ = BuildSettingsBox(canvas);
    page_->mesSetting = box_;
    setting_ = box_->GetComponent<MessageSetting>();
    setting_->curvedWorld = bend_;
  }
  using GameObject = engine::GameObject;

  void Open() { boxes::Open(box_); }
  void Frame() { engine::Engine::Get().Tick(1.0f / 60.0f); }
  // What a restart of the game would read back from the store; the page stays wired.
  void ReloadSaved() {
    Modules::ResetFields();
    Modules::LoadDataSave();
    // The store holds no link to the page, so it is set again by hand; the slider needs it to
    // reach the thresholds after a reload.
    Modules::swipeThresholdTarget = page_;
  }

  PageMainGame* page_ = nullptr;
  engine::Text* tapToPlay_ = nullptr;
  GameObject* bend_ = nullptr;
  GameObject* box_ = nullptr;
  MessageSetting* setting_ = nullptr;
};

TEST_F(SettingsTest, OpeningFillsTheDialogAndBackCloses) {
  Modules::reducedEffect = 7;  // a saved value outside the levels
  Modules::valueSensitivity = 35;
  Modules::skyEffect = 1;
  Open();
  EXPECT_EQ(setting_->textTitle->text, AllLanguages::menuSetting[0]);
  EXPECT_EQ(setting_->textButtonQuitGame->text, AllLanguages::menuQuitGame[0]);
  EXPECT_EQ(setting_->valueLanguage->text, "EN");
  // The out-of-range 7 is displayed like level 0, high.
  EXPECT_EQ(setting_->valueReducedEffect->text, AllLanguages::menuHigh[0]);
  EXPECT_EQ(setting_->valueSkyEffect->text, AllLanguages::menuOn[0]);
  EXPECT_EQ(setting_->valueCountryEnemy->text, AllLanguages::menuCountry[0]);
  EXPECT_FLOAT_EQ(setting_->sliderSensitivity->value, 0.35f);
  EXPECT_EQ(Modules::valueSensitivity, 35);  // filling the slider is no change by the player

  Frame();
  // The press is picked up by the frame that follows it.
  engine::input().Press(engine::Key::Back);
  Frame();
  EXPECT_FALSE(box_->activeSelf());
}

TEST_F(SettingsTest, EachSwitchChangesItsFieldAndIsSaved) {
  // Stored before the dialog opens, so the reduced-effects rows start from an invalid level that
  // came through the store.
  Modules::reducedEffect = 7;
  Modules::SaveSettingValue();
  ReloadSaved();
  Open();
  // One press and its result. The member pointer names the dialog's label for the switch, so a
  // single loop can check quite different settings.
  struct Case {
    const char* operation;
    int* field;
    engine::Weak<engine::Text> MessageSetting::*label;
    int value;  // after the press
    const AllLanguages::Texts* shown;
  };
  // The order matters, since each row presses once from the state the previous row left. Reduced
  // effects step downwards and wrap: the invalid 7 acts like 0 and goes to 2, then 1, 0 and 2
  // again. The on-off switches alternate.
  const Case cases[] = {
      {"ButtonVolumeBGClick", &Modules::volumeBackground, &MessageSetting::valueVolumeBG, 0,
       &AllLanguages::menuOff},
      {"ButtonVolumeBGClick", &Modules::volumeBackground, &MessageSetting::valueVolumeBG, 1,
       &AllLanguages::menuOn},
      {"ButtonVolumeATClick", &Modules::volumeAction, &MessageSetting::valueVolumeAT, 0,
       &AllLanguages::menuOff},
      {"ButtonReducedEffects", &Modules::reducedEffect, &MessageSetting::valueReducedEffect, 2,
       &AllLanguages::menuLow},
      {"ButtonReducedEffects", &Modules::reducedEffect, &MessageSetting::valueReducedEffect, 1,
       &AllLanguages::menuMedium},
      {"ButtonReducedEffects", &Modules::reducedEffect, &MessageSetting::valueReducedEffect, 0,
       &AllLanguages::menuHigh},
      {"ButtonReducedEffects", &Modules::reducedEffect, &MessageSetting::valueReducedEffect, 2,
       &AllLanguages::menuLow},
      {"ButtonCountryEnemy", &Modules::countryEnemy, &MessageSetting::valueCountryEnemy, 0,
       &AllLanguages::menuFriend},
      {"ButtonCountryEnemy", &Modules::countryEnemy, &MessageSetting::valueCountryEnemy, 1,
       &AllLanguages::menuCountry},
      {"ButtonCurvedWorld", &Modules::curvedWorld, &MessageSetting::valueCurvedWorld, 0,
       &AllLanguages::menuOff},
      {"ButtonCurvedWorld", &Modules::curvedWorld, &MessageSetting::valueCurvedWorld, 1,
       &AllLanguages::menuOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.operation << " -> " << c.value);
    ASSERT_TRUE(setting_->CallOperation(c.operation));
    EXPECT_EQ(*c.field, c.value);
    EXPECT_EQ((setting_->*c.label)->text, (*c.shown)[0]);
    // This switch must also take effect at once on the scene object and on the renderer, not just
    // in the saved field.
    if (c.field == &Modules::curvedWorld) {
      EXPECT_EQ(bend_->activeSelf(), c.value == 1);
      EXPECT_EQ(engine::Engine::Get().render.curvedWorld, c.value == 1);
    }
    // The next row continues from the value just read back, so a switch that was not stored would
    // upset the rows after it too.
    ReloadSaved();
    EXPECT_EQ(*c.field, c.value);
  }
}

TEST_F(SettingsTest, SensitivitySliderMovesTheSwipeThresholdsAndIsSaved) {
  Open();
  struct Case {
    float position;
    int sensitivity;
    float threshold;  // from the configured 50
  };
  // Higher sensitivity means a shorter swipe: 100 gives 40 and 0 gives 60. Position 0.625 is 62.5,
  // kept as 62; the straight line gives 47.6 there, and the threshold comes out as the whole
  // number 48. Going from 40 to 60 and back to 50 shows that each result is worked out from the
  // configured 50 and not from the previous threshold.
  for (const Case& c : {Case{1.0f, 100, 40.0f}, Case{0.0f, 0, 60.0f}, Case{0.625f, 62, 48.0f},
                        Case{0.5f, 50, 50.0f}}) {
    SCOPED_TRACE(c.position);
    setting_->sliderSensitivity->SetValue(c.position);
    EXPECT_EQ(Modules::valueSensitivity, c.sensitivity);
    EXPECT_FLOAT_EQ(page_->minSwipeDistX, c.threshold);
    EXPECT_FLOAT_EQ(page_->minSwipeDistY, c.threshold);
    ReloadSaved();
    EXPECT_EQ(Modules::valueSensitivity, c.sensitivity);
  }
}

TEST_F(SettingsTest, ChoosingALanguageRefillsOpenScreensAndIsSaved) {
  Open();
  ASSERT_TRUE(setting_->CallOperation("ButtonLanguageClick"));
  GameObject* list = setting_->listLanguages.get();
  ASSERT_TRUE(list->activeSelf());
  // Each supported language has an entry showing its own name.
  ButtonLanguage* choice = nullptr;
  GameObject* content = list->GetComponent<MessageListLanguage>()->contentList.get();
  for (engine::Transform* child : content->transform().children()) {
    auto* entry = child->gameObject().GetComponent<ButtonLanguage>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(AllLanguages::listSupport[static_cast<size_t>(entry->indexLang)]);
    EXPECT_EQ(child->Find("Name")->gameObject().GetComponent<engine::Text>()->text,
              AllLanguages::listLanguage[static_cast<size_t>(entry->indexLang)]);
    // Takes the first entry that is not the current language, so that the choice changes
    // something.
    if (entry->indexLang != 0 && !choice) choice = entry;
  }
  ASSERT_NE(choice, nullptr);
  const int language = choice->indexLang;

  // Choosing it twice: the second, already selected, still refills everything.
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    // A marker text, so the check shows that the label was written during this press and did not
    // simply keep the right words from the one before.
    tapToPlay_->text = "stale";
    // Choosing a language closes the list, so it has to be opened again for the second press.
    boxes::Open(list);
    choice->ClickButton();
    EXPECT_EQ(Modules::indexLanguage, language);
    EXPECT_EQ(tapToPlay_->text, AllLanguages::menuTapToPlay[static_cast<size_t>(language)]);
    EXPECT_EQ(setting_->textTitle->text, AllLanguages::menuSetting[static_cast<size_t>(language)]);
    EXPECT_EQ(setting_->valueLanguage->text,
              AllLanguages::listLangShort[static_cast<size_t>(language)]);
    EXPECT_FALSE(list->activeSelf());
  }
  ReloadSaved();
  EXPECT_EQ(Modules::indexLanguage, language);
}

}  // namespace

TEST_F(SettingsTest, SkyEffectsIsShownAsTextThatNoTapChanges) {
  Modules::skyEffect = 0;
  Open();
  engine::Transform* value = box_->transform().Find("Panel/SkyEffect/Value");
  ASSERT_NE(value, nullptr);
  // With neither a button nor an image on it, the value is plain text and offers nothing to press.
  EXPECT_EQ(value->gameObject().GetComponent<engine::Button>(), nullptr);
  EXPECT_EQ(value->gameObject().GetComponent<engine::Image>(), nullptr);  // no button face
  EXPECT_EQ(setting_->valueSkyEffect->text, AllLanguages::menuOff[0]);
  // False means that nothing on this object accepted the operation, so the setting stays at 0.
  EXPECT_FALSE(engine::CallOn(value->gameObject(), {}, "ButtonClick"));
  EXPECT_EQ(Modules::skyEffect, 0);
}

TEST_F(SettingsTest, PrivacyPolicyOpensTheSetAddressInTheBrowser) {
  std::string opened;
  // Replaces the platform's way of opening an address, so the test records the request and starts
  // no browser. Returning true reports it as opened.
  engine::device().SetAddressOpener([&opened](const std::string& address) {
    opened = address;
    return true;
  });
  Open();
  // Without this an empty address would match the empty start value of opened, and the comparison
  // would pass even if nothing had been opened.
  ASSERT_FALSE(setting_->privacyPolicyAddress.empty());
  ASSERT_TRUE(engine::CallOn(*box_, {}, "ButtonPrivacyPolicy"));
  EXPECT_EQ(opened, setting_->privacyPolicyAddress);
  EXPECT_EQ(engine::device().lastOpenedAddress(), setting_->privacyPolicyAddress);
}
