#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Boards.h"
#include "Options.h"
#include "PostWriter.h"
#include "RateLimiter.h"
#include "Request.h"

namespace score {

class Session;

// What every connection of the service shares.
struct ServiceState {
  ServiceState(const Options& options, Boards& boards, PostWriter& writer);

  const Options& options;
  Boards& boards;
  PostWriter& writer;
  RateLimiter addressLimiter;
  RateLimiter userLimiter;
  std::atomic<bool> stopping{false};

  // The open connections, so that a stop can close the idle ones.
  std::mutex sessionsMutex;
  std::unordered_map<const Session*, std::weak_ptr<Session>> sessions;
};

// The listening socket and its connections (HTTP/1.1, keep-alive), on a shared io_context
// run by several threads; each connection is served on a strand of its own.
class HttpServer {
 public:
  HttpServer(boost::asio::io_context& ioc, ServiceState& state);

  // Binds and listens; false with the reason when the address cannot be taken.
  bool Open(const boost::asio::ip::tcp::endpoint& endpoint, std::string* error);
  boost::asio::ip::tcp::endpoint LocalEndpoint() const;
  void Start();
  // Stops accepting, closes connections waiting for a request and lets the others finish.
  void Stop();

 private:
  void Accept();
  void OnAccept(boost::system::error_code error, boost::asio::ip::tcp::socket socket);

  boost::asio::io_context& ioc_;
  ServiceState& state_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
};

}  // namespace score
