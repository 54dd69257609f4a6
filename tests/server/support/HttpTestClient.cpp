#include "HttpTestClient.h"

#include <chrono>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace score_test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

std::string Answer::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (beast::iequals(key, name)) return value;
  return {};
}

HttpTestClient::HttpTestClient(unsigned short port) : port_(port), stream_(ioc_) {}

bool HttpTestClient::Connect() {
  if (connected_) return true;
  beast::error_code error;
  stream_.expires_after(std::chrono::seconds(5));
  // Closing the old socket lets the same stream_ connect again once connected_ has turned false;
  // connect then overwrites any error the close left.
  stream_.socket().close(error);
  stream_.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port_), error);
  connected_ = !error;
  return connected_;
}

Answer HttpTestClient::Request(const std::string& method, const std::string& target,
                               const std::string& body,
                               const std::vector<std::pair<std::string, std::string>>& headers) {
  if (!Connect()) return {};
  http::request<http::string_body> request(http::string_to_verb(method), target, 11);
  request.method_string(method);
  request.set(http::field::host, "127.0.0.1");
  if (!body.empty() || method == "POST")
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
  // set replaces a field of the same name, so a header passed in wins over the Host and
  // Content-Type above.
  for (const auto& [name, value] : headers) request.set(name, value);
  request.body() = body;
  // Derives Content-Length from the body, so it has to come after the body is assigned.
  request.prepare_payload();
  beast::error_code error;
  stream_.expires_after(std::chrono::seconds(5));
  http::write(stream_, request, error);
  // A refused request may be answered before all of it is written: read the answer anyway.
  return ReadAnswer();
}

Answer HttpTestClient::ReadAnswer() {
  if (!connected_) return {};
  stream_.expires_after(std::chrono::seconds(5));
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // 1 << 22 is 4,194,304 bytes; a larger body is a read error and so gives status 0.
  parser.body_limit(1 << 22);
  beast::error_code readError;
  http::read(stream_, buffer, parser, readError);
  if (readError) {
    connected_ = false;
    return {};
  }
  const auto& response = parser.get();
  // The service ends the connection after this answer, so the next request has to connect again.
  if (!response.keep_alive()) connected_ = false;
  Answer answer{static_cast<int>(response.result_int()), response.body(), {}};
  for (const auto& field : response)
    answer.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  return answer;
}

bool HttpTestClient::ClosedByPeer(double seconds) {
  if (!Connect()) return true;
  stream_.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds)));
  // A byte that does arrive is consumed here and lost to a later ReadAnswer, so no answer may be
  // outstanding.
  char byte;
  beast::error_code error;
  stream_.read_some(net::buffer(&byte, 1), error);
  // A time-out means it is still open; end of stream or a reset means the service closed it.
  // (A time-out closes the stream on this side too, so the next request connects again.)
  const bool closed = error && error != beast::error::timeout;
  connected_ = connected_ && !error;
  return closed;
}

void HttpTestClient::SendRaw(const std::string& bytes) {
  if (!Connect()) return;
  beast::error_code error;
  stream_.expires_after(std::chrono::seconds(5));
  net::write(stream_, net::buffer(bytes), error);
}

std::string PostForm(const std::string& idUser, const std::string& name, long long score,
                     const std::string& country, int win, const std::string& avatar, int lose,
                     int fail) {
  // Values are joined as they are: the caller must percent-encode them, since a name such as "A&B"
  // would end at "A".
  return "table=useTrambolt&idUser=" + idUser + "&name=" + name + "&avatar=" + avatar +
         "&score=" + std::to_string(score) + "&country=" + country + "&win=" + std::to_string(win) +
         "&lose=" + std::to_string(lose) + "&fail=" + std::to_string(fail);
}

}  // namespace score_test
