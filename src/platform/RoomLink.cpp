/*
 * Drives the game's link to the room service. Connect asks matchmaking for a lobby seat and opens
 * a socket on it; once linked, Matchmake does the same for a room, whose socket then runs beside
 * the lobby's. Incoming frames are decoded, checked and handed to the game as RoomUpdates through
 * emit_. A room that closes cleanly, or refuses the seat, leaves the lobby link standing, while
 * losing the lobby or an abnormal end of a joined room goes through Drop, which resets everything.
 * Late answers and events of replaced sockets are recognised by epoch_ and by comparing session
 * pointers.
 */
#include "platform/RoomLink.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace platform {

using Kind = engine::RoomEvent::Kind;

// address_ is parsed from settings_, not from the parameter, which has been moved from by then.
// This relies on settings_ being declared before address_.
RoomLink::RoomLink(boost::asio::io_context& io, RoomClientSettings settings,
                   std::function<void(RoomUpdate)> emit, std::function<void(int)> ping)
    : io_(io),
      leaveTimer_(io),
      settings_(std::move(settings)),
      address_(ParseRoomAddress(settings_.address)),
      emit_(std::move(emit)),
      ping_(std::move(ping)) {
  if (!address_) engine::Log::Warning("rooms: not a ws:// address: \"", settings_.address, "\"");
}

RoomLink::~RoomLink() {
  Shutdown();
}

// Sends an event alone: the optional state fields stay empty, which tells the receiver that
// nothing in them changed.
void RoomLink::Emit(Kind kind, std::string text) {
  RoomUpdate update;
  update.event.kind = kind;
  update.event.text = std::move(text);
  emit_(std::move(update));
}

void RoomLink::Connect(const std::string& gameVersion) {
  if (linked_) return;
  // The game still gets its Disconnected answer, though linked_ was never set.
  if (!address_) return Emit(Kind::Disconnected, "no valid room service address");
  linked_ = true;
  gameVersion_ = gameVersion;
  // The lobby tells only of rooms of this game version.
  const nlohmann::json lobbyOptions = {
      {"filter", {{"name", settings_.roomType}, {"metadata", {{"gameVersion", gameVersion}}}}}};
  // Raising epoch_ here gives this link its own number. If Connect makes it 1 and a Drop makes it
  // 2, an answer that still carries 1 is thrown away.
  PostMatchmake(io_, *address_, "joinOrCreate", settings_.lobbyType, lobbyOptions.dump(),
                settings_.matchmakeTimeoutMs,
                [this, epoch = ++epoch_](std::optional<SeatReservation> seat,
                                         const MatchmakeFailure& failure) {
                  if (epoch == epoch_) LobbySeat(std::move(seat), failure);
                });
}

// A seat is not yet a connection: the game hears ConnectedToLobby only when the Joined frame
// arrives in LobbyFrame.
void RoomLink::LobbySeat(std::optional<SeatReservation> seat, const MatchmakeFailure& failure) {
  if (!seat) return Drop("cannot reach the room service: " + failure.text);
  lobby_ = OpenSocket(*seat, true);
}

// The caller must store the result in lobby_ or room_, because the handlers ignore events from a
// session that is not the one stored there. They hold it weakly, since a strong pointer inside the
// session's own handlers could keep it alive for ever.
std::shared_ptr<WebSocketSession> RoomLink::OpenSocket(const SeatReservation& seat, bool lobby) {
  auto session = std::make_shared<WebSocketSession>(io_, settings_.socket);
  std::weak_ptr<WebSocketSession> weak = session;
  WebSocketSession::Handlers handlers;
  handlers.ping = ping_;
  if (lobby) {
    handlers.message = [this, weak](std::vector<std::uint8_t> bytes) {
      if (weak.lock() == lobby_) LobbyFrame(bytes);
    };
    handlers.closed = [this, weak](bool, int code, const std::string& why) {
      if (weak.lock() != lobby_) return;
      // Cleared first, so that Drop does not abort a socket that has already closed.
      lobby_.reset();
      Drop("lost the room service (" + std::to_string(code) + " " + why + ")");
    };
  } else {
    handlers.message = [this, weak](std::vector<std::uint8_t> bytes) {
      if (weak.lock() == room_) RoomFrameIn(bytes);
    };
    handlers.closed = [this, weak](bool clean, int code, const std::string& why) {
      if (weak.lock() == room_) RoomClosed(clean, code, why);
    };
  }
  // Handlers are set before Open, so that no event of the new connection can go unheard.
  session->SetHandlers(std::move(handlers));
  // With rooms shared across processes the seat may be on another one, at its own address.
  RoomAddress where = *address_;
  if (!seat.publicAddress.empty()) {
    where = *ParseRoomAddress("ws://" + seat.publicAddress + "/");
  }
  // With base path "/game", process p1, room r1 and session s1 this asks for
  // "/game/p1/r1?sessionId=s1".
  session->Open(where, where.basePath + "/" + seat.processId + "/" + seat.roomId +
                           "?sessionId=" + seat.sessionId);
  return session;
}

