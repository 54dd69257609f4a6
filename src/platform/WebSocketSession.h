#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/RoomAddress.h"
#include "platform/RoomClientSettings.h"

namespace platform {

// One binary WebSocket connection, run on one I/O thread: every call and every handler runs
// there. Reliable messages go in order; a "newest" slot keeps only the last item given.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  struct Handlers {
    std::function<void()> opened;
    std::function<void(std::vector<std::uint8_t>)> message;
    std::function<void(int ms)> ping;  // a measured round trip
    // Once, at the end: clean when the peer or we closed it with a close frame.
    std::function<void(bool clean, int code, const std::string& why)> closed;
  };

  WebSocketSession(boost::asio::io_context& io, SocketLimits limits);
  void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
  void Open(const RoomAddress& address, std::string target);
  void Send(std::vector<std::uint8_t> message);
  void SendNewest(int slot, std::vector<std::uint8_t> message);
  // A close frame after what is queued; `closed` follows.
  void Close();
  // Cut at once; no handler runs afterwards.
  void Abort();
  bool isOpen() const { return open_ && !finished_; }

 private:
  using Socket = boost::beast::websocket::stream<boost::beast::tcp_stream>;
  void Connected();
  void Read();
  void Received(std::size_t bytes);
  void WriteNext();
  void Tick();
  void Finish(bool clean, int code, const std::string& why);

  boost::asio::ip::tcp::resolver resolver_;
  Socket socket_;
  boost::asio::steady_timer timer_;
  SocketLimits limits_;
  Handlers handlers_;
  std::string host_, target_;
  boost::beast::flat_buffer incoming_;
  bool dropping_ = false;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::map<int, std::vector<std::uint8_t>> newest_;
  std::vector<std::uint8_t> writing_;
  bool busy_ = false, open_ = false, finished_ = false, closeAsked_ = false, pingDue_ = false;
  std::optional<std::chrono::steady_clock::time_point> pingSent_;
};

}  // namespace platform
