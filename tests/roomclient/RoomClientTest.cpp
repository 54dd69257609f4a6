// Game clients against the real room service on loopback: they meet, talk, create objects,
// stream, leave, and learn of a lost service.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RoomsService.h"
#include "platform/ColyseusRoomClient.h"
#include "platform/RoomClientSettings.h"

namespace {

using Kind = engine::RoomEvent::Kind;
using Bytes = std::vector<std::uint8_t>;
// The bound on a single wait. A wait ends as soon as its condition holds, so this long span slows
// down failing runs and leaves passing ones quick.
constexpr auto kPatience = std::chrono::seconds(10);

// One game's client, polled as the game polls it.
class Player {
 public:
  explicit Player(const std::string& address) : client_(Settings(address)) {}

  // These two operators hand out the wrapped client. With a unique_ptr<Player>,
  // (*player)->Connect() goes from the pointer to the Player and on to the client; with a plain
  // Player* the same client is (**side).
  platform::ColyseusRoomClient& operator*() { return client_; }
  platform::ColyseusRoomClient* operator->() { return &client_; }

  // The next event of this kind not yet taken, polling meanwhile (nothing after the wait).
  std::optional<engine::RoomEvent> Next(Kind kind,
                                        std::function<bool(const engine::RoomEvent&)> also = {},
                                        std::chrono::seconds patience = kPatience) {
    // The search runs over pending_ from the oldest event on and takes out just the one it
    // returns. Events of other kinds, or those that `also` turns down, stay queued in order, so a
    // test may ask for them in a different order than they arrived.
    std::optional<engine::RoomEvent> found;
    Until(patience, [&] {
      for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i].kind == kind && (!also || also(pending_[i]))) {
          found = pending_[i];
          // The index is used no further after the erase: the lambda returns at once, and the
          // event was copied out beforehand.
          pending_.erase(pending_.begin() + static_cast<long>(i));
          return true;
        }
      }
      return false;
    });
    return found;
  }
  // Polls until the condition holds, for a bounded while.
  bool Until(const std::function<bool()>& condition) { return Until(kPatience, condition); }
  // Poll first, then test, then look at the clock. Even with a patience of zero seconds the client
  // is polled once and the condition tried once, which lets Next() with zero patience serve as a
  // plain drain.
  bool Until(std::chrono::seconds patience, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
      // Everything polled goes into pending_, also while the condition looks at something else,
      // such as playerCount(). No event is lost to a wait that was not about it.
      for (auto& event : client_.Poll()) pending_.push_back(std::move(event));
      if (condition()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Looks only at events that were already polled and not yet taken by Next(); it neither polls
  // nor removes. A false answer says something only after an earlier wait has drained the client.
  bool Saw(Kind kind) const {
    for (const auto& event : pending_)
      if (event.kind == kind) return true;
    return false;
  }

 private:
  // Static because it runs in the constructor's initialiser list, while client_ is still being
  // built.
  static platform::RoomClientSettings Settings(const std::string& address) {
    platform::RoomClientSettings settings;
    settings.address = address;
    return settings;
  }
  platform::ColyseusRoomClient client_;
  std::vector<engine::RoomEvent> pending_;
};

// GoogleTest builds a new fixture for each test, so each one has its own service process with no
// rooms left from another. Players are locals of the test bodies and are destroyed before the
// service member.
class RoomClientTest : public ::testing::Test {
 protected:
  // The service starts with the fixture's construction, before SetUp. A fatal failure here keeps
  // the test body from running against a service that never came up.
  void SetUp() override { ASSERT_TRUE(service.running()) << service.why(); }

  // Returns a client that has reached the lobby. The checks are EXPECT rather than ASSERT because
  // a fatal assertion can only be used in a function returning void.
  std::unique_ptr<Player> Connected(const std::string& version = "v1.0") {
    auto player = std::make_unique<Player>(service.address());
    (*player)->Connect(version);
    EXPECT_TRUE(player->Next(Kind::ConnectedToLobby));
    EXPECT_TRUE((*player)->connected());
    return player;
  }

  rooms_test::RoomsService service;
};

TEST_F(RoomClientTest, TwoPlayersMeetAtRandomAndPlayTheirPart) {
  auto host = Connected();
  (*host)->JoinRandomRoom();
  // The new service holds no room, so the random join must fail; this is the cue on which the host
  // makes its own.
  ASSERT_TRUE(host->Next(Kind::JoinRandomFailed));
  (*host)->CreateRoom("", 2);
  ASSERT_TRUE(host->Next(Kind::CreatedRoom));
  // A creator gets both events, CreatedRoom and JoinedRoom. Next() searches by kind, so their
  // order is not tested here.
  ASSERT_TRUE(host->Next(Kind::JoinedRoom));
  EXPECT_TRUE((*host)->inRoom());
  EXPECT_TRUE((*host)->isMasterClient());
  EXPECT_EQ((*host)->playerCount(), 1);
  // The room was created with an empty name, yet must report a usable one. It is kept to check
  // that the guest lands in this room and, later, to join by name.
  const std::string room = (*host)->roomName();
  EXPECT_FALSE(room.empty());

  auto guest = Connected();
  (*guest)->JoinRandomRoom();
  ASSERT_TRUE(guest->Next(Kind::JoinedRoom));
  EXPECT_FALSE(guest->Saw(Kind::CreatedRoom));
  EXPECT_FALSE((*guest)->isMasterClient());
  EXPECT_EQ((*guest)->roomName(), room);
  // The news of a second player reaches each side in its own time, so both counts are polled for
  // rather than read once.
  EXPECT_TRUE(host->Until([&] { return (*host)->playerCount() == 2; }));
  EXPECT_TRUE(guest->Until([&] { return (*guest)->playerCount() == 2; }));
  EXPECT_TRUE((*host)->isMasterClient());

  // RPCs reach their targets, with their arguments.
  (*guest)->SendRpc("AskJoinRoom", engine::RpcTarget::MasterClient, std::string("Bob"));
  // Next() returns the oldest waiting RPC, whatever its name. Each one has to be taken by its
  // receiver before the following exchange, or the checks would read the wrong call.
  auto ask = host->Next(Kind::Rpc);
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->name, "AskJoinRoom");
  EXPECT_TRUE(ask->hasArgument);
  EXPECT_FALSE(ask->hasBytes);
  EXPECT_EQ(ask->text, "Bob");
  (*host)->SendRpc("SendJoinRoom", engine::RpcTarget::Others, std::string("Ann;Bob"));
  auto list = guest->Next(Kind::Rpc);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->text, "Ann;Bob");
  (*guest)->SendRpc("SendSyncAvatar", engine::RpcTarget::Others, Bytes{0xff, 0xd8, 0, 7});
  auto avatar = host->Next(Kind::Rpc);
  ASSERT_TRUE(avatar);
  EXPECT_TRUE(avatar->hasBytes);
  // The bytes include a zero and values above 0x7f, which would be damaged if the argument were
  // handled as text.
  EXPECT_EQ(avatar->bytes, (Bytes{0xff, 0xd8, 0, 7}));
  (*host)->SendRpc("SendStartGame", engine::RpcTarget::All);
  // RpcTarget::All includes the sender, so the host must receive its own call, while Others above
  // reached the guest only through the host's sending.
  for (Player* side : {host.get(), guest.get()}) {
    auto start = side->Next(Kind::Rpc);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->name, "SendStartGame");
    EXPECT_FALSE(start->hasArgument);
  }

  // Objects created over the network, and the stream of the one each side owns.
  EXPECT_EQ((*host)->NetworkCreate("PreSyncServer"), 1001);
  // The ids are returned by the call itself, before any polling. The two sides get 1001 and 2001,
  // so objects created at the same time do not collide.
  EXPECT_EQ((*guest)->NetworkCreate("PreSyncClient"), 2001);
  // Each side hears of both objects, its own included. Choosing by viewId makes the order of
  // arrival irrelevant.
  auto mine = host->Next(Kind::NetworkCreated, [](auto& e) { return e.viewId == 1001; });
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->name, "PreSyncServer");
  EXPECT_TRUE(mine->ownerIsMe);
  auto theirs = host->Next(Kind::NetworkCreated, [](auto& e) { return e.viewId == 2001; });
  ASSERT_TRUE(theirs);
  EXPECT_EQ(theirs->name, "PreSyncClient");
  EXPECT_FALSE(theirs->ownerIsMe);
  auto seen = guest->Next(Kind::NetworkCreated, [](auto& e) { return e.viewId == 1001; });
  ASSERT_TRUE(seen);
  EXPECT_FALSE(seen->ownerIsMe);

  // An item over the limit is not sent; the next one travels.
  (*host)->SendStream(1001, Bytes(70 * 1024, 1));
  (*host)->SendStream(1001, Bytes{'f', 'r', 'a', 'm', 'e'});
  // The first item was 70 * 1024 = 71680 bytes. That the first stream event is the five-byte one
  // shows both that the large item was left out and that the connection outlived it.
  auto frame = guest->Next(Kind::StreamData);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->viewId, 1001);
  EXPECT_EQ(frame->bytes, (Bytes{'f', 'r', 'a', 'm', 'e'}));

  // A third player finds no room, by chance or by name; the lobby shows the full room.
  auto third = Connected();
  (*third)->JoinRandomRoom();
  EXPECT_TRUE(third->Next(Kind::JoinRandomFailed));
  (*third)->JoinRoom(room);
  EXPECT_TRUE(third->Next(Kind::JoinRoomFailed));
  EXPECT_FALSE((*third)->inRoom());
  // Listings from before the room filled up may still be queued. The search passes over them until
  // one shows 2 of 2 players.
  EXPECT_TRUE(third->Next(Kind::RoomListUpdated, [&](const engine::RoomEvent& e) {
    for (const auto& listed : e.rooms)
      if (listed.name == room && listed.playerCount == 2 && listed.maxPlayers == 2) return true;
    return false;
  }));

  // The guest leaves; the host is told.
  (*guest)->LeaveRoom();
  EXPECT_TRUE(guest->Next(Kind::LeftRoom));
  EXPECT_FALSE((*guest)->inRoom());
  // Leaving a room does not end the connection: the guest is back outside and could join again.
  EXPECT_TRUE((*guest)->connected());
  EXPECT_TRUE(host->Next(Kind::OtherPlayerLeft));
  EXPECT_EQ((*host)->playerCount(), 1);
  EXPECT_TRUE((*host)->inRoom());
}