void RoomLink::LobbyFrame(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  const auto frame = DecodeRoomFrame(bytes, settings_.frames, error);
  // An unreadable frame costs only itself; the connection stays up.
  if (!frame) return engine::Log::Warning("rooms: dropped a lobby message: ", error);
  switch (frame->kind) {
    case RoomFrame::Kind::Joined: {
      // The join is acknowledged before the game is told, so anything the game sends in response
      // comes after the acknowledgement.
      lobby_->Send(EncodeJoinAck());
      RoomUpdate update;
      update.event.kind = Kind::ConnectedToLobby;
      update.connected = true;
      emit_(std::move(update));
      return;
    }
    case RoomFrame::Kind::Message: {
      const auto change = ReadListing(frame->type, frame->value, settings_.messages, error);
      if (!change) return engine::Log::Warning("rooms: dropped a lobby message: ", error);
      return ApplyListing(*change);
    }
    case RoomFrame::Kind::Leave:
      // Only answers the request; the rest follows when the socket closes and its closed handler
      // calls Drop.
      lobby_->Send(EncodeLeave());
      return;
    case RoomFrame::Kind::Error:
      return engine::Log::Warning("rooms: the lobby says ", frame->code, " ", frame->text);
    default:
      return engine::Log::Warning("rooms: dropped a lobby message of an unused kind");
  }
}

// listed_ mirrors the service's list unfiltered, and the game gets the whole filtered list after
// each change, not the difference. With a and b listed, "+" for b replaces it in place, "+" for c
// appends it, and "-" for a leaves b and c.
void RoomLink::ApplyListing(const ListingChange& change) {
  // The inner lambda keeps a reference to id, so the string must outlive the search; both uses
  // pass one that lives in change or its room.
  auto byId = [](const std::string& id) {
    return [&id](const ListedRoom& room) { return room.roomId == id; };
  };
  if (change.kind == ListingChange::Kind::All) {
    listed_ = change.rooms;
  } else if (change.kind == ListingChange::Kind::Remove) {
    std::erase_if(listed_, byId(change.removedId));
  } else {
    // ReadListing puts exactly one room into an Upsert, so front() is there.
    const ListedRoom& room = change.rooms.front();
    const auto it = std::find_if(listed_.begin(), listed_.end(), byId(room.roomId));
    if (it == listed_.end())
      listed_.push_back(room);
    else
      *it = room;
  }
  RoomUpdate update;
  update.event.kind = Kind::RoomListUpdated;
  for (const ListedRoom& room : listed_) {
    // A room that does not state its type or version is let through; only a stated mismatch hides
    // it.
    if (!room.roomType.empty() && room.roomType != settings_.roomType) continue;
    if (!room.gameVersion.empty() && room.gameVersion != gameVersion_) continue;
    update.event.rooms.push_back(room.listing);
  }
  emit_(std::move(update));
}

void RoomLink::Matchmake(Ask ask, const std::string& name) {
  if (!linked_) return FailAsk(ask, "not connected to the room service");
  // pending_ covers the time from the request to the Joined frame, and room_ the time from the
  // seat until the socket is gone, so there is no gap for a second request.
  if (room_ || pending_) return FailAsk(ask, "already in a room or on the way to one");
  nlohmann::json options = {{"gameVersion", gameVersion_}};
  if (!name.empty()) options["name"] = name;
  pending_ = ask;
  // Random and Named both join; they differ in the name among the options and in the failure
  // event.
  const char* method = ask == Ask::Create ? "create" : "join";
  // Unlike Connect, this keeps the current epoch_: the request belongs to the running link and
  // dies with it.
  PostMatchmake(io_, *address_, method, settings_.roomType, options.dump(),
                settings_.matchmakeTimeoutMs,
                [this, ask, epoch = epoch_](std::optional<SeatReservation> seat,
                                            const MatchmakeFailure& failure) {
                  if (epoch == epoch_) RoomSeat(ask, std::move(seat), failure);
                });
}

