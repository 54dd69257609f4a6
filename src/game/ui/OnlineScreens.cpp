/*
 * Builds the online part of the interface: the menu tile, the find box, the lobby with its rooms
 * and ranking tabs, and the room box, and connects them to the page and the room manager.
 * BuildOnlineScreens is the entry; the small components defined here keep the built parts alive
 * between frames, such as the ring, the input text and the names. Clicks reach the component on
 * the object given to Bind. The lobby is reached from the find box through OnlineMenu, which
 * closes the one before it opens the other. Boxes start hidden, and references across them are
 * weak.
 */
#include "game/ui/OnlineScreens.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Rooms.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/core/TextLoading.h"
#include "game/online/ButtonStatus.h"
#include "game/online/MessageFindOpponent.h"
#include "game/online/MessageNetwork.h"
#include "game/online/MessageRoom.h"
#include "game/online/NetworkMagnager.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/services/ScoreBoardPanel.h"
#include "game/services/ScoreRequester.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/LocalisedText.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RightToLeft.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

using ui::At;
using ui::Bind;
using ui::CloseCorner;
using ui::Fill;
using ui::kApply;
using ui::kBoxPanel;
using ui::kButton;
using ui::kCard;
using ui::kDark;
using ui::kGrey;
using ui::kNote;
using ui::kWhite;
using ui::Label;
using ui::Panel;

constexpr glm::vec4 kField{1.0f, 1.0f, 1.0f, 0.12f};
constexpr glm::vec4 kVersus{0.95f, 0.3f, 0.25f, 1.0f};
// The disabled colours are shared by the room's buttons and the pause button, so that they look
// alike.
constexpr glm::vec4 kDisabled{0.35f, 0.37f, 0.45f, 1.0f};
constexpr glm::vec4 kDisabledInk{0.62f, 0.64f, 0.7f, 1.0f};

// A ring that fills and empties while the box searches.
class Spinner : public engine::Component {
 public:
  void Update() override {
    auto* ring = gameObject().GetComponent<engine::Image>();
    if (!ring) return;
    // The phase runs from 0 to 2 and wraps: the ring fills over the first half and empties over
    // the second, so 1.3 gives a fill of 0.7. At 0.8 per second a full turn takes 2.5 seconds.
    // Unscaled time keeps it moving when the game's time is stopped.
    phase_ = std::fmod(phase_ + engine::time().unscaledDeltaTime * 0.8f, 2.0f);
    ring->fillAmount = phase_ < 1.0f ? phase_ : 2.0f - phase_;
  }

 private:
  float phase_ = 0.0f;
};

// Shows an input field's text, with a caret while it is being typed into.
class InputFieldView : public engine::Component {
 public:
  engine::Weak<engine::InputField> field;
  engine::Weak<engine::Text> label;
  void Update() override {
    engine::InputField* input = field.get();
    engine::Text* text = label.get();
    // The caret is added only to the label, so it never becomes part of the name that is read from
    // the field.
    if (input && text) text->text = input->text + (input->focused ? "|" : "");
  }
};

// The lobby's ranking tab: the record post, then the multiplayer board.
class LobbyRanking : public engine::Component {
 public:
  ScoreRequester requester;
  // The requester is attached to this component before Load makes any request through it.
  void Awake() override { requester.Attach(*this); }
  void Load(MessageNetwork& lobby) {
    engine::Weak<engine::Component> self(this);
    // The answers arrive through callbacks, when the lobby may already be gone, so they hold it
    // weakly and look it up again each time.
    engine::Weak<engine::Component> box(&lobby);
    // The own score is posted first and the list asked for only after that, so that the board can
    // include the new record.
    requester.PostScore();
    requester.AfterPost([this, box] {
      auto* network = dynamic_cast<MessageNetwork*>(box.get());
      // A cast of a null pointer gives null, so this one check covers a lobby that no longer
      // exists.
      if (!network) return;
      network->statusPost = true;
      requester.RequestList(TopListKind::multiplayer, [box](const std::string& answer) {
        auto* shown = dynamic_cast<MessageNetwork*>(box.get());
        if (!shown) return;
        // The parts are given by position, so this order must follow the fields of
        // ScoreBoardParts.
        ScoreBoardParts parts{shown->listTempMultiPlayer,
                              shown->contentFullB,
                              shown->pointListMultiPlayer,
                              shown->panelTopMultiPlayer,
                              shown->loadingTextB,
                              shown->listAvatarMultiPlayer,
                              false};
        // The ranking is shown only once a board was built; with a null result the tab is left as
        // it is.
        if (GameObject* board = BuildScoreBoard(parts, answer, nullptr)) {
          board->SetActive(true);
          ui::FollowReadingDirection(board);
          shown->ShowRanking();
        }
      });
    });
  }
};

