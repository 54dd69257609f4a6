/*
 * Builds the settings dialog and its language list in code and handles their presses. Buttons and
 * the slider reach the handlers through operation names registered in Awake. A setting's handler
 * changes a value in Modules, which holds the state shared with the rest of the game, and saves
 * it; the button handlers also rewrite the label beside it. Showing the dialog refills its labels
 * from Modules. A language press goes from ButtonLanguage to ChangeLanguage, which stores the
 * index, has the open screens rewrite their texts and closes the list.
 */
#include "game/ui/MessageSetting.h"

#include <cmath>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "game/core/GameSettings.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Boxes.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RightToLeft.h"
#include "game/ui/RunMessages.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

// Shows a slider's value: the filled part of its track and the knob at the end of it.
class SliderLook : public engine::Component {
 public:
  engine::Weak<engine::Image> fill;
  engine::Weak<engine::UIRect> knob;
  // The value is polled here rather than pushed, so the look follows a drag and a value set from
  // code alike. Both anchors of the knob get the same point, which keeps its size fixed while it
  // moves: 0.25 puts it a quarter of the way along the track.
  void Update() override {
    const auto* slider = gameObject().GetComponent<engine::Slider>();
    if (!slider) return;
    const float v = slider->normalizedValue();
    if (engine::Image* bar = fill.get()) bar->fillAmount = v;
    if (engine::UIRect* rect = knob.get()) rect->anchorMin = rect->anchorMax = {v, 0.5f};
  }
};

void ButtonSound() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

// A label in the chosen language's ordinary font. The renderer picks the face set from the
// chosen language, so only the body/title choice can be passed on.
void SetLabel(const engine::Weak<engine::Text>& label, int language, const std::string& text) {
  // A label that was not built or is already gone is skipped, so callers can refill a dialog
  // without checking its fields one by one.
  engine::Text* l = label.get();
  if (!l) return;
  l->secondFont = AllLanguages::FontA(language).second;
  l->text = text;
}

// Only 1 reads as on. The switches below agree with this: they turn 1 into 0 and whatever else was
// saved into 1.
const std::string& OnOff(int value) {
  return value == 1 ? AllLanguages::menuOn.Now() : AllLanguages::menuOff.Now();
}

// The number says how far the effects are reduced, so it runs against the caption: 0 is high, 1 is
// medium and 2 is low.
const std::string& EffectLevel(int value) {
  if (value == 2) return AllLanguages::menuLow.Now();
  if (value == 1) return AllLanguages::menuMedium.Now();
  return AllLanguages::menuHigh.Now();  // also for a saved value outside the levels
}

const std::string& Competitor(int value) {
  return value == 1 ? AllLanguages::menuCountry.Now() : AllLanguages::menuFriend.Now();
}

// Gives an index that can be used on the language tables. A stored index outside them, such as -1
// or kLanguageCount itself, falls back to language 0, while Modules::indexLanguage is left as it
// was.
int CurrentLanguage() {
  const int lang = Modules::indexLanguage;
  return lang >= 0 && lang < AllLanguages::kLanguageCount ? lang : 0;
}

// The activity check covers the parents too, so a box that is hidden, or stands under something
// hidden, does not react to the key.
bool BackPressed(const engine::Component& box) {
  return box.gameObject().activeInHierarchy() && engine::input().GetKeyDown(engine::Key::Back);
}

}  // namespace

void MessageSetting::Awake() {
  // An address already set on the component wins; the applied game settings fill in a missing one.
  if (privacyPolicyAddress.empty()) privacyPolicyAddress = GameSettings::Applied().privacyPolicy;
  // These names must match the operation strings that BuildSettingsBox gives to the buttons and
  // the slider. Rename one on both sides, or the press no longer finds its handler.
  DefineOperation("StartShowMessage", [this] { StartShowMessage(); });
  DefineOperation("ButtonLanguageClick", [this] { ButtonLanguageClick(); });
  DefineOperation("ButtonVolumeBGClick", [this] { ButtonVolumeBGClick(); });
  DefineOperation("ButtonVolumeATClick", [this] { ButtonVolumeATClick(); });
  DefineOperation("ButtonReducedEffects", [this] { ButtonReducedEffects(); });
  DefineOperation("SliderSensitivity", [this] { SliderSensitivity(); });
  DefineOperation("ButtonCountryEnemy", [this] { ButtonCountryEnemy(); });
  DefineOperation("ButtonCurvedWorld", [this] { ButtonCurvedWorld(); });
  DefineOperation("ButtonCloseMessage", [this] { ButtonCloseMessage(); });
  DefineOperation("ButtonPrivacyPolicy", [this] { ButtonPrivacyPolicy(); });
  DefineOperation("ButtonQuitGame", [this] { ButtonQuitGame(); });
}