// On success pending_ stays set until the room confirms with Joined, so that a refusal or an early
// close can still be reported as the failure of this request.
void RoomLink::RoomSeat(Ask ask, std::optional<SeatReservation> seat,
                        const MatchmakeFailure& failure) {
  if (!seat) {
    pending_.reset();
    return FailAsk(ask, failure.text);
  }
  // A creator starts alone and as master. For a joiner the count includes itself and at least one
  // other: 3 clients give 4 players, and 0 still gives 2.
  created_ = ask == Ask::Create;
  // Kept to recognise this client later, when messages name an owner, a master or a member.
  sessionId_ = seat->sessionId;
  roomId_ = seat->roomId;
  roomName_ = seat->roomName;
  // The room's count was taken before this seat was kept.
  players_ = created_ ? 1 : std::max(2, seat->clients + 1);
  room_ = OpenSocket(*seat, false);
}

// Leaves pending_ alone, because Matchmake also calls this to refuse a second request while the
// first is still running.
void RoomLink::FailAsk(Ask ask, const std::string& why) {
  Emit(ask == Ask::Random   ? Kind::JoinRandomFailed
       : ask == Ask::Create ? Kind::CreateRoomFailed
                            : Kind::JoinRoomFailed,
       why);
}

void RoomLink::RoomFrameIn(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  const auto frame = DecodeRoomFrame(bytes, settings_.frames, error);
  if (!frame) return engine::Log::Warning("rooms: dropped a room message: ", error);
  switch (frame->kind) {
    case RoomFrame::Kind::Joined: {
      // A repeated Joined must not announce the room twice.
      if (roomJoined_) return;
      room_->Send(EncodeJoinAck());
      roomJoined_ = true;
      pending_.reset();
      RoomUpdate update;
      update.event.kind = created_ ? Kind::CreatedRoom : Kind::JoinedRoom;
      update.inRoom = true;
      update.master = created_;
      update.players = players_;
      update.roomName = roomName_;
      emit_(std::move(update));
      // A creator gets two events, CreatedRoom with the new state and then JoinedRoom without any.
      if (created_) Emit(Kind::JoinedRoom);
      return;
    }
    case RoomFrame::Kind::Error:
      // Before the join an error is the room's refusal and ends the request; afterwards it is only
      // logged.
      if (!roomJoined_ && pending_) {
        const Ask ask = *pending_;
        pending_.reset();
        // room_ is emptied before Abort, so a closed event from this session no longer matches and
        // cannot report the failure a second time.
        std::exchange(room_, nullptr)->Abort();
        return FailAsk(ask, frame->text);
      }
      return engine::Log::Warning("rooms: the room says ", frame->code, " ", frame->text);
    case RoomFrame::Kind::Leave:
      room_->Send(EncodeLeave());
      return;
    case RoomFrame::Kind::Message:
      return RoomMessage(*frame);
    case RoomFrame::Kind::Bytes: {
      auto item = ReadStream(frame->bytes, error);
      if (!item) return engine::Log::Warning("rooms: dropped a stream item: ", error);
      RoomUpdate update;
      update.event.kind = Kind::StreamData;
      update.event.viewId = item->viewId;
      update.event.bytes = std::move(item->bytes);
      emit_(std::move(update));
      return;
    }
    case RoomFrame::Kind::State:
      return;  // these rooms keep no shared state
  }
}

void RoomLink::RoomMessage(const RoomFrame& frame) {
  std::string error;
  RoomUpdate update;
  if (frame.type == "rpc") {
    auto rpc = ReadRpc(frame.value, settings_.messages, error);
    if (!rpc) return engine::Log::Warning("rooms: dropped an rpc: ", error);
    update.event.kind = Kind::Rpc;
    update.event.name = std::move(rpc->name);
    // True for either kind of argument; hasBytes then tells which one. ReadRpc has already refused
    // a message with both.
    update.event.hasArgument = rpc->hasText || rpc->hasBytes;
    update.event.hasBytes = rpc->hasBytes;
    update.event.text = std::move(rpc->text);
    update.event.bytes = std::move(rpc->bytes);
  } else if (frame.type == "created") {
    auto created = ReadCreated(frame.value, settings_.messages, error);
    if (!created) return engine::Log::Warning("rooms: dropped a creation: ", error);
    update.event.kind = Kind::NetworkCreated;
    update.event.name = std::move(created->resource);
    update.event.viewId = created->viewId;
    update.event.ownerIsMe = created->owner == sessionId_;
  } else if (frame.type == "joined" || frame.type == "left") {
    const bool left = frame.type == "left";
    auto member = ReadMember(frame.value, settings_.messages, error);
    if (!member) return engine::Log::Warning("rooms: dropped a member notice: ", error);
    // A negative count means that the notice carried none, so the old one is stepped: 3 players
    // become 2 on "left". It stops at 1, for this client itself.
    players_ =
        member->playerCount >= 0 ? member->playerCount : std::max(1, players_ + (left ? -1 : 1));
    update.players = players_;
    // A notice without a master leaves the game's master flag unchanged.
    if (!member->master.empty()) update.master = member->master == sessionId_;
    // Joins, and this client's own leaving, update only the state; RoomClosed reports the latter
    // as LeftRoom.
    if (!left || member->sessionId == sessionId_) {
      update.visible = false;  // only the state changes
    } else {
      update.event.kind = Kind::OtherPlayerLeft;
    }
  } else {
    return engine::Log::Warning("rooms: dropped a room message of unknown type '", frame.type, "'");
  }
  emit_(std::move(update));
}

