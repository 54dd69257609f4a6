#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UI.h"

// The settings dialog: language, music and sounds, effects, swipe sensitivity, the online
// competitor source and the curved world. Every change is saved at once.
class MessageSetting : public engine::Component {
 public:
  engine::Weak<engine::Text> valueLanguage;
  engine::Weak<engine::Text> valueVolumeBG;
  engine::Weak<engine::Text> valueVolumeAT;
  engine::Weak<engine::Text> valueReducedEffect;
  engine::Weak<engine::Text> valueSkyEffect;
  engine::Weak<engine::Text> valueCountryEnemy;
  engine::Weak<engine::Text> valueCurvedWorld;
  engine::Weak<engine::Image> iconFlag;
  engine::Weak<engine::Slider> sliderSensitivity;
  engine::Weak<engine::GameObject> listLanguages;
  engine::Weak<engine::GameObject> curvedWorld;  // carries the curved-world rendering

  engine::Weak<engine::Text> textTitle;
  engine::Weak<engine::Text> textLanguage;
  engine::Weak<engine::Text> textBGMusic;
  engine::Weak<engine::Text> textAGMusic;
  engine::Weak<engine::Text> textLevelEffect;
  engine::Weak<engine::Text> textSkyEffect;
  engine::Weak<engine::Text> textSensitivity;
  engine::Weak<engine::Text> textCompetitor;
  engine::Weak<engine::Text> textCurvedWorld;
  engine::Weak<engine::Text> textButtonPrivacyPolicy;
  engine::Weak<engine::Text> textButtonQuitGame;

  std::string privacyPolicyAddress;  // content/settings.json "privacyPolicy" unless set

  void Awake() override;
  void OnEnable() override;  // the main screen only opens the box, so it fills itself
  void Update() override;

  void StartShowMessage();
  void ButtonLanguageClick();
  void ButtonVolumeBGClick();
  void ButtonVolumeATClick();
  void ButtonReducedEffects();
  void SliderSensitivity();
  void ButtonCountryEnemy();
  void ButtonCurvedWorld();
  void ButtonCloseMessage();
  void ButtonPrivacyPolicy();
  void ButtonQuitGame();

 private:
  bool filling_ = false;  // setting the slider while filling is not a change by the player
};

// The pop-up list of interface languages, each name in its own language.
class MessageListLanguage : public engine::Component {
 public:
  engine::Weak<engine::GameObject> settingBox;
  engine::Weak<engine::GameObject> pauseBox;
  engine::Weak<engine::GameObject> contentList;  // holds the template entry "Item"
  engine::Weak<engine::Text> textTitle;

  void Awake() override;
  void Update() override;

  void StartShowMessage();
  void ChangeLanguage(int indexLang);
  void CloseListLanguage();
};

// One entry of the language list.
class ButtonLanguage : public engine::Component {
 public:
  int indexLang = 0;
  engine::Weak<engine::GameObject> listLanguageBox;

  void Awake() override;
  void ClickButton();
};

// Lays the settings dialog and its language list out on the canvas; returns the dialog, hidden.
engine::GameObject* BuildSettingsBox(engine::GameObject* canvas);
