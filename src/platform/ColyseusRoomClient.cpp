/*
 * Lets the game use a room connection that lives on a thread of its own. Calls such as Connect,
 * JoinRoom and SendRpc post tasks to an io_context, where they run against the RoomLink one at a
 * time. What the link reports comes back through Push into a mutex-guarded queue, and Poll empties
 * it, updates the connection and room fields and returns the events meant for the game. Those
 * fields therefore change when the game polls, not when the network speaks.
 */
#include "platform/ColyseusRoomClient.h"

#include <chrono>
#include <future>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "engine/Log.h"
#include "platform/MsgPack.h"
#include "platform/RoomLink.h"

namespace platform {

namespace {

constexpr std::size_t kMaxWaitingEvents = 4096;
constexpr int kFirstViewOfMaster = 1000;
constexpr int kFirstViewOfGuest = 2000;

const char* TargetName(engine::RpcTarget target) {
  switch (target) {
    case engine::RpcTarget::Others:
      return "others";
    case engine::RpcTarget::MasterClient:
      return "master";
    case engine::RpcTarget::All:
      return "all";
  }
  return "others";
}

// Counts the bytes that are not UTF-8 continuations (10xxxxxx): "é" is two bytes, 0xc3 0xa9, and
// counts as one.
std::size_t Utf8Chars(const std::string& text) {
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xc0) != 0x80;
  return chars;
}

}  // namespace

// The I/O side: the context, its thread and the link that runs on it. The work guard keeps run()
// from returning while nothing is pending; without it the thread could end before the first
// request.
struct ColyseusRoomClient::Io {
  explicit Io(const RoomClientSettings& given) : settings(given) {}
  RoomClientSettings settings;
  boost::asio::io_context context;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{
      context.get_executor()};
  std::unique_ptr<RoomLink> link;
  std::thread thread;

  template <class F>
  void Post(F&& task) {
    // The link is looked up when the task runs, on the I/O thread. The lambda is mutable so that a
    // task can move its captured frame out.
    boost::asio::post(context, [this, task = std::forward<F>(task)]() mutable { task(*link); });
  }
};

ColyseusRoomClient::ColyseusRoomClient(const RoomClientSettings& settings)
    : io_(std::make_unique<Io>(settings)) {
  io_->link = std::make_unique<RoomLink>(
      io_->context, settings, [this](RoomUpdate update) { Push(std::move(update)); },
      [this](int ms) { ping_.store(ms); });
  io_->thread = std::thread([io = io_.get()] {
    try {
      io->context.run();
    } catch (const std::exception& e) {
      engine::Log::Error("rooms: the I/O thread stopped: ", e.what());
    }
  });
}

ColyseusRoomClient::~ColyseusRoomClient() {
  // The link is cut on its own thread, then the thread ends.
  std::promise<void> cut;
  auto done = cut.get_future();
  io_->Post([&cut](RoomLink& link) {
    link.Shutdown();
    cut.set_value();
  });
  // Gives the queued cut up to two seconds to run; stop() then makes run() return even if work is
  // left. The join must come before cut goes out of scope and before the link is destroyed, as the
  // task uses both.
  done.wait_for(std::chrono::seconds(2));
  io_->work.reset();
  io_->context.stop();
  if (io_->thread.joinable()) io_->thread.join();
  io_->link.reset();
}

void ColyseusRoomClient::Push(RoomUpdate update) {
  std::lock_guard lock(mutex_);
  using Kind = engine::RoomEvent::Kind;
  const Kind kind = update.event.kind;
  if (kind == Kind::StreamData) {
    // Only the newest item of a view is worth handing to the game.
    std::erase_if(updates_, [&](const RoomUpdate& waiting) {
      return waiting.event.kind == Kind::StreamData && waiting.event.viewId == update.event.viewId;
    });
  } else if (kind == Kind::Rpc && updates_.size() >= kMaxWaitingEvents) {
    // Other kinds are queued past the limit, since their updates may carry field changes that Poll
    // has to apply.
    engine::Log::Warning("rooms: ", updates_.size(), " events wait unpolled; an rpc is dropped");
    return;
  }
  updates_.push_back(std::move(update));
}

std::vector<engine::RoomEvent> ColyseusRoomClient::Poll() {
  std::deque<RoomUpdate> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(updates_);
  }
  std::vector<engine::RoomEvent> events;
  for (RoomUpdate& update : taken) {
    // Updates apply in arrival order and an unset field keeps its old value, so the latest report
    // wins.
    if (update.connected) connected_ = *update.connected;
    if (update.inRoom) inRoom_ = *update.inRoom;
    if (update.master) master_ = *update.master;
    if (update.players) players_ = *update.players;
    if (update.roomName) roomName_ = *update.roomName;
    // A new room restarts the numbering of views. A JoinedRoom event without inRoom leaves the
    // count alone, so ids already given out are not repeated.
    if (update.event.kind == engine::RoomEvent::Kind::CreatedRoom ||
        (update.event.kind == engine::RoomEvent::Kind::JoinedRoom && update.inRoom))
      viewsMade_ = 0;
    if (update.visible) events.push_back(std::move(update.event));
  }
  return events;
}

