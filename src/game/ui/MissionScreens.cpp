/*
 * Builds the missions and challenge interface in one pass: the two menu tiles, the two dialogs,
 * then the two in-run panels. Both dialogs start from DialogBox, which makes the common frame,
 * fills in the controller's references and hands back an empty content area for that kind's own
 * display; the mirroring is added last. Dialogs and in-run panels start hidden. The page receives
 * the tile captions and the dialogs, while Modules receives the in-run panels.
 */
#include "game/ui/MissionScreens.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/progression/ChallengeController.h"
#include "game/progression/MissionsController.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

using ui::At;
using ui::Bind;
using ui::Fill;
using ui::kApply;
using ui::kBoxPanel;
using ui::kButton;
using ui::kCard;
using ui::kNote;
using ui::kWhite;
using ui::Label;
using ui::Panel;

constexpr glm::vec4 kCancel{0.8f, 0.25f, 0.25f, 1.0f};
constexpr glm::vec4 kWordBand{0.2f, 0.45f, 0.95f, 0.35f};
constexpr glm::vec4 kChallengeBack{0.35f, 0.62f, 0.95f, 0.95f};
// Sets both the width of one letter and, times five, the width of the challenge panel, so the two
// change together.
constexpr float kLetterWidth = 30.0f;

// A menu tile: the icon over its caption.
engine::Text* MenuButton(GameObject* menu, const char* name, glm::vec2 anchor, const Picture& icon,
                         GameObject* camera, const char* operation) {
  // The click goes to the camera object, which must offer the named operation. The caption starts
  // empty and is returned so that the page can fill it.
  GameObject* tile = At(menu, name, anchor, {166, 104});
  Panel(tile, ui::kPanel);
  Bind(tile, camera, operation);
  Panel(At(tile, "Icon", {0.5f, 0.64f}, {58, 58}), kWhite, icon);
  return Label(tile, "Text", {0.5f, 0.18f}, {160, 32}, "", 19.0f);
}

// The dialog every kind shares: dimmed screen, panel, title, info, the record's place, the
// no-content text, the note, the Apply/Cancel button and the corner cross.
GameObject* DialogBox(GameObject* canvas, const char* name, MissionDialog& dialog,
                      GameObject* controller, GameObject** content) {
  GameObject* box = Fill(canvas, name);
  Panel(box, {0.0f, 0.0f, 0.0f, 0.55f});
  GameObject* panel = At(box, "Panel", {0.5f, 0.5f}, {480, 620});
  Panel(panel, kBoxPanel);
  // From here on the dialog's references are filled piece by piece, so a part added to the dialog
  // class needs its line here as well.
  dialog.messageBox = box;
  dialog.textTitle =
      Label(panel, "TextTitle", {0.5f, 0.915f}, {360, 60}, "", ui::kTitleSize, kButton);
  dialog.textInfo = Label(panel, "TextInfo", {0.5f, 0.766f}, {450, 110}, "", ui::kBodySize);
  *content = At(panel, "Content", {0.5f, 0.508f}, {440, 170});
  // The content area goes both to the dialog and, through the out parameter, to the caller, which
  // puts the cards or the word into it.
  dialog.parentContent = *content;
  dialog.textNoContent =
      Label(panel, "TextNoContent", {0.5f, 0.508f}, {420, 140}, "", 28.0f, {1, 1, 1, 0.85f});
  dialog.textNote = Label(panel, "TextNote", {0.5f, 0.277f}, {450, 96}, "", 20.0f, kNote);
  GameObject* button = At(panel, "ButtonApplyCancel", {0.5f, 0.089f}, {260, 70});
  dialog.imageButApplyCancel = Panel(button, kApply);
  // Both dialogs use the same operation names, and only the controller object passed here tells
  // them apart.
  Bind(button, controller, "ButtonApplyCancelClick");
  GameObject* caption = Fill(button, "Text");
  // The negative size insets the caption: 252 by 66 inside the 260 by 70 button.
  caption->GetComponent<engine::UIRect>()->sizeDelta = {-8.0f, -4.0f};
  auto* text = caption->AddComponent<engine::Text>();
  text->fontSize = ui::kButtonSize + 4.0f;
  dialog.textApplyCancel = text;
  // One button serves for both applying and cancelling, so the dialog keeps both colours; it
  // starts in the Apply one.
  dialog.colorApply = kApply;
  dialog.colorCancel = kCancel;
  ui::CloseCorner(panel, controller, "ButtonCloseClick");
  box->SetActive(false);
  return box;
}

// Once the record's display is laid out: the mirroring takes what the panel holds then.
void FollowsReadingDirection(GameObject* box) {
  // The name must match the child that DialogBox creates, as the result of Find is used without a
  // check.
  box->transform().Find("Panel")->gameObject().AddComponent<MirrorInRightToLeft>();
}