// Room names and lobby lists are kept apart by game version, and a room ends with its master.
TEST_F(RoomClientTest, NamedRoomsClosedRoomsAndGameVersions) {
  auto host = Connected();
  (*host)->CreateRoom("Arena", 2);
  ASSERT_TRUE(host->Next(Kind::CreatedRoom));
  ASSERT_TRUE(host->Next(Kind::JoinedRoom));
  EXPECT_EQ((*host)->roomName(), "Arena");

  auto other = Connected("v2.0");
  (*other)->JoinRoom("Arena");
  // Arena has a free seat at this point, so only the differing version can be the cause of the
  // refusal.
  EXPECT_TRUE(other->Next(Kind::JoinRoomFailed));
  (*other)->JoinRandomRoom();
  EXPECT_TRUE(other->Next(Kind::JoinRandomFailed));

  auto guest = Connected();
  (*guest)->CreateRoom("Arena", 2);
  auto refused = guest->Next(Kind::CreateRoomFailed);
  ASSERT_TRUE(refused);
  // The same name in the same version is refused with a readable reason. The refusal leaves the
  // client usable, as the join right after it shows.
  EXPECT_NE(refused->text.find("already exists"), std::string::npos) << refused->text;
  (*guest)->JoinRoom("Arena");
  ASSERT_TRUE(guest->Next(Kind::JoinedRoom));
  EXPECT_EQ((*guest)->roomName(), "Arena");
  // The other version's lobby lists nothing of this one's, the right version's does.
  EXPECT_TRUE(guest->Next(Kind::RoomListUpdated, [](const engine::RoomEvent& e) {
    return e.rooms.size() == 1 && e.rooms[0].name == "Arena";
  }));
  // An always-true condition makes this exactly one poll.
  other->Until([] { return true; });
  // Zero patience takes the listings already received, one per turn, until Next() comes back empty
  // and ends the loop. Each of them must be without rooms.
  while (auto listing = other->Next(Kind::RoomListUpdated, {}, std::chrono::seconds(0)))
    EXPECT_TRUE(listing->rooms.empty());

  // The master leaves: the guest hears it, and the room ends for it too.
  (*host)->LeaveRoom();
  EXPECT_TRUE(host->Next(Kind::LeftRoom));
  // The guest gets two events without having called LeaveRoom: first it is told of the other's
  // leaving, and it is put out of the room as well.
  EXPECT_TRUE(guest->Next(Kind::OtherPlayerLeft));
  EXPECT_TRUE(guest->Next(Kind::LeftRoom));
  EXPECT_FALSE((*guest)->inRoom());

  // A room its master closed takes nobody, though it has a free seat.
  (*host)->CreateRoom("Locked", 2);
  ASSERT_TRUE(host->Next(Kind::CreatedRoom));
  (*host)->SetRoomOpen(false);
  // Waiting until the lobby shows the room as closed makes sure the service has applied
  // SetRoomOpen before the guest tries. Otherwise the join could overtake it and succeed.
  ASSERT_TRUE(guest->Next(Kind::RoomListUpdated, [](const engine::RoomEvent& e) {
    for (const auto& listed : e.rooms)
      if (listed.name == "Locked" && !listed.open) return true;
    return false;
  }));
  (*guest)->JoinRoom("Locked");
  EXPECT_TRUE(guest->Next(Kind::JoinRoomFailed));
}

