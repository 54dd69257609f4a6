#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Rooms.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UI.h"

// The named-room lobby: the open rooms, the player's and the room's names, create, join and
// random join, short messages for refusals, and a tab with the multiplayer ranking.
class MessageNetwork : public engine::Component {
 public:
  static constexpr int kMaxRows = 10;
  static constexpr float kRefreshSeconds = 3.0f;
  static constexpr float kFlashSeconds = 1.0f;
  static constexpr float kQuickSeconds = 1.0f;
  static constexpr glm::vec4 kRefusedColor{1.0f, 0.0f, 0.0f, 1.0f};

  engine::Weak<engine::GameObject> contentFullA, loadingTextA;
  engine::Weak<engine::GameObject> contentFullB, loadingTextB;
  engine::Weak<engine::InputField> inputNamePlay, inputNameRoom;
  engine::Weak<engine::Text> placeholderPlay, placeholderRoom;  // the fields' captions
  engine::Weak<engine::GameObject> contentListRoom;             // holds the row template "Item"
  engine::Weak<engine::GameObject> quickMessageBox;
  engine::Weak<engine::Text> textContentMessage;
  glm::vec4 originColorPlay{1.0f}, originColorRoom{1.0f};
  engine::Weak<engine::GameObject> panelNetwork, panelRanking;
  engine::Weak<engine::GameObject> listTempMultiPlayer;
  glm::vec3 pointListMultiPlayer{0.0f};
  std::vector<std::shared_ptr<const engine::Texture>> listAvatarMultiPlayer;
  engine::Weak<engine::GameObject> panelTopMultiPlayer;
  bool statusPost = false;

  // The refusals' texts in the player's language, set by whoever builds the lobby.
  std::string textRoomExists = "Room name already exists, please enter another name!";
  std::string textNoRoom = "No room is found at this time, please create a new room!";
  std::string textRaceStarted = "The race was started in this room, please choose another room!";
  // The ranking tab's loading: post the record, then fetch and build the board (the score
  // service's, which is not this folder's); unset: the tab keeps its loading text.
  std::function<void(MessageNetwork&)> startLoadRanking;

  void Awake() override;
  void CallStart();
  void UpdateRooms();
  bool CheckAndSavePlay();
  bool CheckAndSaveRoom();
  void ButtonCreateRoom();
  void ButtonJoinRandom();
  void ButtonJoinSelect(const std::string& nameRoom);
  void ShowQuickMessage(const std::string& text, float timeHide);
  void HideQuickMessage();
  void ButtonNetwork();
  void ButtonRanking();
  void ButtonCloseBox();
  // The service refused a request of the lobby.
  void ShowRefused(engine::RoomEvent::Kind kind);
  // The ranking has been built (or not): show it in place of the loading text.
  void ShowRanking();

 private:
  void RestoreColors();
  bool Request();
};
