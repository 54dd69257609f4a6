// The client's WebSocket against a loopback peer that sends too much: a message over the limit
// is dropped and the connection goes on; one past the hard bound ends the connection.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/WebSocketSession.h"

namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using Bytes = std::vector<std::uint8_t>;

TEST(WebSocketLimits, OversizedMessagesAreDroppedAndAFloodEndsTheConnection) {
  asio::io_context serverIo;
  asio::ip::tcp::acceptor acceptor(serverIo, {asio::ip::make_address("127.0.0.1"), 0});
  const auto port = acceptor.local_endpoint().port();
  std::thread peer([&] {
    asio::ip::tcp::socket socket(serverIo);
    acceptor.accept(socket);
    websocket::stream<asio::ip::tcp::socket> ws(std::move(socket));
    ws.accept();
    ws.binary(true);
    ws.write(asio::buffer(Bytes(70 * 1024, 7)));            // over the limit: dropped
    ws.write(asio::buffer(Bytes{1, 2, 3}));                 // arrives
    ws.write(asio::buffer(Bytes(64 * 1024, 9)));            // exactly the limit: arrives
    boost::beast::error_code ec;                            // the client hangs up midway
    ws.write(asio::buffer(Bytes(2 * 1024 * 1024, 5)), ec);  // past the hard bound: cut off
    boost::beast::flat_buffer ignored;
    if (!ec) ws.read(ignored, ec);
  });

  asio::io_context io;
  platform::SocketLimits limits;
  auto session = std::make_shared<platform::WebSocketSession>(io, limits);
  std::vector<Bytes> received;
  bool closed = false, clean = true;
  platform::WebSocketSession::Handlers handlers;
  handlers.message = [&](Bytes bytes) { received.push_back(std::move(bytes)); };
  handlers.closed = [&](bool wasClean, int, const std::string&) {
    closed = true;
    clean = wasClean;
  };
  session->SetHandlers(std::move(handlers));
  platform::RoomAddress address;
  address.host = "127.0.0.1";
  address.port = std::to_string(port);
  session->Open(address, "/");
  for (int i = 0; i < 1000 && !closed; ++i) io.run_for(std::chrono::milliseconds(10));
  peer.join();

  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], (Bytes{1, 2, 3}));
  EXPECT_EQ(received[1].size(), 64u * 1024);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(clean);
}

}  // namespace
