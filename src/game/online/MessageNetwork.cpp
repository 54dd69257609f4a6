/*
 * Runs the lobby panel: it turns the manager's room list into rows cloned from a template, checks
 * and stores the typed names, and passes create, join and random-join requests to the room client.
 * The button handlers check the names first, then go through Request, which marks the attempt as
 * the lobby's so that a later refusal comes back to ShowRefused through NetworkMagnager. Timed
 * work such as the list refresh, the red flash and the hiding of messages is asked for by
 * operation name, so the names given to Invoke must match those defined in Awake.
 */
#include "game/online/MessageNetwork.h"

#include <string_view>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/Modules.h"
#include "game/online/ButtonRoom.h"
#include "game/online/NetworkMagnager.h"

namespace {

void Show(const engine::Weak<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

bool Shown(const engine::Weak<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o && o->activeSelf();
}

// Cuts blanks at the ends only: " a b " gives "a b", and a text of nothing but blanks gives an
// empty string, which CheckAndSave refuses.
std::string Trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlank);
  return std::string(text.substr(first, last - first + 1));
}

void SetChildText(engine::GameObject& row, const char* child, const std::string& text) {
  engine::Transform* part = row.transform().Find(child);
  if (auto* label = part ? part->gameObject().GetComponent<engine::Text>() : nullptr)
    label->text = text;
}

// Trims the field; an empty name flashes its caption red and is refused.
bool CheckAndSave(const engine::Weak<engine::InputField>& field,
                  const engine::Weak<engine::Text>& caption, std::string& stored, void (*save)(),
                  engine::Component& box) {
  engine::InputField* input = field.get();
  const std::string name = Trim(input ? input->text : std::string());
  if (name.empty()) {
    if (engine::Text* label = caption.get()) label->color = MessageNetwork::kRefusedColor;
    // A refusal during a running flash starts the time again, so the earlier timer cannot end the
    // new flash too soon. Both captions share this one timer.
    box.CancelInvoke("RestoreColors");
    box.Invoke("RestoreColors", MessageNetwork::kFlashSeconds);
    return false;
  }
  // The field gets the trimmed name back, so the player sees exactly what is stored.
  if (input) input->text = name;
  stored = name;
  save();
  return true;
}

}  // namespace

void MessageNetwork::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("UpdateRooms", [this] { UpdateRooms(); });
  DefineOperation("ButtonCreateRoom", [this] { ButtonCreateRoom(); });
  DefineOperation("ButtonJoinRandom", [this] { ButtonJoinRandom(); });
  DefineOperation("ButtonNetwork", [this] { ButtonNetwork(); });
  DefineOperation("ButtonRanking", [this] { ButtonRanking(); });
  DefineOperation("ButtonCloseBox", [this] { ButtonCloseBox(); });
  DefineOperation("RestoreColors", [this] { RestoreColors(); });
  DefineOperation("HideQuickMessage", [this] { HideQuickMessage(); });
}

void MessageNetwork::CallStart() {
  if (engine::InputField* play = inputNamePlay.get()) play->text = Modules::namePlayOnline;
  if (engine::InputField* room = inputNameRoom.get()) room->text = Modules::nameRoomOnline;
  // Read from the captions themselves, so RestoreColors returns to their own colours and not to
  // the white defaults.
  if (engine::Text* caption = placeholderPlay.get()) originColorPlay = caption->color;
  if (engine::Text* caption = placeholderRoom.get()) originColorRoom = caption->color;
  Show(contentFullA, false);
  Show(loadingTextA, true);
  // The first repeat comes only after kRefreshSeconds, so the list is filled once by hand.
  // Cancelling before repeating keeps a second CallStart from leaving two refreshes running.
  UpdateRooms();
  CancelInvoke("UpdateRooms");
  InvokeRepeating("UpdateRooms", kRefreshSeconds, kRefreshSeconds);
}

// Rebuilds the list from nothing on each call. Until the client is connected the loading text
// stays, and while in a room the rows are left as they are.
void MessageNetwork::UpdateRooms() {
  engine::RoomClient& rooms = engine::rooms();
  if (!rooms.connected()) return;
  if (Shown(loadingTextA)) {
    Show(contentFullA, true);
    Show(loadingTextA, false);
  }
  engine::GameObject* list = contentListRoom.get();
  if (rooms.inRoom() || !list) return;
  engine::GameObject* model = nullptr;
  for (engine::Transform* child : list->transform().children()) {
    engine::GameObject& row = child->gameObject();
    // The first child named "Item" is the template and survives; the rest are rows of the previous
    // refresh and go. Without a template no rows can be made.
    if (!model && row.name() == "Item") {
      model = &row;
      row.SetActive(true);
    } else {
      engine::Destroy(&row);
    }
  }
  if (!model) return;
  const NetworkMagnager* manager = NetworkMagnager::Find();
  if (manager) {
    int placed = 0;
    for (const engine::RoomListing& room : manager->roomList()) {
      // Rooms beyond the first kMaxRows are not shown.
      if (placed == kMaxRows) break;
      engine::GameObject* row =
          engine::Instantiate(model, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), list);
      if (!row) break;
      row->SetActive(true);
      SetChildText(*row, "Member",
                   std::to_string(room.playerCount) + "/" + std::to_string(room.maxPlayers));
      SetChildText(*row, "Name", room.name);
      if (auto* button = row->GetComponent<ButtonRoom>()) {
        // The row carries its room's name and this panel, which is what a click on it needs to
        // reach ButtonJoinSelect.
        button->nameRoom = room.name;
        button->networkManagerBox = &gameObject();
      }
      if (auto* rect = row->GetComponent<engine::UIRect>()) {
        // Rows are stacked downwards by the template's height: at a height of 60, the third row
        // has placed == 2 and sits 120 lower than the first.
        const auto* modelRect = model->GetComponent<engine::UIRect>();
        const float height = modelRect ? modelRect->sizeDelta.y : 0.0f;
        rect->anchoredPosition.y -= height * static_cast<float>(placed);
      }
      ++placed;
    }
  }
  // The template is hidden again but stays in the list for the next rebuild. This also runs
  // without a manager, leaving the list empty.
  model->SetActive(false);
}

