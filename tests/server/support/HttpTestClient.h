#pragma once

#include <string>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/tcp_stream.hpp>

namespace score_test {

struct Answer {
  int status = 0;  // 0: no answer (connection failed or closed)
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The first header of that name (any case), or "" without one.
  std::string Header(const std::string& name) const;
};

// A small synchronous HTTP/1.1 client on one kept-alive loopback connection; every wait is
// bounded by a five-second expiry.
class HttpTestClient {
 public:
  explicit HttpTestClient(unsigned short port);

  Answer Request(const std::string& method, const std::string& target, const std::string& body,
                 const std::vector<std::pair<std::string, std::string>>& headers = {});
  Answer Post(const std::string& target, const std::string& form) {
    return Request("POST", target, form);
  }
  // Whether the service has closed this connection (waits at most `seconds` for it).
  bool ClosedByPeer(double seconds);
  // Sends raw bytes without waiting for any answer; ReadAnswer() then reads one.
  void SendRaw(const std::string& bytes);
  Answer ReadAnswer();

 private:
  bool Connect();

  unsigned short port_;
  boost::asio::io_context ioc_;
  boost::beast::tcp_stream stream_;
  bool connected_ = false;
};

// The form of a post: the fields the game sends, in its order.
std::string PostForm(const std::string& idUser, const std::string& name, long long score,
                     const std::string& country = "Null", int win = 0,
                     const std::string& avatar = "Null", int lose = 0, int fail = 0);

}  // namespace score_test