// Refilling at each showing picks up settings and a language that changed while the dialog was
// hidden.
void MessageSetting::OnEnable() {
  StartShowMessage();
}

void MessageSetting::Update() {
  if (BackPressed(*this)) ButtonCloseMessage();
}

// Fills the whole dialog from Modules. ChangeLanguage calls it as well, to rewrite a dialog that
// is already open, so it has to work repeatedly on the same labels.
void MessageSetting::StartShowMessage() {
  const int lang = CurrentLanguage();
  // Done on each refill, since the language may have changed since the last one.
  ui::FollowReadingDirection(&gameObject());
  if (engine::Image* flag = iconFlag.get()) flag->sprite = AllLanguages::IconLang(lang);
  SetLabel(textTitle, lang, AllLanguages::menuSetting.Now());
  SetLabel(textLanguage, lang, AllLanguages::menuLanguage.Now());
  SetLabel(textBGMusic, lang, AllLanguages::menuBGMusic.Now());
  SetLabel(textAGMusic, lang, AllLanguages::menuActionSound.Now());
  SetLabel(textLevelEffect, lang, AllLanguages::menuLevelEffect.Now());
  SetLabel(textSkyEffect, lang, AllLanguages::menuSkyEffect.Now());
  SetLabel(textSensitivity, lang, AllLanguages::menuSensitivity.Now());
  SetLabel(textCompetitor, lang, AllLanguages::menuCompititor.Now());
  SetLabel(textCurvedWorld, lang, AllLanguages::menuCurvedWorld.Now());
  SetLabel(textButtonPrivacyPolicy, lang, AllLanguages::menuPrivacyPolicy.Now());
  SetLabel(textButtonQuitGame, lang, AllLanguages::menuQuitGame.Now());

  // Indexed with the checked lang, not with Modules::indexLanguage, which may lie outside the
  // table.
  SetLabel(valueLanguage, lang, AllLanguages::listLangShort[static_cast<size_t>(lang)]);
  SetLabel(valueVolumeBG, lang, OnOff(Modules::volumeBackground));
  SetLabel(valueVolumeAT, lang, OnOff(Modules::volumeAction));
  SetLabel(valueReducedEffect, lang, EffectLevel(Modules::reducedEffect));
  SetLabel(valueSkyEffect, lang, OnOff(Modules::skyEffect));
  SetLabel(valueCountryEnemy, lang, Competitor(Modules::countryEnemy));
  SetLabel(valueCurvedWorld, lang, OnOff(Modules::curvedWorld));
  if (engine::Slider* slider = sliderSensitivity.get()) {
    // Should SetValue call the slider's operation, SliderSensitivity returns at once while
    // filling_ is set. Without the flag, merely showing the stored value could round it and save
    // it again.
    filling_ = true;
    slider->SetValue(static_cast<float>(Modules::valueSensitivity) / 100.0f);
    filling_ = false;
  }
}

void MessageSetting::ButtonLanguageClick() {
  ButtonSound();
  GameObject* list = listLanguages.get();
  if (!list) return;
  // The box is opened first and its rows are then rebuilt, so the list matches the languages
  // supported at this moment.
  boxes::Open(list);
  if (auto* languages = list->GetComponent<MessageListLanguage>()) languages->StartShowMessage();
}

void MessageSetting::ButtonVolumeBGClick() {
  Modules::volumeBackground = Modules::volumeBackground == 1 ? 0 : 1;
  SetLabel(valueVolumeBG, CurrentLanguage(), OnOff(Modules::volumeBackground));
  // The music keeps playing on the main screen's camera, at the new volume.
  if (PageMainGame* page = PageMainGame::Find())
    Modules::PlayAudioClipLoop(Modules::audioBackgrond, &page->gameObject());
  // Saved whether or not a main page was found to restart the music on.
  Modules::SaveSettingValue();
  ButtonSound();
}

void MessageSetting::ButtonVolumeATClick() {
  // The switch comes before the click sound, so the sound is requested under the new setting.
  Modules::volumeAction = Modules::volumeAction == 1 ? 0 : 1;
  SetLabel(valueVolumeAT, CurrentLanguage(), OnOff(Modules::volumeAction));
  Modules::SaveSettingValue();
  ButtonSound();
}