bool MessageNetwork::CheckAndSavePlay() {
  return CheckAndSave(inputNamePlay, placeholderPlay, Modules::namePlayOnline,
                      &Modules::SaveNetworkNamePlay, *this);
}

bool MessageNetwork::CheckAndSaveRoom() {
  return CheckAndSave(inputNameRoom, placeholderRoom, Modules::nameRoomOnline,
                      &Modules::SaveNetworkNameRoom, *this);
}

void MessageNetwork::RestoreColors() {
  if (engine::Text* caption = placeholderPlay.get()) caption->color = originColorPlay;
  if (engine::Text* caption = placeholderRoom.get()) caption->color = originColorRoom;
}

// The flag has to be up before the room call is made, because OnCreatedRoom, OnJoinedRoom and
// OnRequestFailed read it to tell a lobby request from one of the find box. The result says
// whether the call can be made at all.
bool MessageNetwork::Request() {
  NetworkMagnager* manager = NetworkMagnager::Find();
  if (manager) manager->lobbyRequest = true;
  return engine::rooms().connected();
}

void MessageNetwork::ButtonCreateRoom() {
  // Both fields are checked, so both flash when both are empty.
  const bool play = CheckAndSavePlay();
  const bool room = CheckAndSaveRoom();
  if (!play || !room) return;
  if (!Request()) {
    ShowRefused(engine::RoomEvent::Kind::CreateRoomFailed);
    return;
  }
  engine::rooms().CreateRoom(Modules::nameRoomOnline, NetworkMagnager::kMaxPlayers);
}

void MessageNetwork::ButtonJoinRandom() {
  if (!CheckAndSavePlay()) return;
  if (!Request()) {
    ShowRefused(engine::RoomEvent::Kind::JoinRandomFailed);
    return;
  }
  engine::rooms().JoinRandomRoom();
}

// The player's name must be stored before joining, since OnJoinedRoom sends it to the host. The
// room's name is passed on unchanged.
void MessageNetwork::ButtonJoinSelect(const std::string& nameRoom) {
  if (!CheckAndSavePlay()) return;
  if (!Request()) {
    ShowRefused(engine::RoomEvent::Kind::JoinRoomFailed);
    return;
  }
  engine::rooms().JoinRoom(nameRoom);
}

// Reached both from the buttons, when there is no connection, and from the service's refusal
// events; other kinds show nothing.
void MessageNetwork::ShowRefused(engine::RoomEvent::Kind kind) {
  switch (kind) {
    case engine::RoomEvent::Kind::CreateRoomFailed:
      ShowQuickMessage(textRoomExists, kQuickSeconds);
      break;
    case engine::RoomEvent::Kind::JoinRandomFailed:
      ShowQuickMessage(textNoRoom, kQuickSeconds);
      break;
    case engine::RoomEvent::Kind::JoinRoomFailed:
      ShowQuickMessage(textRaceStarted, kQuickSeconds);
      break;
    default:
      break;
  }
}

void MessageNetwork::ShowQuickMessage(const std::string& text, float timeHide) {
  // Drops the previous message's timer, so a new message gets its full time.
  CancelInvoke("HideQuickMessage");
  Show(quickMessageBox, true);
  if (engine::Text* label = textContentMessage.get()) label->text = text;
  Invoke("HideQuickMessage", timeHide);
}

void MessageNetwork::HideQuickMessage() {
  Show(quickMessageBox, false);
}

void MessageNetwork::ButtonNetwork() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Show(panelNetwork, true);
  Show(panelRanking, false);
}

void MessageNetwork::ButtonRanking() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Show(panelNetwork, false);
  Show(panelRanking, true);
  Show(contentFullB, false);
  Show(loadingTextB, true);
  statusPost = false;
  // Called last, so a loader that finishes at once and calls ShowRanking is not covered by the
  // loading text again.
  if (startLoadRanking) startLoadRanking(*this);
}

void MessageNetwork::ShowRanking() {
  Show(loadingTextB, false);
  Show(contentFullB, true);
}

void MessageNetwork::ButtonCloseBox() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  CancelInvoke("UpdateRooms");
  CancelInvoke("HideQuickMessage");
  // Its timer was just cancelled, so the message is hidden here; otherwise it would still stand
  // when the panel opens again.
  HideQuickMessage();
  auto* animator = gameObject().GetComponent<engine::Animator>();
  // With a controller the closing is left to the animation's trigger; without one the panel is
  // switched off directly.
  if (animator && animator->controller()) {
    animator->SetTrigger("TriClose");
  } else {
    gameObject().SetActive(false);
  }
}