engine::Text* Caption(GameObject* button, const AllLanguages::Texts& entry, glm::vec4 ink,
                      float size = ui::kButtonSize) {
  // StatusButton looks this child up by the name "Text", so the two must agree.
  GameObject* inside = Fill(button, "Text");
  inside->GetComponent<engine::UIRect>()->sizeDelta = {-8.0f, -4.0f};
  auto* text = inside->AddComponent<engine::Text>();
  text->fontSize = size;
  text->color = ink;
  return ui::Localise(text, entry);
}

GameObject* TextButton(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                       const AllLanguages::Texts& entry, GameObject* target, const char* operation,
                       glm::vec4 color = kButton) {
  GameObject* object = At(parent, name, anchor, size);
  Panel(object, color);
  Bind(object, target, operation);
  // Gold buttons get dark ink and all others white. The test is an exact match with kButton, so a
  // slightly different gold would get white ink.
  Caption(object, entry, color == kButton ? kDark : kWhite);
  return object;
}

// A button whose look follows ButtonStatus: gold and dark ink enabled, grey when not.
GameObject* StatusButton(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                         const AllLanguages::Texts& entry, GameObject* target,
                         const char* operation, glm::vec4 color) {
  GameObject* object = TextButton(parent, name, anchor, size, entry, target, operation, color);
  auto* status = object->AddComponent<ButtonStatus>();
  status->myBackground = object->GetComponent<engine::Image>();
  // Relies on TextButton having made the caption already.
  status->myText = object->transform().Find("Text")->gameObject().GetComponent<engine::Text>();
  status->enableColorBackground = color;
  status->disableColorBackground = kDisabled;
  // The same choice of ink as in TextButton, so that enabling the button again restores its first
  // look.
  status->enableColorText = color == kButton ? kDark : kWhite;
  status->disableColorText = kDisabledInk;
  return object;
}

// Returns the dimmed full-screen box, already hidden, and gives its inner panel through the out
// parameter; the callers add their component to the box and their widgets to the panel.
GameObject* Box(GameObject* canvas, const char* name, glm::vec2 size, GameObject** panel) {
  GameObject* box = Fill(canvas, name);
  Panel(box, {0.0f, 0.0f, 0.0f, 0.55f});
  *panel = At(box, "Panel", {0.5f, 0.5f}, size);
  Panel(*panel, kBoxPanel);
  box->SetActive(false);
  return box;
}

// A loading caption with its running dots.
GameObject* Loading(GameObject* parent, const char* name, glm::vec2 anchor) {
  engine::Text* label = Label(parent, name, anchor, {300, 50}, "", 28.0f, kNote);
  auto* dots = label->gameObject().AddComponent<TextLoading>();
  dots->textLoading = label;
  // The text is read once, in the language that is current when the caption is built.
  dots->originText = AllLanguages::topLoading.Now();
  return &label->gameObject();
}

// A player's card: the picture on a round frame and the name under it.
engine::Image* PlayerCard(GameObject* panel, const char* name, glm::vec2 anchor, glm::vec4 frame,
                          engine::Text** caption) {
  // The picture is 112 wide inside a frame of 132, which leaves a ring 10 wide around it. The name
  // label goes back through the out parameter, since the find box's names are filled in later.
  GameObject* card = At(panel, name, anchor, {170, 210});
  Panel(card, kCard);
  Panel(At(card, "Frame", {0.5f, 0.6f}, {132, 132}), frame, RingIcon());
  auto* picture =
      Panel(At(card, "Avatar", {0.5f, 0.6f}, {112, 112}), kWhite, Modules::iconAvatarNull);
  *caption = Label(card, "Name", {0.5f, 0.12f}, {160, 40}, "", 22.0f);
  return picture;
}

