/*
 * Puts the share, invite and rate tiles on the main menu, builds the three boxes that go with
 * them, and dumps the social state as JSON. A tile's click goes to the page's object, while a
 * box's own button and cross report to the box, where its prompt component sits. The boxes start
 * hidden and are handed to the page, through which SocialState later finds them. SocialState
 * gathers the shared fields of Modules, the network and the controller into one object.
 */
#include "game/ui/SocialScreens.h"

#include <nlohmann/json.hpp>

#include "engine/Social.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/services/FacebookController.h"
#include "game/ui/Icons.h"
#include "game/ui/LocalisedText.h"
#include "game/ui/MessageInviteFB.h"
#include "game/ui/MessageRate.h"
#include "game/ui/MessageShareFB.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

using ui::At;
using ui::Bind;
using ui::Fill;
using ui::kBoxPanel;
using ui::kButton;
using ui::kDark;
using ui::kWhite;
using ui::Label;
using ui::Panel;


// A menu tile as the missions tiles are: the icon over its caption.
void MenuTile(GameObject* menu, const char* name, glm::vec2 anchor, const Picture& icon,
              GameObject* camera, const char* operation, const AllLanguages::Texts& caption) {
  GameObject* tile = At(menu, name, anchor, {166, 104});
  Panel(tile, ui::kPanel);
  // The operation travels as plain text, so the compiler can't tell when a handler is renamed on
  // the page.
  Bind(tile, camera, operation);
  Panel(At(tile, "Icon", {0.5f, 0.64f}, {58, 58}), kWhite, icon);
  ui::Localise(Label(tile, "Text", {0.5f, 0.18f}, {160, 32}, "", 19.0f), caption);
}

// A hidden box: the dimmed screen, the panel with its title, note, one button and the cross.
template <class Prompt>
GameObject* PromptBox(GameObject* canvas, const char* name, const char* action,
                      const Picture& icon) {
  GameObject* box = Fill(canvas, name);
  Panel(box, {0.0f, 0.0f, 0.0f, 0.55f});
  // A prompt type has to offer textTitle, textNote and textButton, which are set below. It sits on
  // the box and not on the panel because the button and the cross are bound to the box.
  auto* prompt = box->AddComponent<Prompt>();
  GameObject* panel = At(box, "Panel", {0.5f, 0.5f}, {470, 440});
  Panel(panel, kBoxPanel);
  // Clear of the corner cross on either side.
  prompt->textTitle = Label(panel, "TextTitle", {0.5f, 0.885f}, {320, 64}, "", 30.0f, kButton);
  Panel(At(panel, "Icon", {0.5f, 0.7f}, {76, 76}), kWhite, icon);
  prompt->textNote = Label(panel, "TextNote", {0.5f, 0.43f}, {430, 150}, "", ui::kBodySize);
  GameObject* button = At(panel, "Button", {0.5f, 0.11f}, {280, 70});
  Panel(button, kButton);
  Bind(button, box, action);
  GameObject* inside = Fill(button, "Text");
  // Negative deltas shrink the caption inside the button it fills: 280 by 70 leaves 270 by 64.
  inside->GetComponent<engine::UIRect>()->sizeDelta = {-10.0f, -6.0f};
  auto* caption = inside->AddComponent<engine::Text>();
  caption->fontSize = ui::kButtonSize + 4.0f;
  caption->color = kDark;
  prompt->textButton = caption;
  ui::CloseCorner(panel, box, "ButtonCloseClick");
  panel->AddComponent<MirrorInRightToLeft>();
  box->SetActive(false);
  return box;
}

// Gives false for a box that is gone, and also for an active box under an inactive parent.
bool Shown(const engine::Weak<GameObject>& object) {
  const GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

}  // namespace

void BuildSocialScreens(PageMainGame& page, GameObject* canvas) {
  GameObject* camera = &page.gameObject();
  // Without a menu the tiles are left out, yet the three boxes are still built.
  if (GameObject* menu = page.containUIMenu.get()) {
    // The left column, opposite the missions tiles.
    MenuTile(menu, "ButtonShare", {0.17f, 0.84f}, ShareButtonIcon(), camera, "ButtonShareFacebook",
             AllLanguages::menuShare);
    MenuTile(menu, "ButtonInvite", {0.17f, 0.72f}, InviteButtonIcon(), camera,
             "ButtonInviteFacebook", AllLanguages::menuButtonInvite);
    MenuTile(menu, "ButtonRate", {0.17f, 0.6f}, RateButtonIcon(), camera, "ButtonRateClick",
             AllLanguages::menuButtonRate);
  }
  page.shareFBBox =
      PromptBox<MessageShareFB>(canvas, "ShareFBBox", "ButtonShareClick", ShareButtonIcon());
  page.inviteFBBox =
      PromptBox<MessageInviteFB>(canvas, "InviteFBBox", "ButtonInviteClick", InviteButtonIcon());
  page.rateBox = PromptBox<MessageRate>(canvas, "RateBox", "ButtonRateClick", RateButtonIcon());
}

nlohmann::json SocialState() {
  engine::SocialNetwork& network = engine::social();
  nlohmann::json enemies = nlohmann::json::array();
  // The names set the length. With three names and two scores the third friend gets 0, and a
  // surplus score is dropped.
  for (size_t i = 0; i < Modules::fbNameEnemy.size(); ++i) {
    enemies.push_back(
        {{"name", Modules::fbNameEnemy[i]},
         {"score", i < Modules::fbHighScore.size() ? Modules::fbHighScore[i] : 0.0f},
         {"avatar", i < Modules::fbAvatarEnemy.size() ? Modules::fbAvatarEnemy[i] : ""}});
  }
  nlohmann::json state = {{"loggedIn", network.isLoggedIn()},
                          {"fbID", Modules::fbID},
                          {"fbName", Modules::fbName},
                          {"fbLinkAvatar", Modules::fbLinkAvatar},
                          {"fbMyAvatar", Modules::fbMyAvatar != nullptr},
                          {"bonusFacebook", Modules::bonusFacebook},
                          {"coinMaxInvite", Modules::coinMaxInvite},
                          {"clickRate", Modules::clickRate},
                          {"rewardReceived", Modules::CheckReceivedFB()},
                          {"listHeroUnlock", Modules::listHeroUnlock},
                          {"enemies", enemies},
                          {"controller", nullptr}};
  if (const FacebookController* controller = FacebookController::Find())
    state["controller"] = controller->Describe();
  // Without a page the boxes key is absent, whereas a lacking controller leaves its key at null.
  if (const PageMainGame* page = PageMainGame::Find()) {
    state["boxes"] = {{"share", Shown(page->shareFBBox)},
                      {"invite", Shown(page->inviteFBBox)},
                      {"rate", Shown(page->rateBox)}};
  }
  return state;
}
