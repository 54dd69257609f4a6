/*
 * Asks a matchmaking service for a seat in a room with one HTTP POST and checks the JSON that
 * comes back. PostMatchmake starts an exchange that resolves, connects, writes and reads in turn
 * on the given io_context, each step starting the next. The exchange ends by calling done with
 * either a seat from ParseReservation or a filled MatchmakeFailure. Ids and the public address are
 * checked before a seat is returned, as they later form a socket address.
 */
#include "platform/Matchmaking.h"

#include <chrono>
#include <memory>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "platform/RoomMessages.h"

namespace platform {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
constexpr std::size_t kMaxIdBytes = 64;

// A missing key and a value that is not a string both give "", so callers need only one test.
std::string TextOf(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Each handler holds a shared pointer to the exchange, which keeps it alive until the last step;
// nobody else needs to own it. It must therefore be created by make_shared, or shared_from_this
// throws.
class MatchmakeExchange : public std::enable_shared_from_this<MatchmakeExchange> {
 public:
  MatchmakeExchange(boost::asio::io_context& io, MatchmakeDone done)
      : resolver_(io), stream_(io), done_(std::move(done)) {}

  void Start(const RoomAddress& address, std::string target, std::string body, int timeoutMs) {
    request_ = {http::verb::post, target, 11};
    request_.set(http::field::host, address.host + ":" + address.port);
    request_.set(http::field::content_type, "application/json");
    request_.set(http::field::accept, "application/json");
    request_.body() = std::move(body);
    // Sets Content-Length from the body, so it must come after the body is in place.
    request_.prepare_payload();
    // A longer answer makes the read fail, so it ends in Fail and not as a cut-off text.
    parser_.body_limit(kMaxAnswerBytes);
    parser_.header_limit(16 * 1024);
    // Set once and not renewed, so connecting, writing and reading share one deadline, counted
    // from here. Running out arrives as an error code and goes to Fail.
    stream_.expires_after(std::chrono::milliseconds(timeoutMs));
    resolver_.async_resolve(address.host, address.port,
                            [self = shared_from_this()](beast::error_code ec, auto results) {
                              if (ec) return self->Fail(ec);
                              self->Connect(results);
                            });
  }

 private:
  void Connect(const tcp::resolver::results_type& results) {
    // Tries the resolved addresses in turn and fails only when none accepts.
    stream_.async_connect(results, [self = shared_from_this()](beast::error_code ec, auto) {
      if (ec) return self->Fail(ec);
      http::async_write(self->stream_, self->request_, [self](beast::error_code wec, std::size_t) {
        if (wec) return self->Fail(wec);
        self->Read();
      });
    });
  }

  void Read() {
    http::async_read(stream_, buffer_, parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->Fail(ec);
                       self->Answer();
                     });
  }

  void Answer() {
    beast::error_code ignored;
    // The answer is already complete, so an error while shutting down changes nothing.
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    const auto& response = parser_.get();
    MatchmakeFailure failure;
    // Anything but 200 is a failure, other 2xx codes included, and the body is then not looked at.
    if (response.result() != http::status::ok) {
      failure.text = "the service answered " + std::to_string(response.result_int());
      return done_(std::nullopt, failure);
    }
    auto seat = ParseReservation(response.body(), failure);
    done_(std::move(seat), failure);
  }

  void Fail(const beast::error_code& ec) {
    MatchmakeFailure failure;
    failure.text = "no answer from the room service: " + ec.message();
    done_(std::nullopt, failure);
  }

  tcp::resolver resolver_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response_parser<http::string_body> parser_;
  MatchmakeDone done_;
};

}  // namespace

std::optional<SeatReservation> ParseReservation(const std::string& body,
                                                MatchmakeFailure& failure) {
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // falls into the check below.
  const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object()) {
    failure.text = "the matchmaking answer is not a JSON object";
    return std::nullopt;
  }
  // An "error" key decides the outcome even if a room is present too. A code that is not an
  // integer becomes 0, the text is cut to 512 bytes, and an empty or non-text error becomes
  // "refused".
  if (answer.contains("error")) {
    const auto code = answer.find("code");
    failure.code = code != answer.end() && code->is_number_integer() ? code->get<int>() : 0;
    failure.text = TextOf(answer, "error").substr(0, 512);
    if (failure.text.empty()) failure.text = "refused";
    return std::nullopt;
  }
  const auto room = answer.find("room");
  if (room == answer.end() || !room->is_object()) {
    failure.text = "the matchmaking answer names no room";
    return std::nullopt;
  }
  SeatReservation seat;
  // The session id stands at the top of the answer, the other two ids inside its room object.
  seat.sessionId = TextOf(answer, "sessionId");
  seat.roomId = TextOf(*room, "roomId");
  seat.processId = TextOf(*room, "processId");
  // They go into the address of the room's socket.
  if (!IsServiceId(seat.sessionId, kMaxIdBytes) || !IsServiceId(seat.roomId, kMaxIdBytes) ||
      !IsServiceId(seat.processId, kMaxIdBytes)) {
    failure.text = "the matchmaking answer has a malformed room, process or session id";
    return std::nullopt;
  }
  // The id serves as the name unless the metadata has a usable one. An empty name or one over 4096
  // bytes is ignored and does not refuse the seat.
  seat.roomName = seat.roomId;
  if (const auto metadata = room->find("metadata");
      metadata != room->end() && metadata->is_object()) {
    const std::string name = TextOf(*metadata, "name");
    if (!name.empty() && name.size() <= 4096) seat.roomName = name;
  }
  seat.publicAddress = TextOf(*room, "publicAddress");
  // The address is optional, but one that is given must parse when placed in a ws address, or the
  // whole seat is refused.
  if (!seat.publicAddress.empty() && !ParseRoomAddress("ws://" + seat.publicAddress + "/")) {
    failure.text = "the matchmaking answer has a malformed public address";
    return std::nullopt;
  }
  if (const auto clients = room->find("clients");
      clients != room->end() && clients->is_number_integer()) {
    // Read as long long so that a big number is not cut before the range test. 1048575 is kept,
    // while 1048576 or -1 becomes 0; the count alone never refuses a seat.
    const auto count = clients->get<long long>();
    seat.clients = count >= 0 && count < 1 << 20 ? static_cast<int>(count) : 0;
  }
  return seat;
}

// Returns before the answer is there; done is called later by whichever thread runs io. An empty
// base path, method "join" and room type "arena" give the target "/matchmake/join/arena". The
// parts are not escaped here, so they must already be fit for a path.
void PostMatchmake(boost::asio::io_context& io, const RoomAddress& address,
                   const std::string& method, const std::string& roomType,
                   const std::string& jsonOptions, int timeoutMs, MatchmakeDone done) {
  auto exchange = std::make_shared<MatchmakeExchange>(io, std::move(done));
  exchange->Start(address, address.basePath + "/matchmake/" + method + "/" + roomType, jsonOptions,
                  timeoutMs);
}

}  // namespace platform