void ColyseusRoomClient::Connect(const std::string& gameVersion) {
  io_->Post([gameVersion](RoomLink& link) { link.Connect(gameVersion); });
}

void ColyseusRoomClient::Disconnect() {
  io_->Post([](RoomLink& link) { link.Disconnect("disconnected by the game"); });
}

void ColyseusRoomClient::JoinRandomRoom() {
  io_->Post([](RoomLink& link) { link.Matchmake(RoomLink::Ask::Random, ""); });
}

void ColyseusRoomClient::CreateRoom(const std::string& name, int maxPlayers) {
  if (maxPlayers != 2)
    engine::Log::Warning("rooms: race rooms hold 2 players; asked for ", maxPlayers);
  io_->Post([name](RoomLink& link) { link.Matchmake(RoomLink::Ask::Create, name); });
}

void ColyseusRoomClient::JoinRoom(const std::string& name) {
  if (name.empty()) {
    // Refused here, but the failure goes through the queue like the link's own updates, so it is
    // handled in Poll.
    RoomUpdate update;
    update.event.kind = engine::RoomEvent::Kind::JoinRoomFailed;
    update.event.text = "no room name";
    return Push(std::move(update));
  }
  io_->Post([name](RoomLink& link) { link.Matchmake(RoomLink::Ask::Named, name); });
}

void ColyseusRoomClient::LeaveRoom() {
  io_->Post([](RoomLink& link) { link.Leave(); });
}

void ColyseusRoomClient::SendMessage(const char* type, std::vector<std::uint8_t> payload) {
  io_->Post([frame = EncodeMessage(type, payload)](RoomLink& link) mutable {
    link.Send(std::move(frame));
  });
}

void ColyseusRoomClient::SetRoomOpen(bool open) {
  SendMessage("open", MsgWriter().Map(1).Str("open").Bool(open).Take());
}

void ColyseusRoomClient::SendRpcMessage(const std::string& name, engine::RpcTarget target,
                                        const std::string* text,
                                        const std::vector<std::uint8_t>* bytes) {
  const RoomMessageLimits limits;
  if (name.empty() || Utf8Chars(name) > limits.maxNameChars)
    return engine::Log::Warning("rooms: rpc not sent: its name is empty or over ",
                                limits.maxNameChars, " characters");
  if (text && text->size() > limits.maxTextBytes)
    return engine::Log::Warning("rooms: rpc ", name, " not sent: its text is over ",
                                limits.maxTextBytes, " bytes");
  MsgWriter writer;
  // The map's count must match the pairs written after it: name and target, plus text or bytes.
  // The SendRpc overloads pass at most one of the two, so 3 is enough.
  writer.Map(text || bytes ? 3 : 2).Str("name").Str(name).Str("target").Str(TargetName(target));
  if (text) writer.Str("text").Str(*text);
  if (bytes) writer.Str("bytes").Bin(*bytes);
  SendMessage("rpc", writer.Take());
}

void ColyseusRoomClient::SendRpc(const std::string& name, engine::RpcTarget target) {
  SendRpcMessage(name, target, nullptr, nullptr);
}

void ColyseusRoomClient::SendRpc(const std::string& name, engine::RpcTarget target,
                                 const std::string& text) {
  SendRpcMessage(name, target, &text, nullptr);
}

void ColyseusRoomClient::SendRpc(const std::string& name, engine::RpcTarget target,
                                 const std::vector<std::uint8_t>& bytes) {
  SendRpcMessage(name, target, nullptr, &bytes);
}

int ColyseusRoomClient::NetworkCreate(const std::string& resource) {
  if (!inRoom_) {
    engine::Log::Warning("rooms: ", resource, " not created: not in a room");
    // 0 stands for no view; SendStream ignores it.
    return 0;
  }
  // The two players' ids never meet: the master's from 1001, the guest's from 2001.
  const int viewId = (master_ ? kFirstViewOfMaster : kFirstViewOfGuest) + ++viewsMade_;
  // The id is chosen here and returned at once, without waiting for an answer to the message: a
  // master's third view is 1003.
  SendMessage("create",
              MsgWriter().Map(2).Str("resource").Str(resource).Str("viewId").Int(viewId).Take());
  return viewId;
}

void ColyseusRoomClient::SendStream(int viewId, std::vector<std::uint8_t> bytes) {
  if (viewId <= 0) return;
  io_->Post([frame = EncodeBytes(io_->settings.streamType, EncodeStream(viewId, bytes)),
             viewId](RoomLink& link) mutable { link.SendStream(viewId, std::move(frame)); });
}

}  // namespace platform