// A card of the mission display: an icon and its "x" amount beside it.
void Card(GameObject* content, const char* name, float x, engine::Weak<engine::Image>& icon,
          engine::Weak<engine::Text>& amount, glm::vec4 color) {
  // The x is a fraction of the content's width of 440: 0.24 puts the centre at 105.6, so a card
  // 190 wide spans 10.6 to 200.6.
  GameObject* card = At(content, name, {x, 0.5f}, {190, 150});
  Panel(card, kCard);
  icon = Panel(At(card, "Icon", {0.5f, 0.62f}, {84, 84}), kWhite);
  amount = Label(card, "Amount", {0.5f, 0.16f}, {180, 44}, "", 34.0f, color);
}

GameObject* MissionsBox(GameObject* canvas, GameObject* camera) {
  // The controller sits on its own object under the camera, not on the box, so hiding the box does
  // not deactivate it.
  GameObject* holder = engine::Engine::Get().CreateObject("MissionsController", camera);
  auto* dialog = holder->AddComponent<MissionsController>();
  GameObject* content = nullptr;
  GameObject* box = DialogBox(canvas, "MissionsBox", *dialog, holder, &content);
  Card(content, "Require", 0.24f, dialog->iconRequire, dialog->numRequire, kWhite);
  Label(content, "Arrow", {0.5f, 0.55f}, {60, 60}, ">", 44.0f, kButton);
  Card(content, "Result", 0.76f, dialog->iconResult, dialog->numResult, kButton);
  FollowsReadingDirection(box);
  return box;
}

GameObject* ChallengeBox(GameObject* canvas, GameObject* camera) {
  GameObject* holder = engine::Engine::Get().CreateObject("ChallengeController", camera);
  auto* dialog = holder->AddComponent<ChallengeController>();
  GameObject* content = nullptr;
  GameObject* box = DialogBox(canvas, "ChallengeBox", *dialog, holder, &content);
  Panel(At(content, "Band", {0.5f, 0.5f}, {440, 110}), kWordBand);
  // The word is Latin capitals: it reads left to right in every language.
  dialog->textValueText =
      Label(content, "TextValueText", {0.5f, 0.5f}, {430, 90}, "", 60.0f, kButton);
  FollowsReadingDirection(box);
  return box;
}

// The mission's pickup icon and "3/10", in the corner opposite the booster buttons.
void MissionsPanel(GameObject* play) {
  GameObject* panel = At(play, "PanelMissions", {0.84f, 0.09f}, {150, 60});
  Panel(panel, ui::kPanel);
  Panel(At(panel, "IconMissions", {0.22f, 0.5f}, {46, 46}), kWhite);
  // The outer object gives place and size, and the inner one of the same name carries the Text
  // component.
  GameObject* holder = At(panel, "TextMissions", {0.64f, 0.5f}, {96, 50});
  auto* text = Fill(holder, "TextMissions")->AddComponent<engine::Text>();
  text->fontSize = 30.0f;
  text->color = kButton;
  panel->SetActive(false);
  Modules::panelMissions = panel;
}

// The word's letters, one label each, copied from the "Text" one as the word needs.
void ChallengePanel(GameObject* play) {
  // Room for five letters: 5 * 30 = 150 wide.
  GameObject* panel = At(play, "PanelChallenge", {0.5f, 0.655f}, {kLetterWidth * 5, 58});
  Panel(panel, kChallengeBack);
  GameObject* content = Fill(panel, "Content");
  // Both anchors are the same point, so sizeDelta is the letter's real size, 30 by 50, and not an
  // inset from the parent.
  const nlohmann::json letter = {
      {"name", "Text"},
      {"components",
       {{{"type", "UIRect"},
         {"fields",
          {{"anchorMin", {0.5, 0.5}},
           {"anchorMax", {0.5, 0.5}},
           {"sizeDelta", {kLetterWidth, 50}}}}},
        {{"type", "Text"}, {"fields", {{"fontSize", 40}, {"text", ""}}}}}}};
  engine::Instantiate(std::make_shared<const engine::Template>(engine::Template::FromJson(letter)),
                      content);
  panel->SetActive(false);
  Modules::panelChallenge = panel;
}

}  // namespace

// Needs page.containUIMenu and page.containUIPlay to be set beforehand if their parts are wanted.
// The dialogs are made in either case, so the page's two box references are filled even without a
// menu.
void BuildMissionScreens(PageMainGame& page, GameObject* canvas) {
  GameObject* camera = &page.gameObject();
  if (GameObject* menu = page.containUIMenu.get()) {
    page.textButMission = MenuButton(menu, "ButtonMissions", {0.83f, 0.84f}, MissionsButtonIcon(),
                                     camera, "ButtonMissionsClick");
    page.textButChallenge = MenuButton(menu, "ButtonChallenge", {0.83f, 0.72f},
                                       ChallengeButtonIcon(), camera, "ButtonChallengeClick");
  }
  page.missionsBox = MissionsBox(canvas, camera);
  page.challengeBox = ChallengeBox(canvas, camera);
  // Without a play container the in-run panels are not made, and the two panel references in
  // Modules stay as they were.
  if (GameObject* play = page.containUIPlay.get()) {
    MissionsPanel(play);
    ChallengePanel(play);
  }
}
