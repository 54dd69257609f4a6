#pragma once

#include <boost/asio/executor_work_guard.hpp>

#include <memory>
#include <vector>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Boards.h"
#include "Geocoder.h"
#include "MissionsSource.h"
#include "Options.h"
#include "PostWriter.h"
#include "RateLimiter.h"
#include "Request.h"
#include "SocialSandbox.h"

namespace score {

class Session;

// What every connection of the service shares.
struct ServiceState {
  ServiceState(const Options& options, Boards& boards, PostWriter& writer);

  const Options& options;
  Boards& boards;
  PostWriter& writer;
  MissionsSource* missions = nullptr;  // nothing: the missions scripts answer "null"
  RateLimiter addressLimiter;
  RateLimiter userLimiter;
  std::atomic<bool> stopping{false};
  const Geocoder* geocoder = nullptr;  // null: geocoding is off
  SocialSandbox* social = nullptr;     // null: nothing is served under /social/

  // The open connections, so that a stop can close the idle ones.
  std::mutex sessionsMutex;
  std::unordered_map<const Session*, std::weak_ptr<Session>> sessions;
};

// The listening socket and its connections (HTTP/1.1, keep-alive). Each io_context is run by
// one thread of its own and connections are dealt out among them, so that no two threads
// share a scheduler: under load its locking cost more than the requests. The listening
// socket lives on the first; the others are kept running until Stop.
class HttpServer {
 public:
  HttpServer(std::vector<std::unique_ptr<boost::asio::io_context>>& contexts, ServiceState& state);

  // Binds and listens; false with the reason when the address cannot be taken.
  bool Open(const boost::asio::ip::tcp::endpoint& endpoint, std::string* error);
  boost::asio::ip::tcp::endpoint LocalEndpoint() const;
  void Start();
  // Stops accepting, closes connections waiting for a request and lets the others finish.
  void Stop();

 private:
  void Accept();
  void OnAccept(boost::system::error_code error, boost::asio::ip::tcp::socket socket);

  std::vector<std::unique_ptr<boost::asio::io_context>>& contexts_;
  std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keep_;
  size_t next_ = 0;  // the context the next connection goes to
  ServiceState& state_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
};

}  // namespace score