void RoomLink::RoomClosed(bool clean, int code, const std::string& why) {
  // Emptied before anything else, so that a Drop below does not abort a closed socket and the game
  // may ask for another room from its callback.
  room_.reset();
  leaveTimer_.cancel();
  if (!roomJoined_) {
    // With neither a joined room nor an open request there is nobody to tell.
    if (!pending_) return;
    const Ask ask = *pending_;
    pending_.reset();
    return FailAsk(ask, "the room closed before the seat was taken: " + why);
  }
  roomJoined_ = false;
  // An abnormal end takes the lobby down as well, and the game sees Disconnected instead of
  // LeftRoom.
  if (!clean) return Drop("lost the room (" + why + ")");
  RoomUpdate update;
  update.event.kind = Kind::LeftRoom;
  update.event.text = std::to_string(code) + (why.empty() ? "" : " " + why);
  update.inRoom = false;
  update.master = false;
  update.players = 0;
  update.roomName = "";
  emit_(std::move(update));
}

// Changes no state itself: the game stays in the room until the socket closes and RoomClosed sends
// LeftRoom.
void RoomLink::Leave() {
  if (!room_ || !roomJoined_) return;
  // The room answers by closing the socket; a silent one is closed after a while.
  room_->Send(EncodeLeave());
  leaveTimer_.expires_after(std::chrono::milliseconds(settings_.leaveTimeoutMs));
  leaveTimer_.async_wait(
      [this, weak = std::weak_ptr<WebSocketSession>(room_)](const boost::system::error_code& ec) {
        // A cancelled wait arrives with an error. The pointer check covers a wait that had already
        // run out when this room was replaced by another.
        if (ec || !room_ || weak.lock() != room_) return;
        engine::Log::Warning("rooms: the room did not let go; leaving it regardless");
        room_->Close();
      });
}

void RoomLink::Send(std::vector<std::uint8_t> frame) {
  if (!room_ || !roomJoined_) return engine::Log::Warning("rooms: not in a room; message dropped");
  room_->Send(std::move(frame));
}

// Outside a room stream items vanish without the warning that Send gives.
void RoomLink::SendStream(int viewId, std::vector<std::uint8_t> frame) {
  if (!room_ || !roomJoined_) return;
  room_->SendNewest(viewId, std::move(frame));
}

void RoomLink::Disconnect(const std::string& why) {
  Drop(why);
}

// Common end of a link, whoever caused it. The linked_ check lets one Disconnected through per
// link, even if several causes arrive together.
void RoomLink::Drop(const std::string& why) {
  if (!linked_) return;
  linked_ = false;
  ++epoch_;
  // As in RoomFrameIn, the members are emptied before Abort so that late closed events find no
  // match.
  if (auto lobby = std::exchange(lobby_, nullptr)) lobby->Abort();
  if (auto room = std::exchange(room_, nullptr)) room->Abort();
  listed_.clear();
  pending_.reset();
  roomJoined_ = created_ = false;
  players_ = 0;
  if (ping_) ping_(-1);  // no round trip to measure any more
  engine::Log::Info("rooms: disconnected: ", why);
  RoomUpdate update;
  update.event.kind = Kind::Disconnected;
  update.event.text = why;
  update.connected = update.inRoom = update.master = false;
  update.players = 0;
  update.roomName = "";
  // Comes last, when all state is reset, so the game may call Connect again from its callback.
  emit_(std::move(update));
}

void RoomLink::Shutdown() {
  leaveTimer_.cancel();
  // Outdates running matchmaking answers just as Drop does, but emits nothing.
  ++epoch_;
  linked_ = false;
  if (auto lobby = std::exchange(lobby_, nullptr)) lobby->Abort();
  if (auto room = std::exchange(room_, nullptr)) room->Abort();
}

}  // namespace platform
