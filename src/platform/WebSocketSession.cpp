/*
 * Carries binary messages over a WebSocket through chained asynchronous steps. Opening goes from
 * lookup to connect to handshake; then a read loop, a write chain and a repeating ping timer run
 * side by side, and their failures lead to Finish. Pending operations hold a shared_ptr to the
 * session, so one must own it before Open is called.
 */
#include "platform/WebSocketSession.h"

#include <boost/asio/connect.hpp>

#include "engine/Log.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

WebSocketSession::WebSocketSession(asio::io_context& io, SocketLimits limits)
    : resolver_(io), socket_(io), timer_(io), limits_(limits) {}

void WebSocketSession::Open(const RoomAddress& address, std::string target) {
  host_ = address.host + ":" + address.port;
  target_ = std::move(target);
  // The deadline starts before the lookup, so the connect gets only the time the lookup has left.
  beast::get_lowest_layer(socket_).expires_after(
      std::chrono::milliseconds(limits_.connectTimeoutMs));
  resolver_.async_resolve(address.host, address.port,
                          [self = shared_from_this()](beast::error_code ec,
                                                      asio::ip::tcp::resolver::results_type found) {
                            if (ec)
                              return self->Finish(false, 0, "cannot resolve: " + ec.message());
                            beast::get_lowest_layer(self->socket_)
                                .async_connect(found, [self](beast::error_code cec, auto) {
                                  if (cec)
                                    return self->Finish(false, 0,
                                                        "cannot connect: " + cec.message());
                                  self->Connected();
                                });
                          });
}

void WebSocketSession::Connected() {
  // The connect deadline would otherwise stay armed and cut the open connection.
  beast::get_lowest_layer(socket_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::milliseconds(limits_.connectTimeoutMs);
  // Tick sends its own pings and judges their answers, so Beast's idle timeout and pings stay off.
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  socket_.set_option(timeouts);
  socket_.read_message_max(limits_.hardMaxBytes);
  socket_.binary(true);
  // Captures a bare this: the callback lives inside socket_, so a shared_ptr here would make the
  // session own itself.
  socket_.control_callback([this](websocket::frame_type kind, beast::string_view) {
    if (kind != websocket::frame_type::pong || !pingSent_) return;
    const auto elapsed = std::chrono::steady_clock::now() - *pingSent_;
    pingSent_.reset();
    if (const auto ping = handlers_.ping)
      ping(
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  });
  socket_.async_handshake(host_, target_, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->Finish(false, 0, "the WebSocket handshake failed: " + ec.message());
    self->open_ = true;
    // Called through a copy, since the handler may call Abort, which empties handlers_. With open_
    // already set, a Send from inside it starts writing at once.
    if (const auto opened = self->handlers_.opened) opened();
    if (self->finished_) return;
    self->Read();
    self->Tick();
    self->WriteNext();
  });
}

void WebSocketSession::Read() {
  socket_.async_read_some(incoming_.prepare(16 * 1024),
                          [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                            // Our own close ends the read too, however Beast words it.
                            if (ec == websocket::error::closed ||
                                (self->closeAsked_ && ec == asio::error::operation_aborted)) {
                              const auto& reason = self->socket_.reason();
                              return self->Finish(true, reason.code,
                                                  std::string(reason.reason.c_str()));
                            }
                            if (ec) return self->Finish(false, 0, ec.message());
                            self->Received(bytes);
                          });
}

// Gathers a message from pieces of up to 16 KB. Past the limit the bytes are discarded and
// dropping_ marks the rest: at a limit of 40,000, full pieces of 16,384 reach 49,152 on the third,
// and a short tail that would fit again is still kept from the handler.
void WebSocketSession::Received(std::size_t bytes) {
  incoming_.commit(bytes);
  if (incoming_.size() > limits_.maxMessageBytes) {
    dropping_ = true;
    incoming_.consume(incoming_.size());
  }
  if (socket_.is_message_done()) {
    if (dropping_) {
      engine::Log::Warning("rooms: dropped a message over ", limits_.maxMessageBytes, " bytes");
      dropping_ = false;
    } else if (handlers_.message) {
      const auto data = incoming_.data();
      const auto* begin = static_cast<const std::uint8_t*>(data.data());
      // A copy: the handler may end this session, and its handlers with it.
      const auto handler = handlers_.message;
      handler(std::vector<std::uint8_t>(begin, begin + data.size()));
    }
    incoming_.consume(incoming_.size());
  }
  if (!finished_) Read();
}

void WebSocketSession::Send(std::vector<std::uint8_t> message) {
  if (finished_ || closeAsked_) return;
  if (message.size() > limits_.maxMessageBytes) {
    engine::Log::Warning("rooms: not sent: a message of ", message.size(), " bytes is over ",
                         limits_.maxMessageBytes);
    return;
  }
  // The message being written has left queue_ and isn't counted: with maxQueued 3, one in flight
  // and three waiting, the next is refused and the older ones stay.
  if (queue_.size() >= limits_.maxQueued) {
    engine::Log::Warning("rooms: not sent: ", queue_.size(), " messages wait already");
    return;
  }
  queue_.push_back(std::move(message));
  WriteNext();
}

void WebSocketSession::SendNewest(int slot, std::vector<std::uint8_t> message) {
  if (finished_ || closeAsked_) return;
  if (message.size() > limits_.maxMessageBytes) {
    engine::Log::Warning("rooms: stream item of ", message.size(), " bytes not sent: over ",
                         limits_.maxMessageBytes);
    return;
  }
  // If A, B and C are given to one slot while another write is under way, only C is left to send.
  newest_[slot] = std::move(message);
  WriteNext();
}

// Starts at most one write; its completion calls back here for the next. A due ping comes first,
// then queued messages, then newest slots from the lowest number, and the close frame when none of
// these wait.
void WebSocketSession::WriteNext() {
  if (busy_ || !open_ || finished_) return;
  auto written = [self = shared_from_this()](beast::error_code ec, std::size_t = 0) {
    self->busy_ = false;
    if (ec) return self->Finish(false, 0, "cannot write: " + ec.message());
    self->WriteNext();
  };
  busy_ = true;
  if (pingDue_) {
    pingDue_ = false;
    pingSent_ = std::chrono::steady_clock::now();
    socket_.async_ping({}, [written](beast::error_code ec) { written(ec); });
  } else if (!queue_.empty()) {
    // asio::buffer only points at the bytes, so they stay in this member until the write
    // completes.
    writing_ = std::move(queue_.front());
    queue_.pop_front();
    socket_.async_write(asio::buffer(writing_), written);
  } else if (!newest_.empty()) {
    writing_ = std::move(newest_.begin()->second);
    newest_.erase(newest_.begin());
    socket_.async_write(asio::buffer(writing_), written);
  } else if (closeAsked_) {
    // busy_ stays true from here, so no other write can follow the close frame.
    socket_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) {
                          // The read under way ends with the peer's answer, or the timer cuts a
                          // silent peer.
                        });
  } else {
    busy_ = false;
  }
}