TEST_F(RoomClientTest, ALostServiceDisconnectsEveryone) {
  auto host = Connected();
  (*host)->CreateRoom("", 2);
  ASSERT_TRUE(host->Next(Kind::JoinedRoom));
  auto guest = Connected();
  (*guest)->JoinRandomRoom();
  ASSERT_TRUE(guest->Next(Kind::JoinedRoom));
  EXPECT_GE((*host)->pingMs(), -1);
  // -1 stands for no measurement yet; a real value turns up only after some polling.
  EXPECT_TRUE(host->Until([&] { return (*host)->pingMs() >= 0; }));

  // The process is killed outright, so the clients get no farewell and must notice the broken
  // connection themselves.
  service.Kill();
  for (Player* side : {host.get(), guest.get()}) {
    auto lost = side->Next(Kind::Disconnected);
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->text.empty());
    EXPECT_FALSE((**side).connected());
    EXPECT_FALSE((**side).inRoom());
    EXPECT_FALSE((**side).isMasterClient());
    EXPECT_EQ((**side).pingMs(), -1);
    EXPECT_FALSE(side->Saw(Kind::Disconnected));  // said once
  }
  // Without a service, a new connection fails and says so.
  Player late(service.address());
  // The address is still readable after Kill(), which ends the process but leaves the stored
  // string alone.
  late->Connect("v1.0");
  EXPECT_TRUE(late.Next(Kind::Disconnected));
  // A request without a connection is answered by its own failure event, so a game waiting for the
  // outcome is not left hanging.
  late->JoinRandomRoom();
  EXPECT_TRUE(late.Next(Kind::JoinRandomFailed));
}