void MessageSetting::ButtonReducedEffects() {
  const int now = Modules::reducedEffect;
  // Steps 2, 1, 0 and back to 2, which the label shows as low, medium, high and low again. A saved
  // value outside the levels is shown as high and, like 0, goes on to 2.
  Modules::reducedEffect = now == 2 ? 1 : now == 1 ? 0 : 2;
  SetLabel(valueReducedEffect, CurrentLanguage(), EffectLevel(Modules::reducedEffect));
  Modules::SaveSettingValue();
  ButtonSound();
}

// Turns the slider's fraction into the whole percentage kept in Modules, the reverse of the
// division by 100 in StartShowMessage. With ties going to the even number, 0.125 gives 12.5 and is
// stored as 12, while 0.375 gives 37.5 and is stored as 38.
void MessageSetting::SliderSensitivity() {
  if (filling_) return;
  engine::Slider* slider = sliderSensitivity.get();
  if (!slider) return;
  // nearbyint rounds halves to the even integer under the default rounding mode.
  Modules::valueSensitivity = static_cast<int>(std::nearbyint(slider->value * 100.0f));
  // Takes no argument, so the new percentage has to be in Modules before this call.
  Modules::UpdateValueSensitivity();
  Modules::SaveSettingValue();
}

void MessageSetting::ButtonCountryEnemy() {
  Modules::countryEnemy = Modules::countryEnemy == 0 ? 1 : 0;
  SetLabel(valueCountryEnemy, CurrentLanguage(), Competitor(Modules::countryEnemy));
  Modules::SaveSettingValue();
  ButtonSound();
}

void MessageSetting::ButtonCurvedWorld() {
  Modules::curvedWorld = Modules::curvedWorld == 1 ? 0 : 1;
  const bool on = Modules::curvedWorld == 1;
  SetLabel(valueCurvedWorld, CurrentLanguage(), OnOff(Modules::curvedWorld));
  // The bend object and the renderer's flag are switched together. The object is optional; the
  // flag follows the setting even without it.
  if (GameObject* bend = curvedWorld.get()) bend->SetActive(on);
  engine::Engine::Get().render.curvedWorld = on;
  Modules::SaveSettingValue();
  ButtonSound();
}

void MessageSetting::ButtonCloseMessage() {
  ButtonSound();
  boxes::Close(&gameObject());
}

void MessageSetting::ButtonPrivacyPolicy() {
  ButtonSound();
  engine::device().OpenAddress(privacyPolicyAddress);
}

void MessageSetting::ButtonQuitGame() {
  ButtonSound();
  engine::Engine::Get().app.Quit();
}

namespace {

// One list entry: a flag ("Avatar") and the language's name ("Name"), pressed as a whole.
GameObject* MakeLanguageEntry(GameObject* parent, const char* name) {
  auto& engine = engine::Engine::Get();
  GameObject* entry = engine.CreateObject(name, parent);
  auto* rect = entry->AddComponent<engine::UIRect>();
  // Hung by its top edge from the top of the list, so a row's offset is simply its distance
  // downwards as a negative number.
  rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
  rect->pivot = {0.5f, 1.0f};
  rect->sizeDelta = {300.0f, 52.0f};
  entry->AddComponent<engine::Image>()->color = {0.22f, 0.25f, 0.34f, 1.0f};
  auto* press = entry->AddComponent<engine::Button>();
  // No target is named here: the operation is the one ButtonLanguage, added next to this same
  // object, defines in its Awake.
  press->operation = "ClickButton";
  entry->AddComponent<ButtonLanguage>();
  // StartShowMessage looks up this child and the next by name to put in the flag and the text, so
  // the names must stay the same in both places.
  GameObject* avatar = engine.CreateObject("Avatar", entry);
  auto* avatarRect = avatar->AddComponent<engine::UIRect>();
  avatarRect->anchorMin = avatarRect->anchorMax = {0.15f, 0.5f};
  avatarRect->sizeDelta = {60.0f, 40.0f};
  avatar->AddComponent<engine::Image>();
  GameObject* label = engine.CreateObject("Name", entry);
  auto* labelRect = label->AddComponent<engine::UIRect>();
  labelRect->anchorMin = labelRect->anchorMax = {0.6f, 0.5f};
  labelRect->sizeDelta = {200.0f, 44.0f};
  label->AddComponent<engine::Text>()->fontSize = 28.0f;
  return entry;
}

}  // namespace