void WebSocketSession::Tick() {
  if (finished_) return;
  const auto now = std::chrono::steady_clock::now();
  // Checked only when Tick runs: with an interval of 5000 ms and a limit of 8000, a ping sent at 0
  // passes the check at 5000 and fails the one at 10000.
  if (pingSent_ && now - *pingSent_ > std::chrono::milliseconds(limits_.pongTimeoutMs))
    return Finish(false, 0, "no answer to a ping");
  if (!pingSent_ && !closeAsked_) {
    pingDue_ = true;
    WriteNext();
  }
  timer_.expires_after(std::chrono::milliseconds(limits_.pingIntervalMs));
  timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->Tick();
  });
}

void WebSocketSession::Close() {
  if (finished_ || closeAsked_) return;
  closeAsked_ = true;
  // Before the handshake there is no WebSocket to carry a close frame, so the session ends here
  // and queued messages are discarded.
  if (!open_) return Finish(true, 1000, "closed before it opened");
  // A peer that never answers the close frame is cut after the ping's deadline.
  pingSent_ = std::chrono::steady_clock::now() - std::chrono::milliseconds(limits_.pongTimeoutMs) +
              std::chrono::milliseconds(2000);
  WriteNext();
}

void WebSocketSession::Abort() {
  handlers_ = {};
  Finish(false, 0, "aborted");
}

void WebSocketSession::Finish(bool clean, int code, const std::string& why) {
  // Closing the socket makes pending operations complete with errors that call Finish again; only
  // the first reason is reported.
  if (finished_) return;
  finished_ = true;
  timer_.cancel();
  resolver_.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(socket_).socket().close(ignored);
  queue_.clear();
  newest_.clear();
  // Moved to a local so the function outlives its own call, even if it calls Abort.
  if (auto closed = std::move(handlers_.closed)) closed(clean, code, why);
  handlers_ = {};
}

}  // namespace platform