// The two cards' names: this player's, and the opponent's once the room holds both ("?" until).
class FindBoxNames : public engine::Component {
 public:
  engine::Weak<engine::Text> myName;
  engine::Weak<engine::Text> enemyName;
  // The own name is read again each time the box is enabled, so a name changed in the lobby shows
  // at the next opening.
  void OnEnable() override {
    if (engine::Text* label = myName.get()) label->text = Modules::namePlayOnline;
  }
  // Checked every frame, because the list can grow or shrink while the box is open. With the list
  // {A, B} the host sees B and the guest sees A; with one entry both the search and the "?" go on.
  void Update() override {
    engine::Text* label = enemyName.get();
    if (!label) return;
    const std::vector<std::string>& names = Modules::listNamePlayer;
    // The host is the list's first entry, the guest its second.
    const std::size_t other = engine::rooms().isMasterClient() ? 1 : 0;
    label->text = names.size() >= 2 ? names[other] : "?";
  }
};

// Needs the lobby opener to exist already, as the Rooms button is bound to it and not to this box.
GameObject* BuildFindBox(GameObject* canvas, GameObject* lobbyOpener) {
  GameObject* panel = nullptr;
  GameObject* box = Box(canvas, "FindOpponentsBox", {470, 600}, &panel);
  auto* find = box->AddComponent<MessageFindOpponent>();
  ui::Localise(Label(panel, "Title", {0.5f, 0.9f}, {360, 60}, "", 34.0f, kButton),
               AllLanguages::menuFindOpponents);
  engine::Text* myName = nullptr;
  engine::Text* enemyName = nullptr;
  find->myAvatar = PlayerCard(panel, "MyCard", {0.24f, 0.6f}, kButton, &myName);
  find->enemyAvatar = PlayerCard(panel, "EnemyCard", {0.76f, 0.6f}, kVersus, &enemyName);
  enemyName->text = "?";
  auto* names = box->AddComponent<FindBoxNames>();
  names->myName = myName;
  names->enemyName = enemyName;
  Panel(At(panel, "VersusBadge", {0.5f, 0.62f}, {70, 70}), kVersus, RingIcon());
  Label(panel, "Versus", {0.5f, 0.62f}, {70, 50}, "VS", 30.0f);

  GameObject* searching = At(panel, "IconLoading", {0.5f, 0.3f}, {440, 130});
  auto* ring = Panel(At(searching, "Ring", {0.5f, 0.66f}, {64, 64}), kButton, RingIcon());
  // The radial fill is what turns the Spinner's changing fillAmount into an arc that grows and
  // shrinks.
  ring->fillMethod = engine::Image::Fill::Radial;
  ring->gameObject().AddComponent<Spinner>();
  ui::Localise(Label(searching, "Text", {0.5f, 0.16f}, {430, 40}, "", 24.0f, kNote),
               AllLanguages::menuSearching);
  find->iconLoading = searching;
  // The countdown takes the same place as the searching ring, so the two are meant to take turns;
  // the count starts hidden.
  GameObject* number = At(panel, "NumLoading", {0.5f, 0.3f}, {160, 130});
  Panel(At(number, "Glow", {0.5f, 0.5f}, {150, 150}), {1.0f, 0.78f, 0.2f, 0.35f}, GlowIcon());
  Label(number, "Count", {0.5f, 0.5f}, {150, 120}, "3", 96.0f, kButton);
  number->SetActive(false);
  find->numLoading = number;

  TextButton(panel, "ButtonRooms", {0.5f, 0.09f}, {240, 64}, AllLanguages::menuRooms, lobbyOpener,
             "OpenLobby", kGrey);
  CloseCorner(panel, box, "ButtonCloseBox");
  // Added after the panel's widgets, as the mirroring works on what the panel holds at that point.
  panel->AddComponent<MirrorInRightToLeft>();
  return box;
}