void MessageListLanguage::Awake() {
  DefineOperation("StartShowMessage", [this] { StartShowMessage(); });
  DefineOperation("CloseListLanguage", [this] { CloseListLanguage(); });
}

void MessageListLanguage::Update() {
  if (BackPressed(*this)) CloseListLanguage();
}

// Rebuilds the rows from the language tables. The entry called "Item" is kept and becomes the row
// of language 0; other rows from an earlier opening are dropped and made anew, so opening the list
// twice does not double them.
void MessageListLanguage::StartShowMessage() {
  SetLabel(textTitle, CurrentLanguage(), AllLanguages::menuLanguage.Now());
  GameObject* content = contentList.get();
  if (!content) return;
  GameObject* item = nullptr;
  for (engine::Transform* child : content->transform().children()) {
    GameObject& entry = child->gameObject();
    if (entry.name() == "Item") {
      item = &entry;
    } else {
      entry.SetActive(false);  // gone from view now, destroyed at the end of the frame
      engine::Destroy(&entry);
    }
  }
  // A content object without its first entry still works, because one is made on the spot.
  if (!item) item = MakeLanguageEntry(content, "Item");
  // Counts the rows placed, apart from the language index, so an unsupported language leaves no
  // gap. If 0 and 2 are supported and 1 is not, language 2 stands at -56, not -112. The entries
  // are 52 high, which leaves 4 between them.
  int row = 0;
  for (int i = 0; i < AllLanguages::kLanguageCount; ++i) {
    if (!AllLanguages::listSupport[static_cast<size_t>(i)]) continue;
    GameObject* entry = i == 0 ? item : MakeLanguageEntry(content, "Language");
    if (auto* rect = entry->GetComponent<engine::UIRect>())
      rect->anchoredPosition = {0.0f, -56.0f * static_cast<float>(row)};
    ++row;
    // The icon table may be shorter than the language count; a language past its end keeps its row
    // and gets no flag from it.
    if (static_cast<size_t>(i) < AllLanguages::listIconLang.size()) {
      if (engine::Transform* avatar = entry->transform().Find("Avatar")) {
        if (auto* flag = avatar->gameObject().GetComponent<engine::Image>())
          flag->sprite = AllLanguages::listIconLang[static_cast<size_t>(i)];
      }
    }
    if (engine::Transform* name = entry->transform().Find("Name")) {
      // Each language's name in that language's own face, so every script shows.
      if (auto* label = name->gameObject().GetComponent<engine::Text>()) {
        const AllLanguages::LanguageFont font = AllLanguages::FontA(i);
        label->fontLanguage = font.language;
        label->secondFont = font.second;
        label->text = AllLanguages::listLanguage[static_cast<size_t>(i)];
      }
    }
    if (auto* button = entry->GetComponent<ButtonLanguage>()) {
      // The language index, not the row number, because the two drift apart after a skipped
      // language.
      button->indexLang = i;
      button->listLanguageBox = &gameObject();
    }
  }
}

// An index outside the tables becomes 0 with a warning, so a bad press still ends in a usable
// language and a closed list.
void MessageListLanguage::ChangeLanguage(int indexLang) {
  if (indexLang < 0 || indexLang >= AllLanguages::kLanguageCount) {
    engine::Log::Warning("Language list: no language ", indexLang, ", keeping English");
    indexLang = 0;
  }
  // Stored before the refreshes below, since they take the language from Modules and would
  // otherwise write the old one again.
  Modules::indexLanguage = indexLang;
  Modules::SaveSettingValue();
  // The dialog under the list is already showing and gets no new OnEnable from this change, so it
  // is refilled by hand. A box that is not set is passed over, here and for the pause box.
  if (GameObject* box = settingBox.get()) {
    if (auto* setting = box->GetComponent<MessageSetting>()) setting->StartShowMessage();
  }
  if (GameObject* box = pauseBox.get()) {
    if (auto* pause = box->GetComponent<MessagePauseGame>()) pause->UpdateLanguages();
  }
  if (PageMainGame* page = PageMainGame::Find()) page->ChangeAllLanguage();
  CloseListLanguage();
}

void MessageListLanguage::CloseListLanguage() {
  boxes::Close(&gameObject());
  ButtonSound();
}

void ButtonLanguage::Awake() {
  DefineOperation("ClickButton", [this] { ClickButton(); });
}

