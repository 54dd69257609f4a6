/*
 * Plays an online match from either side, from the search to the race and its end or a broken
 * connection. The tests stand in for the service and the other player: they push events and remote
 * calls, run frames, and check what the manager sent, created and showed. A match goes through
 * search, join, exchange of names, countdown, one stream object per side and the start call, and
 * GuestReachesStart covers that whole path for the tests that begin in a race. Tests that handle
 * pictures install a codec and take it out again at the end, since it is global.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "engine/ImageCodec.h"
#include "game/online/NameList.h"
#include "game/services/FacebookController.h"
#include "platform/TurboJpegCodec.h"
#include "support/ScriptedSocial.h"

namespace {

using Kind = engine::RoomEvent::Kind;
using engine::RpcTarget;
using Names = std::vector<std::string>;

// Splitting gives one piece more than there are separators, so an empty text yields one empty
// piece and not an empty list, while joining an empty list yields an empty text.
TEST(NameListTest, JoinsWithoutTrailingSeparatorAndSplitsKeepingEmptyPieces) {
  EXPECT_EQ(ImportDataArray({}, ';'), "");
  EXPECT_EQ(ImportDataArray({"Ann"}, ';'), "Ann");
  EXPECT_EQ(ImportDataArray({"Ann", "", "Bo"}, ';'), "Ann;;Bo");
  const struct {
    const char* text;
    Names pieces;
  } kCases[] = {
      {"", {""}},
      {"Ann", {"Ann"}},
      {"Ann;Bo", {"Ann", "Bo"}},
      {";", {"", ""}},
      {"Ann;;Bo;", {"Ann", "", "Bo", ""}},
  };
  for (const auto& c : kCases) EXPECT_EQ(ExportDataArray(c.text, ';'), c.pieces) << c.text;
}

class RoomFlowTest : public OnlineTest {
 protected:
  // The guest's side up to the host's start call.
  void GuestReachesStart() {
    // The name is set before the search, because the join request carries it to the host.
    Modules::namePlayOnline = "Bob";
    OpenFindBox();
    EnterRoom(false, 2);
    rooms_->PushRpc("SendJoinRoom", "Alice;Bob");
    Frames(1);
    // Runs the guest's countdown to its end; the texts do not matter here.
    Countdown();
    // The host's stream object appears before the call that announces it. View 1001 belongs to the
    // host, 1002 to the guest.
    rooms_->PushCreated("PreSyncServer", 1001);
    rooms_->PushRpc("SendSyncServer");
    rooms_->PushRpc("SendStartGame");
    Frames(1);
  }
};

TEST_F(RoomFlowTest, HostWaitsInItsOwnRoomAndStartsBothRacesOnlyThroughSendStartGame) {
  OpenFindBox();
  EXPECT_TRUE(rooms_->Called("Connect v1.0"));
  EXPECT_TRUE(rooms_->Called("JoinRandomRoom"));
  // No open room was found, which makes the box create one of its own.
  rooms_->Push(Kind::JoinRandomFailed);
  Frames(1);
  // The two spaces stand around an empty room name; a room made in the lobby has its name there.
  EXPECT_TRUE(rooms_->Called("CreateRoom  2"));
  EnterRoom(true, 1);
  EXPECT_EQ(Modules::listNamePlayer, Names{"Alice"});

  // The host adds the asking player to its list and sends the whole list back, itself first.
  rooms_->PushRpc("AskJoinRoom", "Bob");
  rooms_->players = 2;
  Frames(1);
  EXPECT_EQ(Modules::listNamePlayer, (Names{"Alice", "Bob"}));
  ASSERT_FALSE(rooms_->sent.empty());
  EXPECT_EQ(rooms_->sent[0].name, "SendJoinRoom");
  EXPECT_EQ(rooms_->sent[0].target, RpcTarget::Others);
  EXPECT_EQ(rooms_->sent[0].text, "Alice;Bob");
  EXPECT_TRUE(Enabled(room_->butKick.get()));

  EXPECT_EQ(Countdown(), (Names{"3", "2", "1", "0"}));
  // At 0 the host closes the room, creates its stream object and announces it, but does not start
  // its own race yet.
  EXPECT_TRUE(rooms_->Called("Close"));
  EXPECT_EQ(rooms_->created, Names{"PreSyncServer"});
  EXPECT_EQ(rooms_->sent.back().name, "SendSyncServer");
  EXPECT_FALSE(Modules::startViewOnline) << "the host waits for the guest's stream object";
  EXPECT_EQ(runsStarted_, 0);

  // The guest's stream object and its call are the answer the host was waiting for.
  rooms_->PushCreated("PreSyncClient", 1002);
  rooms_->PushRpc("SendSyncClient");
  Frames(2);
  EXPECT_EQ(rooms_->sent.back().name, "SendStartGame");
  // The call goes to all, the host included, so both sides start by the same message.
  EXPECT_EQ(rooms_->sent.back().target, RpcTarget::All);
  EXPECT_TRUE(Modules::startViewOnline);
  EXPECT_EQ(runsStarted_, 1);
  EXPECT_FALSE(find_->gameObject().activeSelf());
  EXPECT_TRUE(camera_->activeSelf());
  // Each side writes its own stream and reads the other's: the host writes the server object, and
  // the guest test expects the reverse.
  EXPECT_EQ(Bound("PreSyncServer(Clone)"), "write");
  EXPECT_EQ(Bound("PreSyncClient(Clone)"), "read");
}

TEST_F(RoomFlowTest, GuestAsksToJoinCountsDownButStartsOnlyOnTheHostsCalls) {
  Modules::namePlayOnline = "Bob";
  OpenFindBox();
  EnterRoom(false, 2);
  ASSERT_FALSE(rooms_->sent.empty());
  EXPECT_EQ(rooms_->sent[0].name, "AskJoinRoom");
  // Only the host is asked, since it keeps the list of names.
  EXPECT_EQ(rooms_->sent[0].target, RpcTarget::MasterClient);
  EXPECT_EQ(rooms_->sent[0].text, "Bob");
  rooms_->PushRpc("SendJoinRoom", "Alice;Bob");
  Frames(1);
  EXPECT_EQ(Modules::listNamePlayer, (Names{"Alice", "Bob"}));
  EXPECT_EQ(room_->nameCompetitor->text, "Alice");
  // Starting the race is left to the host, so the guest's button stays off.
  EXPECT_FALSE(Enabled(room_->butStart.get()));

  EXPECT_EQ(Countdown(), (Names{"3", "2", "1", "0"}));
  EXPECT_FALSE(rooms_->Called("Close")) << "a guest's start call does nothing";
  EXPECT_TRUE(rooms_->created.empty());

  rooms_->PushCreated("PreSyncServer", 1001);
  rooms_->PushRpc("SendSyncServer");
  Frames(1);
  // The guest creates its stream object only in reply to the host's call; after its countdown
  // alone there was none.
  EXPECT_EQ(rooms_->created, Names{"PreSyncClient"});
  EXPECT_EQ(rooms_->sent.back().name, "SendSyncClient");
  EXPECT_EQ(rooms_->sent.back().target, RpcTarget::MasterClient);
  // Having answered, the guest still waits for the start call.
  EXPECT_FALSE(Modules::startViewOnline);

  rooms_->PushRpc("SendStartGame");
  Frames(1);
  EXPECT_TRUE(Modules::startViewOnline);
  EXPECT_EQ(runsStarted_, 1);
  EXPECT_EQ(Bound("PreSyncServer(Clone)"), "read");
  EXPECT_EQ(Bound("PreSyncClient(Clone)"), "write");
}

TEST_F(RoomFlowTest, ANameHoldingTheSeparatorReachesTheGuestAsTwoEntries) {
  OpenFindBox();
  EnterRoom(true, 1);
  rooms_->PushRpc("AskJoinRoom", "Bo;b");
  Frames(1);
  ASSERT_FALSE(rooms_->sent.empty());
  // The list travels as one text joined by semicolons, with no escaping of a semicolon inside a
  // name. Two names on the host's side therefore become three on the guest's.
  const std::string wire = rooms_->sent[0].text;
  EXPECT_EQ(wire, "Alice;Bo;b");
  // The same text on the guest's side.
  rooms_->PushRpc("SendJoinRoom", wire);
  Frames(1);
  EXPECT_EQ(Modules::listNamePlayer, (Names{"Alice", "Bo", "b"}));
}

TEST_F(RoomFlowTest, ClosingTheBoxWhileTheRoomIsMadeLeavesItOnceItExists) {
  OpenFindBox();
  rooms_->Push(Kind::JoinRandomFailed);
  Frames(1);
  // The box is closed between the request for a room and its arrival, so there is nothing to leave
  // yet; the wish has to be kept until the room is entered.
  find_->ButtonCloseBox();
  EXPECT_FALSE(rooms_->Called("LeaveRoom")) << "not in the room yet";
  EnterRoom(true, 1);
  EXPECT_TRUE(rooms_->Called("LeaveRoom"));
  EXPECT_TRUE(Modules::listNamePlayer.empty());
  // A late refusal of the random join makes no other room.
  rooms_->isInRoom = false;
  rooms_->Push(Kind::JoinRandomFailed);
  // Long enough for a repeated attempt to show up among the calls.
  Seconds(2.0f);
  int creates = 0;
  // Counts the calls that begin with CreateRoom, each match adding 1. The single one is from the
  // first failed join.
  for (const auto& call : rooms_->calls) creates += call.rfind("CreateRoom", 0) == 0;
  EXPECT_EQ(creates, 1);
}

TEST_F(RoomFlowTest, AKickMakesTheGuestLeaveAndTheHostFollow) {
  // The guest leaves only for its own name.
  for (const char* kicked : {"Carol", "Bob"}) {
    Modules::namePlayOnline = "Bob";
    // Cleared for each name, so that Called speaks only of this kick.
    rooms_->calls.clear();
    rooms_->isInRoom = true;
    rooms_->PushRpc("SendKickPlayer", kicked);
    Frames(1);
    EXPECT_EQ(rooms_->Called("LeaveRoom"), std::string(kicked) == "Bob") << kicked;
  }
  // The host.
  Modules::namePlayOnline = "Alice";
  // The guest's LeaveRoom must not pass for the host's in the checks below.
  rooms_->calls.clear();
  OpenFindBox();
  EnterRoom(true, 1);
  rooms_->PushRpc("AskJoinRoom", "Bob");
  Frames(1);
  // Kicking only sends the name. The host stays in the room until the service reports that the
  // other player is gone.
  manager_->KickPlayer();
  EXPECT_EQ(rooms_->sent.back().name, "SendKickPlayer");
  EXPECT_EQ(rooms_->sent.back().text, "Bob");
  EXPECT_FALSE(rooms_->Called("LeaveRoom"));
  rooms_->Push(Kind::OtherPlayerLeft);
  Frames(1);
  EXPECT_TRUE(rooms_->Called("LeaveRoom"));
  EXPECT_TRUE(Results().empty()) << "no race was running";
  rooms_->isInRoom = false;
  // With the room left, the names are dropped and the search box closes.
  rooms_->Push(Kind::LeftRoom);
  Frames(1);
  EXPECT_TRUE(Modules::listNamePlayer.empty());
  EXPECT_FALSE(find_->gameObject().activeSelf());
}

TEST_F(RoomFlowTest, ALostConnectionDuringTheRaceCountsOneFailureAndShowsTheLoss) {
  GuestReachesStart();
  ASSERT_TRUE(Modules::startViewOnline);
  // Disabled beforehand, so finding it enabled at the end proves that the clean-up did it.
  StatusOf(pause_)->Disable();
  rooms_->isConnected = false;
  rooms_->isInRoom = false;
  rooms_->Push({Kind::Disconnected});
  Frames(2);
  // Still one after two frames, so a connection that stays down is not counted again on the next
  // frame.
  EXPECT_EQ(Modules::failNow, 1);
  EXPECT_EQ(Results(), std::vector<bool>{false});
  EXPECT_EQ(Modules::loseNow, 1);
  EXPECT_TRUE(Modules::listNamePlayer.empty());
  EXPECT_FALSE(camera_->activeSelf());
  EXPECT_TRUE(Enabled(pause_));
  // The stream objects of both sides are removed, the guest's own as well as the host's.
  EXPECT_EQ(engine::Engine::Get().Find("PreSyncServer(Clone)"), nullptr);
  EXPECT_EQ(engine::Engine::Get().Find("PreSyncClient(Clone)"), nullptr);
}

TEST_F(RoomFlowTest, AConnectionLostBeforeTheRacesPanelShowsIsALossAllTheSame) {
  // With the panel hidden, the loss has to be recorded without it.
  Modules::panelViewEnemy->SetActive(false);  // the run shows it a moment after the start
  GuestReachesStart();
  ASSERT_TRUE(Modules::startViewOnline);
  rooms_->isConnected = rooms_->isInRoom = false;
  rooms_->Push({Kind::Disconnected});
  Frames(1);
  EXPECT_EQ(Modules::failNow, 1);
  EXPECT_EQ(Modules::loseNow, 1);
  Modules::panelViewEnemy->SetActive(true);
  // The panel is reset when it appears, after the loss was counted; the reset must keep that
  // result, as RaceResultTest also checks.
  view_->ResetView();
  EXPECT_EQ(Results(), std::vector<bool>{false});
}

TEST_F(RoomFlowTest, TheOtherPlayerLeavingDuringTheRaceIsAWinAndThisSideLeavesToo) {
  GuestReachesStart();
  rooms_->Push({Kind::OtherPlayerLeft});
  Frames(1);
  EXPECT_EQ(Results(), std::vector<bool>{true});
  EXPECT_EQ(Modules::winNow, 1);
  EXPECT_TRUE(rooms_->Called("LeaveRoom"));
  // Leaving after the win is this side's own doing and not a lost connection, so no failure is
  // counted.
  EXPECT_EQ(Modules::failNow, 0);
}

TEST_F(RoomFlowTest, APictureTravelsAsA128SquareJpegAndNoPictureAsTheNullAvatar) {
  engine::SetImageCodec(platform::CreateTurboJpegCodec());
  // There is no picture yet, so a call without one is sent and the other side still gets an
  // answer.
  manager_->SyncAvatar();
  EXPECT_EQ(rooms_->sent.back().name, "SendNullAvatar");

  auto mine = std::make_shared<engine::Texture>();
  // Neither square nor 128 wide, so the size checked at the end can only come from scaling.
  mine->width = 32;
  mine->height = 16;
  mine->pixels.assign(32 * 16 * 4, 0);
  // Steps over whole pixels of four bytes and sets the first channel, leaving the others at 0.
  for (size_t i = 0; i < mine->pixels.size(); i += 4) mine->pixels[i] = 240;  // red
  Modules::fbMyAvatar = mine;
  manager_->SyncAvatar();
  ASSERT_EQ(rooms_->sent.back().name, "SendSyncAvatar");
  ASSERT_TRUE(rooms_->sent.back().hasBytes);

  engine::RoomEvent avatar;
  avatar.kind = Kind::Rpc;
  avatar.name = "SendSyncAvatar";
  avatar.hasArgument = avatar.hasBytes = true;
  // The bytes just sent come back as if from the other player, so one test covers both encoding
  // and decoding.
  avatar.bytes = rooms_->sent.back().bytes;
  rooms_->Push(avatar);
  Frames(1);
  ASSERT_NE(Modules::fbEnemyAvatar, nullptr);
  EXPECT_EQ(Modules::fbEnemyAvatar->width, 128);
  EXPECT_EQ(Modules::fbEnemyAvatar->height, 128);
  // The bounds are loose because JPEG is lossy: red went in as 240, green as 0.
  EXPECT_GT(Modules::fbEnemyAvatar->pixels[0], 200);
  EXPECT_LT(Modules::fbEnemyAvatar->pixels[1], 60);
  engine::SetImageCodec(nullptr);
}

TEST_F(RoomFlowTest, TheLoginsPictureShowsInTheFindBoxAndTravelsToTheOtherPlayer) {
  engine::SetImageCodec(platform::CreateTurboJpegCodec());
  auto network = std::make_unique<ScriptedSocial>();
  // As with rooms_, the pointer is kept before ownership moves, and is good until the network is
  // replaced below.
  ScriptedSocial* social = network.get();
  engine::SetSocialNetwork(std::move(network));
  engine::Engine& engine = engine::Engine::Get();
  engine.CreateObject("FacebookController")->AddComponent<FacebookController>()->FBlogin();
  // The scripted network answers only when polled, and each frame lets the controller act on the
  // answer; after three rounds the picture is there.
  for (int i = 0; i < 3; ++i) {
    social->Poll();
    Frames(1);
  }
  ASSERT_NE(Modules::fbMyAvatar, nullptr);
  auto* mine = engine.CreateObject("MyAvatar", &find_->gameObject())->AddComponent<engine::Image>();
  find_->myAvatar = mine;
  OpenFindBox();
  // Compares pointers: the box shows the very texture the login stored.
  EXPECT_EQ(mine->sprite, Modules::fbMyAvatar);
  EnterRoom(true, 2);
  Seconds(1.1f);
  // Searched for by name, because other calls are sent around it and its position in the list is
  // not fixed.
  const auto sync = std::find_if(rooms_->sent.begin(), rooms_->sent.end(),
                                 [](const auto& rpc) { return rpc.name == "SendSyncAvatar"; });
  ASSERT_NE(sync, rooms_->sent.end());
  EXPECT_TRUE(sync->hasBytes);
  EXPECT_FALSE(sync->bytes.empty());
  engine::SetSocialNetwork(nullptr);
  engine::SetImageCodec(nullptr);
}

TEST_F(RoomFlowTest, TheOtherSidesStreamReachesTheReaderOfItsView) {
  engine::SetImageCodec(platform::CreateTurboJpegCodec());
  GuestReachesStart();
  // A flat grey frame of 60 by 80 pixels, encoded with the same codec the receiving view uses.
  const auto frame = *engine::imageCodec().EncodeJpeg(
      engine::RgbPicture{60, 80, std::vector<std::uint8_t>(60 * 80 * 3, 200)}, 75);
  engine::RoomEvent item;
  item.kind = Kind::StreamData;
  item.bytes = frame;
  // The order matters: the picture stays once it is set, so the id that must show nothing has to
  // come first.
  for (int viewId : {1002, 1001}) {  // our own view's id first: not shown
    item.viewId = viewId;
    rooms_->Push(item);
    Frames(1);
    EXPECT_EQ(live_->sprite != nullptr, viewId == 1001) << viewId;
  }
  ASSERT_NE(live_->sprite, nullptr);
  EXPECT_EQ(live_->sprite->width, 60);
  engine::SetImageCodec(nullptr);
}

TEST_F(RoomFlowTest, WithoutAServiceTheBoxKeepsSearching) {
  engine::SetRoomClient(nullptr);  // the stand-in that is never connected
  // The scripted service is gone with the call above, so the pointer is dropped and OpenFindBox,
  // which needs it, is replaced by its first two steps.
  rooms_ = nullptr;
  find_->gameObject().SetActive(true);
  find_->CallStart();
  // After 60 frames without a connection the box must still show its loading icon and no
  // countdown.
  Seconds(3.0f);
  EXPECT_TRUE(find_->gameObject().activeSelf());
  EXPECT_TRUE(find_->iconLoading->activeSelf());
  EXPECT_FALSE(find_->numLoading->activeSelf());
}

}  // namespace