// A text box for a name: its caption (flashed red when the name is refused) over it.
engine::InputField* NameField(GameObject* parent, const char* name, glm::vec2 anchor,
                              const AllLanguages::Texts& caption, engine::Weak<engine::Text>& out) {
  // The caption sits 0.07 of the parent's height above the field: 57.4 units in the lobby's panel
  // of 820, which leaves about 15 between the two.
  engine::Text* label =
      Label(parent, "Caption", anchor + glm::vec2(0.0f, 0.07f), {200, 32}, "", 20.0f, kNote);
  ui::Localise(label, caption);
  // The caller's reference is set to the caption, not to the typed text, although the lobby's
  // fields for it are called placeholders.
  out = label;
  GameObject* box = At(parent, name, anchor, {200, 52});
  Panel(box, kField);
  auto* field = box->AddComponent<engine::InputField>();
  field->characterLimit = 16;
  auto* text = Label(box, "Text", {0.5f, 0.5f}, {190, 46}, "", 24.0f);
  // The view copies the field's content to the label each frame; the label itself is never read
  // back.
  auto* view = box->AddComponent<InputFieldView>();
  view->field = field;
  view->label = text;
  return field;
}

// Fills the lobby's references for the rooms tab. The lobby component must already be on its box,
// as the buttons are bound to that object.
void BuildRoomsTab(MessageNetwork& lobby, GameObject* panel) {
  GameObject* rooms = Fill(panel, "PanelNetwork");
  lobby.panelNetwork = rooms;
  lobby.inputNamePlay = NameField(rooms, "InputNamePlay", {0.27f, 0.74f},
                                  AllLanguages::menuYourName, lobby.placeholderPlay);
  lobby.inputNameRoom = NameField(rooms, "InputNameRoom", {0.73f, 0.74f},
                                  AllLanguages::menuRoomName, lobby.placeholderRoom);
  GameObject* self = &lobby.gameObject();
  TextButton(rooms, "ButtonCreateRoom", {0.27f, 0.63f}, {200, 60}, AllLanguages::menuCreateRoom,
             self, "ButtonCreateRoom", kApply);
  TextButton(rooms, "ButtonJoinRandom", {0.73f, 0.63f}, {200, 60}, AllLanguages::menuJoinRandom,
             self, "ButtonJoinRandom");
  GameObject* list = ui::Widget(rooms, "ContentFullA", {0, 0}, {1, 0}, {0, 20}, {-40, 420});
  // With the pivot at the bottom edge the offset of 20 is the gap below the list, which then
  // reaches up to 440 of 820 and stays under the buttons.
  list->GetComponent<engine::UIRect>()->pivot = {0.5f, 0.0f};
  Panel(list, kCard);
  ui::Localise(Label(list, "Header", {0.5f, 0.95f}, {300, 36}, "", 22.0f, kNote),
               AllLanguages::menuRooms);
  GameObject* content = ui::Widget(list, "ContentListRoom", {0, 0}, {1, 1}, {0, -44}, {0, -48});
  // One hidden row named "Item" is put in as the model for the room entries. Without the "RoomRow"
  // template the content stays empty.
  if (auto model = engine::Engine::Get().templates.Find("RoomRow")) {
    GameObject* row = engine::Instantiate(model, content);
    row->setName("Item");
    row->SetActive(false);
  }
  lobby.contentListRoom = content;
  // The list starts hidden while the loading caption, made next, stays visible within the tab.
  list->SetActive(false);
  lobby.contentFullA = list;
  lobby.loadingTextA = Loading(rooms, "LoadingTextA", {0.5f, 0.3f});
}

void BuildRankingTab(MessageNetwork& lobby, GameObject* panel) {
  GameObject* ranking = Fill(panel, "PanelRanking");
  lobby.panelRanking = ranking;
  GameObject* full = ui::Widget(ranking, "ContentFullB", {0, 0}, {1, 0}, {0, 20}, {-40, 560});
  full->GetComponent<engine::UIRect>()->pivot = {0.5f, 0.0f};
  lobby.contentFullB = full;
  lobby.loadingTextB = Loading(ranking, "LoadingTextB", {0.5f, 0.45f});
  // The model board is kept out of sight twice, by its own flag and by its inactive parent, and
  // serves as the source for the boards that LobbyRanking builds.
  if (auto model = engine::Engine::Get().templates.Find("RankingBoard")) {
    GameObject* models = Fill(ranking, "Models");
    models->SetActive(false);
    GameObject* board = engine::Instantiate(model, models);
    board->SetActive(false);
    lobby.listTempMultiPlayer = board;
  }
  // The ranking tab starts hidden, so the rooms tab is the one in front.
  ranking->SetActive(false);
}