// Needs no service, hence no fixture: the http scheme already rules the address out. The failure
// comes as an event from Poll(), not from the constructor or Connect().
TEST(RoomClientAddress, ABadAddressNeverConnects) {
  platform::RoomClientSettings settings;
  settings.address = "http://127.0.0.1:1/";
  platform::ColyseusRoomClient client(settings);
  client.Connect("v1.0");
  std::vector<engine::RoomEvent> events;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (events.empty() && std::chrono::steady_clock::now() < deadline) {
    events = client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Polled directly rather than through Player, so that the whole first batch is seen: one event
  // and nothing beside it.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::Disconnected);
  EXPECT_FALSE(client.connected());
}

}  // namespace

namespace {

// Two service processes sharing their rooms on one Redis: a client of each meets the other,
// the joiner sent on to the process that holds the room, and both lobbies list it.
TEST(RoomClientOnRedis, ClientsOfTwoProcessesMeet) {
  // Declared first and therefore destroyed last: the players go first, then both services, and
  // Redis after them.
  rooms_test::RedisServer redis;
  ASSERT_TRUE(redis.running());
  rooms_test::RoomsService one({"--redis", redis.url()}), two({"--redis", redis.url()});
  ASSERT_TRUE(one.running()) << one.why();
  ASSERT_TRUE(two.running()) << two.why();
  Player host(one.address()), guest(two.address());
  host->Connect("v1.0");
  guest->Connect("v1.0");
  ASSERT_TRUE(host.Next(Kind::ConnectedToLobby));
  ASSERT_TRUE(guest.Next(Kind::ConnectedToLobby));
  host->CreateRoom("Across", 2);
  ASSERT_TRUE(host.Next(Kind::CreatedRoom));
  // The room was made through the first process, and this listing comes from the second one.
  EXPECT_TRUE(guest.Next(Kind::RoomListUpdated, [](const engine::RoomEvent& e) {
    return e.rooms.size() == 1 && e.rooms[0].name == "Across";
  }));
  guest->JoinRandomRoom();
  ASSERT_TRUE(guest.Next(Kind::JoinedRoom));
  EXPECT_EQ(guest->roomName(), "Across");
  guest->SendRpc("AskJoinRoom", engine::RpcTarget::MasterClient, std::string("Bob"));
  auto ask = host.Next(Kind::Rpc);
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->text, "Bob");
  // The count must rise on the host's side too, although the guest entered by way of the other
  // process.
  EXPECT_TRUE(host.Until([&] { return host->playerCount() == 2; }));
}

}  // namespace