// Passes the row's language on to the list that made it; if that box is gone the press does
// nothing.
void ButtonLanguage::ClickButton() {
  GameObject* box = listLanguageBox.get();
  if (!box) return;
  if (auto* list = box->GetComponent<MessageListLanguage>()) list->ChangeLanguage(indexLang);
}

namespace {

using ui::At;
using ui::Fill;
using ui::kButton;
using ui::kDark;
using ui::kGrey;
using ui::kPanel;

// The colour of a value that is shown and not set here.
constexpr glm::vec4 kStatus{0.7f, 0.75f, 0.85f, 1.0f};

// A button calling `operation` on `target`; returns its caption label.
engine::Text* MakeButton(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                         GameObject* target, const char* operation, glm::vec4 color = kButton) {
  return ui::CaptionButton(parent, name, anchor, size, target, operation, color, ui::kBodySize,
                           {8.0f, 4.0f})
      .caption;
}

// A hidden box: a dimmed screen with a panel in the middle.
GameObject* Box(GameObject* canvas, const char* name, glm::vec2 size, GameObject** panel) {
  GameObject* box = Fill(canvas, name);
  box->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.45f};
  *panel = At(box, "Panel", {0.5f, 0.5f}, size);
  (*panel)->AddComponent<engine::Image>()->color = kPanel;
  // Hidden before the caller adds its component, so the fields can be filled in before the box is
  // first shown. The panel is handed back through the pointer, which must not be null.
  box->SetActive(false);
  return box;
}

}  // namespace