// The box carries MessageNetwork, and both tab buttons, the fields' buttons and the close corner
// are bound to it. The component is added before the tabs are built, because they write their
// parts straight into it.
GameObject* BuildLobby(GameObject* canvas) {
  GameObject* panel = nullptr;
  GameObject* box = Box(canvas, "NetworkBox", {500, 820}, &panel);
  auto* lobby = box->AddComponent<MessageNetwork>();
  ui::Localise(Label(panel, "Title", {0.5f, 0.95f}, {360, 56}, "", 34.0f, kButton),
               AllLanguages::menuOnline);
  TextButton(panel, "TabRooms", {0.27f, 0.875f}, {210, 56}, AllLanguages::menuRooms, box,
             "ButtonNetwork", kGrey);
  TextButton(panel, "TabRanking", {0.73f, 0.875f}, {210, 56}, AllLanguages::topTopMultiplayer, box,
             "ButtonRanking", kGrey);
  BuildRoomsTab(*lobby, panel);
  BuildRankingTab(*lobby, panel);
  // Belongs to the panel and not to one tab, so a message can appear whichever tab is open.
  GameObject* quick = At(panel, "QuickMessageBox", {0.5f, 0.5f}, {440, 120});
  Panel(quick, {0.05f, 0.05f, 0.1f, 0.95f});
  lobby->textContentMessage = Label(quick, "Text", {0.5f, 0.5f}, {420, 110}, "", 22.0f, kButton);
  quick->SetActive(false);
  lobby->quickMessageBox = quick;
  GameObject* rankingHolder = engine::Engine::Get().CreateObject("LobbyRanking", box);
  engine::Weak<engine::Component> loader(rankingHolder->AddComponent<LobbyRanking>());
  // The lobby knows the ranking only through this callback; if the loader is gone, the call does
  // nothing.
  lobby->startLoadRanking = [loader](MessageNetwork& network) {
    if (auto* ranking = dynamic_cast<LobbyRanking*>(loader.get())) ranking->Load(network);
  };
  CloseCorner(panel, box, "ButtonCloseBox");
  panel->AddComponent<MirrorInRightToLeft>();
  return box;
}

GameObject* BuildRoomPanel(GameObject* canvas) {
  GameObject* panel = nullptr;
  GameObject* box = Box(canvas, "RoomBox", {440, 380}, &panel);
  auto* room = box->AddComponent<MessageRoom>();
  room->textTitleMessage = Label(panel, "Title", {0.5f, 0.86f}, {360, 56}, "", 30.0f, kButton);
  GameObject* card = At(panel, "Competitor", {0.5f, 0.56f}, {380, 90});
  Panel(card, kCard);
  Panel(At(card, "Avatar", {0.14f, 0.5f}, {64, 64}), kWhite, Modules::iconAvatarNull);
  room->nameCompetitor = Label(card, "Name", {0.6f, 0.5f}, {260, 60}, "", 26.0f);
  // Kick and start are status buttons, because they need a look for the times when they cannot be
  // used.
  room->butKick = StatusButton(panel, "ButtonKick", {0.27f, 0.16f}, {180, 64},
                               AllLanguages::menuKick, box, "ButtonKick", kVersus);
  room->butStart = StatusButton(panel, "ButtonStart", {0.73f, 0.16f}, {180, 64},
                                AllLanguages::menuStart, box, "ButtonStart", kApply);
  CloseCorner(panel, box, "ButtonClose");
  panel->AddComponent<MirrorInRightToLeft>();
  return box;
}

