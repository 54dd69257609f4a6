/*
 * Drives the lobby panel of the shared online fixture against the scripted room service. The tests
 * press the panel's buttons, push the service's answers by hand and run frames so that they take
 * effect. They then compare the calls the service recorded with what the panel shows. SetUp opens
 * the lobby as already connected, so no test here goes through the connecting step.
 */
#include <string>

#include "OnlineFixture.h"
#include "engine/Template.h"
#include "game/core/GameContent.h"
#include "game/core/SaveLoadData.h"
#include "game/online/ButtonRoom.h"

namespace {

using Kind = engine::RoomEvent::Kind;

class LobbyTest : public OnlineTest {
 protected:
  void SetUp() override {
    // The base builds the scene first; lobby_, rooms_ and the captions are null until it has run.
    OnlineTest::SetUp();
    rooms_->isConnected = true;
    playCaption_->color = glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);
    roomCaption_->color = glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);
    // Replaces the base fixture's Alice before CallStart, so the lobby starts with these names and
    // with captions that are not in the refused colour.
    Modules::namePlayOnline = "Play1";
    Modules::nameRoomOnline = "Room1";
    lobby_->CallStart();
  }
  bool Red(const engine::Text* caption) const {
    return caption->color == MessageNetwork::kRefusedColor;
  }
};

TEST_F(LobbyTest, EmptyOrBlankNamesBlockTheRequestAndFlashTheirFieldForASecond) {
  const struct {
    const char* play;
    const char* room;
    bool created;
    bool playRed, roomRed;
  } kCases[] = {
      {"  Ann ", " Track5 ", true, false, false},
      {"   ", "Track5", false, true, false},
      {"Ann", "", false, false, true},
      {"", " ", false, true, true},
  };
  for (const auto& c : kCases) {
    // Recorded calls pile up, so without this the first row's CreateRoom would be found again in
    // the three rows that must not send one.
    rooms_->calls.clear();
    playField_->text = c.play;
    roomField_->text = c.room;
    lobby_->ButtonCreateRoom();
    // The recorded call holds the trimmed room name: " Track5 " was typed, Track5 was sent.
    EXPECT_EQ(rooms_->Called("CreateRoom Track5 2"), c.created) << c.play << "|" << c.room;
    EXPECT_EQ(Red(playCaption_), c.playRed) << c.play;
    EXPECT_EQ(Red(roomCaption_), c.roomRed) << c.room;
    // 22 frames of 0.05 s, just past the one second flash. The captions must be back before the
    // next row checks them.
    Seconds(1.1f);
    EXPECT_FALSE(Red(playCaption_) || Red(roomCaption_)) << "colours back after 1 s";
  }
  // The passing names were trimmed, kept and saved.
  EXPECT_EQ(Modules::namePlayOnline, "Ann");
  // Both values stem from the first row; the blank names in the later rows did not overwrite them.
  EXPECT_EQ(SaveLoadData::LoadData("NetworkNamePlay", true), "Ann");
  EXPECT_EQ(SaveLoadData::LoadData("NetworkNameRoom", true), "Track5");
}

TEST_F(LobbyTest, RefusalsShowTheirQuickMessageForASecond) {
  lobby_->textRoomExists = "exists";
  lobby_->textNoRoom = "none";
  lobby_->textRaceStarted = "started";
  const struct {
    // A lambda without captures converts to a plain function pointer, which lets each row carry
    // its own button press.
    void (*press)(MessageNetwork&);
    Kind refusal;
    const char* shown;
  } kCases[] = {
      {[](MessageNetwork& l) { l.ButtonCreateRoom(); }, Kind::CreateRoomFailed, "exists"},
      {[](MessageNetwork& l) { l.ButtonJoinRandom(); }, Kind::JoinRandomFailed, "none"},
      {[](MessageNetwork& l) { l.ButtonJoinSelect("Room9"); }, Kind::JoinRoomFailed, "started"},
  };
  for (const auto& c : kCases) {
    c.press(*lobby_);
    // The refusal comes after the request, as a service would answer it, and the next frame
    // handles it.
    rooms_->Push(c.refusal);
    Frames(1);
    EXPECT_TRUE(lobby_->quickMessageBox->activeSelf()) << c.shown;
    EXPECT_EQ(lobby_->textContentMessage->text, c.shown);
    // The box has to be hidden again here, or the next row would find it active without having
    // shown anything.
    Seconds(1.1f);
    EXPECT_FALSE(lobby_->quickMessageBox->activeSelf()) << c.shown;
  }
  EXPECT_TRUE(rooms_->Called("JoinRoom Room9"));
}

TEST_F(LobbyTest, ARoomMadeFromTheLobbyIsKeptAfterTheFindBoxWasClosed) {
  find_->isClose = true;  // an earlier search was closed
  lobby_->ButtonCreateRoom();
  EnterRoom(true, 1);
  // A room made by a search that was closed is left on entry, as RoomFlowTest checks; one asked
  // for in the lobby must not be caught by that.
  EXPECT_FALSE(rooms_->Called("LeaveRoom"));
  EXPECT_TRUE(room_->gameObject().activeSelf());
  EXPECT_EQ(room_->textTitleMessage->text, "Room7 (1/2)");
  // This player is alone in the room, so there is nobody to kick.
  EXPECT_FALSE(Enabled(room_->butKick.get()));
}

TEST_F(LobbyTest, ListsTheFirstTenRoomsAndARowJoinsItsRoom) {
  RegisterGameComponents();
  engine::LoadTemplateFolder(std::string(TRAMBOLT_CONTENT_DIR) + "/ui");
  auto model = engine::Engine::Get().templates.Find("RoomRow");
  ASSERT_TRUE(model);
  engine::GameObject* list =
      engine::Engine::Get().CreateObject("ContentListRoom", &lobby_->gameObject());
  engine::Instantiate(model, list)->setName("Item");
  lobby_->contentListRoom = list;
  engine::RoomEvent listing;
  listing.kind = Kind::RoomListUpdated;
  // Twelve rooms, Room0 to Room11, are two more than the list shows, and each holds one player of
  // two.
  for (int i = 0; i < 12; ++i) listing.rooms.push_back({"Room" + std::to_string(i), 1, 2, true});
  rooms_->Push(listing);
  Frames(1);
  // Twice: the second refresh replaces the rows of the first.
  for (int refresh = 0; refresh < 2; ++refresh) {
    lobby_->UpdateRooms();
    Frames(1);
  }
  std::vector<engine::GameObject*> rows;
  for (engine::Transform* child : list->transform().children())
    if (child->gameObject().activeSelf()) rows.push_back(&child->gameObject());
  // Rows left over from the first refresh would make 20. It is an assertion because rows[9] is
  // read below.
  ASSERT_EQ(rows.size(), 10u);
  auto text = [](engine::GameObject* row, const char* part) {
    return row->transform().Find(part)->gameObject().GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(text(rows[0], "Name"), "Room0");
  EXPECT_EQ(text(rows[9], "Name"), "Room9");
  EXPECT_EQ(text(rows[3], "Member"), "1/2");
  // A row from the middle shows that each click handler keeps its own room name, not the first or
  // the last one.
  rows[3]->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(rooms_->Called("JoinRoom Room3"));
}

}  // namespace
