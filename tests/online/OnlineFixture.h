/*
 * Builds a small online scene in code, wires it to the room manager and lets tests run it in
 * simulated time. A test sets flags on the scripted service, pushes events, ticks the engine so
 * that they are handled, and then reads the recorded calls, the widgets or the shared values in
 * Modules. The helpers set the flags before pushing the matching event, so a handler that asks the
 * service sees a state that agrees with it. The raw pointers held here do not own what they point
 * to.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ScriptedRooms.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/online/ButtonStatus.h"
#include "game/online/MessageFindOpponent.h"
#include "game/online/MessageNetwork.h"
#include "game/online/MessageRoom.h"
#include "game/online/NetworkMagnager.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/online/SendViewEnemyNew.h"
#include "support/TestWorld.h"

// The room manager with its find box, lobby, room panel, opponent panel and pause button,
// playing against a scripted room service.
class OnlineTest : public TestWorld {
 protected:
  // Simulated seconds per tick; no test waits for real time.
  static constexpr float kFrame = 0.05f;

  void SetUp() override {
    TestWorld::SetUp();
    auto client = std::make_unique<ScriptedRooms>();
    // The pointer is taken before the move hands ownership over. It is valid only while this
    // client stays installed.
    rooms_ = client.get();
    engine::SetRoomClient(std::move(client));
    engine::Engine& engine = engine::Engine::Get();
    Modules::namePlayOnline = "Alice";

    engine::GameObject* findBox = engine.CreateObject("FindOpponentsBox");
    find_ = findBox->AddComponent<MessageFindOpponent>();
    find_->iconLoading = engine.CreateObject("IconLoading", findBox);
    engine::GameObject* number = engine.CreateObject("NumLoading", findBox);
    // The countdown is kept twice: count_ gives its text, numLoading the object whose active state
    // tells whether the number shows.
    count_ = number->AddComponent<engine::Text>();
    find_->numLoading = number;

    engine::GameObject* lobbyBox = engine.CreateObject("NetworkBox");
    lobby_ = lobbyBox->AddComponent<MessageNetwork>();
    playField_ = engine.CreateObject("InputNamePlay", lobbyBox)->AddComponent<engine::InputField>();
    roomField_ = engine.CreateObject("InputNameRoom", lobbyBox)->AddComponent<engine::InputField>();
    lobby_->inputNamePlay = playField_;
    lobby_->inputNameRoom = roomField_;
    playCaption_ = engine.CreateObject("CaptionPlay", lobbyBox)->AddComponent<engine::Text>();
    roomCaption_ = engine.CreateObject("CaptionRoom", lobbyBox)->AddComponent<engine::Text>();
    lobby_->placeholderPlay = playCaption_;
    lobby_->placeholderRoom = roomCaption_;
    engine::GameObject* quick = engine.CreateObject("QuickMessage", lobbyBox);
    // Hidden from the start, so a test that finds it active knows that a message was shown.
    quick->SetActive(false);
    lobby_->quickMessageBox = quick;
    lobby_->textContentMessage = quick->AddComponent<engine::Text>();

    engine::GameObject* roomBox = engine.CreateObject("RoomBox");
    room_ = roomBox->AddComponent<MessageRoom>();
    room_->textTitleMessage = engine.CreateObject("Title", roomBox)->AddComponent<engine::Text>();
    room_->nameCompetitor = engine.CreateObject("Name", roomBox)->AddComponent<engine::Text>();
    room_->butKick = StatusButton("ButKick", roomBox);
    room_->butStart = StatusButton("ButStart", roomBox);
    // Hidden once its parts are in place; the room panel then becomes active only when something
    // opens it.
    roomBox->SetActive(false);

    engine::GameObject* holder = engine.CreateObject("NetworkManager");
    manager_ = holder->AddComponent<NetworkMagnager>();
    // The boxes are built before the manager, so all its references can be filled in before the
    // first tick runs it.
    manager_->messageFindBox = findBox;
    manager_->networkBox = lobbyBox;
    manager_->roomBox = roomBox;
    camera_ = engine.CreateObject("CameraRender");
    camera_->SetActive(false);
    manager_->cameraRender = camera_;
    pause_ = StatusButton("ButtonPause", nullptr);
    manager_->buttonPause = pause_;
    // Counts the starts instead of running a race, so a test can tell one start from none or two.
    manager_->startRun = [this] { ++runsStarted_; };
    engine::GameObject* panel = engine.CreateObject("PanelViewEnemy");
    view_ = panel->AddComponent<RunEffectViewEnemy>();
    live_ = engine.CreateObject("ImageLive", panel)->AddComponent<engine::Image>();
    manager_->imageShowLive = live_;
    Modules::panelViewEnemy = panel;
    // One tick with everything wired, before the test's own first step.
    Frames(1);
  }

  void TearDown() override {
    // Takes the scripted service out before the world goes down; rooms_ must not be used after
    // this.
    engine::SetRoomClient(nullptr);
    TestWorld::TearDown();
  }

  // The parent may be null, as it is for the pause button. Both the button and its status sit on
  // the same object, which is what Enabled relies on.
  engine::GameObject* StatusButton(const char* name, engine::GameObject* parent) {
    engine::GameObject* button = engine::Engine::Get().CreateObject(name, parent);
    button->AddComponent<engine::Button>();
    auto* status = button->AddComponent<ButtonStatus>();
    status->myBackground = button->AddComponent<engine::Image>();
    return button;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine::Engine::Get().Tick(kFrame);
  }
  // Adding a half rounds to the nearest frame: 1.1 / 0.05 gives 22, where plain truncation could
  // give 21 if the division fell slightly short.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // Searching in the lobby of a reachable service.
  void OpenFindBox() {
    find_->gameObject().SetActive(true);
    find_->CallStart();
    // The service counts as connected only if the box really asked for it, so a search that never
    // calls Connect fails later on. A test that clears the calls must do so before this helper.
    rooms_->isConnected = rooms_->Called("Connect v1.0");
    rooms_->Push(engine::RoomEvent::Kind::ConnectedToLobby);
    // By the end of this wait the box has asked for a random room, as the host test in
    // RoomFlowTest checks.
    Seconds(1.1f);
  }
  void EnterRoom(bool master, int players) {
    rooms_->isInRoom = true;
    rooms_->isMaster = master;
    // The count includes this player: 1 for a host alone, 2 for a guest joining one.
    rooms_->players = players;
    // Only the side that made the room hears of its creation, and it hears that before the join.
    if (master) rooms_->Push(engine::RoomEvent::Kind::CreatedRoom);
    rooms_->Push(engine::RoomEvent::Kind::JoinedRoom);
    Frames(1);
  }
  // The countdown's texts as they change, until it has shown 0 or time runs out.
  std::vector<std::string> Countdown() {
    std::vector<std::string> shown;
    // At most 120 frames, 6 simulated seconds, so a countdown that stalls ends the loop with a
    // short list instead of hanging.
    for (int i = 0; i < 120 && (shown.empty() || shown.back() != "0"); ++i) {
      Frames(1);
      // Text is taken only while the number is visible and differs from the last one, so a value
      // standing for many frames is listed once.
      if (find_->numLoading->activeSelf() && (shown.empty() || shown.back() != count_->text))
        shown.push_back(count_->text);
    }
    return shown;
  }
  // How the room manager bound a stream object's live picture to the panel: "write", "read",
  // or "" when it did not.
  std::string Bound(const char* name) const {
    engine::GameObject* object = engine::Engine::Get().Find(name);
    auto* view = object ? object->GetComponent<SendViewEnemyNew>() : nullptr;
    // A missing object, one without a view and one showing on another image all count as not
    // bound.
    if (!view || view->myImage.get() != live_) return "";
    // A view that writes uses its send buffer, one that reads its receive buffer; the buffer gets
    // its width when the view starts.
    const engine::RgbPicture& buffer = view->isWriting ? view->sendImage : view->receiveImage;
    if (buffer.width != view->widthImage) return "";  // never started
    return view->isWriting ? "write" : "read";
  }
  // The race's result as the panel counted it: none, or one win or loss.
  std::vector<bool> Results() const {
    if (!view_->statusRun) return {};
    // The braces make a list of one element holding the outcome, not a list of that size.
    return {view_->mesWin};
  }
  bool Enabled(engine::GameObject* button) const {
    // Both halves count: a button that looks enabled but cannot be clicked, or the reverse, is not
    // enabled.
    return button->GetComponent<ButtonStatus>()->enabledLook() &&
           button->GetComponent<engine::Button>()->interactable;
  }

  ScriptedRooms* rooms_ = nullptr;
  NetworkMagnager* manager_ = nullptr;
  MessageFindOpponent* find_ = nullptr;
  engine::Text* count_ = nullptr;
  MessageNetwork* lobby_ = nullptr;
  engine::InputField* playField_ = nullptr;
  engine::InputField* roomField_ = nullptr;
  engine::Text* playCaption_ = nullptr;
  engine::Text* roomCaption_ = nullptr;
  MessageRoom* room_ = nullptr;
  engine::GameObject* camera_ = nullptr;
  engine::GameObject* pause_ = nullptr;
  RunEffectViewEnemy* view_ = nullptr;
  engine::Image* live_ = nullptr;
  int runsStarted_ = 0;
};