// Opens the lobby from the find box, with its texts in the player's language.
class OnlineMenu : public engine::Component {
 public:
  engine::Weak<engine::GameObject> findBox, lobbyBox, roomBox;
  void Awake() override {
    DefineOperation("OpenLobby", [this] { OpenLobby(); });
  }
  void OpenLobby() {
    if (GameObject* find = findBox.get()) {
      // Closed through its own operation and not just hidden, so that the find box can do its own
      // work on closing.
      if (auto* box = find->GetComponent<MessageFindOpponent>()) box->ButtonCloseBox();
    }
    GameObject* lobby = lobbyBox.get();
    auto* network = lobby ? lobby->GetComponent<MessageNetwork>() : nullptr;
    // Without a lobby nothing opens, but the find box has been closed by then.
    if (!network) return;
    // These texts are read at every opening, so a change of language is picked up without building
    // the boxes again.
    network->textRoomExists = AllLanguages::menuRoomExists.Now();
    network->textNoRoom = AllLanguages::menuNoRoomFound.Now();
    network->textRaceStarted = AllLanguages::menuRaceStarted.Now();
    if (GameObject* room = roomBox.get()) {
      if (auto* panel = room->GetComponent<MessageRoom>())
        panel->textCompetitor = AllLanguages::menuCompetitor.Now();
    }
    // The order matters to keep: the lobby is made active first, then the rooms tab is chosen, and
    // only then is CallStart run.
    lobby->SetActive(true);
    network->ButtonNetwork();
    network->CallStart();
  }
};

}  // namespace

// Expects a valid menu and canvas. The page should have its pause button set before this call,
// because it is handed to the manager and given its status look here.
void BuildOnlineScreens(PageMainGame& page, GameObject* menu, GameObject* canvas) {
  GameObject* camera = &page.gameObject();
  // The menu's online tile, under the challenge tile.
  GameObject* tile = ui::At(menu, "ButtonOnline", {0.83f, 0.6f}, {166, 104});
  ui::Panel(tile, ui::kPanel);
  Bind(tile, camera, "ButtonOnlineClick");
  ui::Panel(ui::At(tile, "Badge", {0.5f, 0.64f}, {58, 58}), kVersus, RingIcon());
  ui::Label(tile, "Versus", {0.5f, 0.64f}, {58, 40}, "VS", 24.0f);
  ui::Localise(ui::Label(tile, "Text", {0.5f, 0.18f}, {160, 32}, "", 19.0f),
               AllLanguages::menuOnline);

  // The opener comes first because the find box's button is bound to it; its own three references
  // follow once the boxes exist, before any click can arrive.
  GameObject* opener = engine::Engine::Get().CreateObject("OnlineMenu", canvas);
  auto* online = opener->AddComponent<OnlineMenu>();
  GameObject* find = BuildFindBox(canvas, opener);
  GameObject* lobby = BuildLobby(canvas);
  GameObject* room = BuildRoomPanel(canvas);
  online->findBox = find;
  online->lobbyBox = lobby;
  online->roomBox = room;
  page.findOpponentsBox = find;
  page.networkBox = lobby;
  page.roomBox = room;

  // The room manager lives for the whole game.
  GameObject* holder = engine::Engine::Get().CreateObject("NetworkManager");
  auto* manager = holder->AddComponent<NetworkMagnager>();
  manager->messageFindBox = find;
  manager->networkBox = lobby;
  manager->roomBox = room;
  manager->buttonPause = page.buttonPause;
  // The pause button's look follows the race: no pause while the other player runs on.
  if (GameObject* pause = page.buttonPause.get()) {
    auto* status = pause->AddComponent<ButtonStatus>();
    status->myBackground = pause->GetComponent<engine::Image>();
    // Unlike the buttons made here, the pause button comes from elsewhere and may have no "Text"
    // child, so the result is checked.
    if (engine::Transform* text = pause->transform().Find("Text"))
      status->myText = text->gameObject().GetComponent<engine::Text>();
    status->enableColorBackground = kButton;
    status->disableColorBackground = kDisabled;
    status->enableColorText = kDark;
    status->disableColorText = kDisabledInk;
  }
  // The manager can outlive the page, so the callback holds the page weakly and starts no run when
  // it is gone.
  engine::Weak<engine::Component> screen(&page);
  manager->startRun = [screen] {
    if (auto* main = dynamic_cast<PageMainGame*>(screen.get())) main->ClickPlayGame(false);
  };
  // The live picture shows in the opponent view panel; the render camera comes with the scenery.
  if (RunEffectViewEnemy* view = RunEffectViewEnemy::Find())
    manager->imageShowLive = view->imageCheck;
}