// Returns the dialog, still hidden. The language list is a second box under the same canvas,
// reached through the dialog's listLanguages field.
GameObject* BuildSettingsBox(GameObject* canvas) {
  // Shorter than the screen, with the rows laid from the top: every row takes two lines of
  // caption in the languages that need them, at one size for the whole dialog.
  constexpr float kRowPitch = 76.0f, kFirstRow = 96.0f;
  GameObject* panel = nullptr;
  GameObject* box = Box(canvas, "MesSetting", {500, 830}, &panel);
  auto* setting = box->AddComponent<MessageSetting>();
  engine::Text* title =
      ui::Label(panel, "Title", {0.5f, 1.0f}, {380, 60}, "", ui::kTitleSize, kButton);
  title->gameObject().GetComponent<engine::UIRect>()->anchoredPosition = {0, -42};
  setting->textTitle = title;
  engine::Text* close =
      MakeButton(panel, "ButtonClose", {1.0f, 1.0f}, {56, 56}, box, "ButtonCloseMessage", kGrey);
  close->text = "X";
  // MakeButton returns the caption, so the button to be moved is the caption's parent.
  close->transform().parent()->gameObject().GetComponent<engine::UIRect>()->anchoredPosition = {
      -40, -42};

  // One row per setting: caption on the left, its value (a button) on the right.
  struct Row {
    const char* name;
    // Pointers to members tell the loop below which field of MessageSetting receives each label.
    // StartShowMessage writes through those fields, so a new row also needs its two SetLabel calls
    // there.
    engine::Weak<engine::Text> MessageSetting::*caption;
    engine::Weak<engine::Text> MessageSetting::*value;
    const char* operation;  // null: shown only
  };
  const Row rows[] = {
      {"Language", &MessageSetting::textLanguage, &MessageSetting::valueLanguage,
       "ButtonLanguageClick"},
      {"BGMusic", &MessageSetting::textBGMusic, &MessageSetting::valueVolumeBG,
       "ButtonVolumeBGClick"},
      {"ActionSound", &MessageSetting::textAGMusic, &MessageSetting::valueVolumeAT,
       "ButtonVolumeATClick"},
      {"LevelEffect", &MessageSetting::textLevelEffect, &MessageSetting::valueReducedEffect,
       "ButtonReducedEffects"},
      {"SkyEffect", &MessageSetting::textSkyEffect, &MessageSetting::valueSkyEffect, nullptr},
      {"Competitor", &MessageSetting::textCompetitor, &MessageSetting::valueCountryEnemy,
       "ButtonCountryEnemy"},
      {"CurvedWorld", &MessageSetting::textCurvedWorld, &MessageSetting::valueCurvedWorld,
       "ButtonCurvedWorld"},
  };
  // Distance from the panel's top to the next row. It is shared by reference with the lambda, so
  // the order of the calls to it is the order on screen: the seven table rows stand at 96, 172 and
  // so on to 552, and the sensitivity row at 628.
  float y = kFirstRow;
  auto line = [&](const char* name) {
    GameObject* row = ui::Widget(panel, name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -y}, {470, 76});
    y += kRowPitch;
    return row;
  };
  for (const Row& row : rows) {
    GameObject* object = line(row.name);
    setting->*row.caption =
        ui::Label(object, "Caption", {0.29f, 0.5f}, {264, 76}, "", ui::kBodySize);
    if (row.operation) {
      setting->*row.value =
          MakeButton(object, "Value", {0.8f, 0.5f}, {170, 56}, box, row.operation);
    } else {
      // Shown only: plain text, with nothing about it that reads as a switch.
      setting->*row.value =
          ui::Label(object, "Value", {0.8f, 0.5f}, {170, 56}, "", ui::kBodySize, kStatus);
    }
  }
  // The flag sits beside the language code.
  if (engine::Transform* language = panel->transform().Find("Language/Value")) {
    // The path looked up is the row's name followed by the "Value" button inside it. Renaming
    // either would leave the dialog without a flag.
    auto* flag =
        At(&language->gameObject(), "Flag", {0.15f, 0.5f}, {40, 28})->AddComponent<engine::Image>();
    setting->iconFlag = flag;
  }

  GameObject* sensitivity = line("Sensitivity");
  setting->textSensitivity =
      ui::Label(sensitivity, "Caption", {0.29f, 0.5f}, {264, 76}, "", ui::kBodySize);
  GameObject* track = At(sensitivity, "Slider", {0.8f, 0.5f}, {170, 24});
  track->AddComponent<engine::Image>()->color = kGrey;
  // Can be added before the slider itself, because it looks for one on its own object at each
  // update.
  auto* look = track->AddComponent<SliderLook>();
  auto* fill = At(track, "Fill", {0.5f, 0.5f}, {170, 24})->AddComponent<engine::Image>();
  fill->color = kButton;
  // Lets fillAmount, which SliderLook sets, shorten the bar along its length.
  fill->fillMethod = engine::Image::Fill::Horizontal;
  look->fill = fill;
  GameObject* knob = At(track, "Knob", {0.5f, 0.5f}, {20, 40});
  knob->AddComponent<engine::Image>()->color = {1.0f, 1.0f, 1.0f, 1.0f};
  look->knob = knob->GetComponent<engine::UIRect>();
  auto* slider = track->AddComponent<engine::Slider>();
  slider->operation = "SliderSensitivity";
  // The handler is defined on the dialog, not on the track that carries the slider.
  slider->target = box;
  setting->sliderSensitivity = slider;

  // The two buttons under the rows, one above the other.
  y += 4.0f;
  setting->textButtonPrivacyPolicy =
      MakeButton(line("PrivacyPolicy"), "ButtonPrivacyPolicy", {0.5f, 0.5f}, {400, 62}, box,
                 "ButtonPrivacyPolicy", kGrey);
  // Draws the last button closer than a full row. The first stands at 708, after which y is 784;
  // taking off 8 puts this one at 776. They are then 68 apart and 62 high, with 6 between them,
  // and stay within the panel's 830.
  y -= 8.0f;
  setting->textButtonQuitGame = MakeButton(line("QuitGame"), "ButtonQuitGame", {0.5f, 0.5f},
                                           {400, 62}, box, "ButtonQuitGame", kGrey);

  // The language list, drawn over the dialog.
  GameObject* listPanel = nullptr;
  GameObject* listBox = Box(canvas, "MesListLanguage", {380, 760}, &listPanel);
  auto* list = listBox->AddComponent<MessageListLanguage>();
  // Gives ChangeLanguage the dialog it has to rewrite.
  list->settingBox = box;
  list->textTitle = ui::Label(listPanel, "Title", {0.5f, 0.95f}, {340, 56}, "", 36.0f, kButton);
  MakeButton(listPanel, "ButtonClose", {0.9f, 0.95f}, {52, 52}, listBox, "CloseListLanguage", kGrey)
      ->text = "X";
  GameObject* content = At(listPanel, "ContentList", {0.5f, 0.88f}, {320, 640});
  // The rows are measured down from this top edge. At 56 a row, the height of 640 has room for
  // eleven.
  content->GetComponent<engine::UIRect>()->pivot = {0.5f, 1.0f};
  // The entry that StartShowMessage finds by this name and reuses for language 0.
  MakeLanguageEntry(content, "Item");
  list->contentList = content;
  setting->listLanguages = listBox;
  return box;
}
