#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/GraphSocialRequest.h"

namespace platform {

// What the listener answers a browser: a status and a small page.
struct LoopbackReply {
  int status = 200;
  std::string page;
};

// The browser's way back into the game: a listener on 127.0.0.1 at a port the system picks,
// open only while a login or dialog waits. It never blocks: Serve accepts and reads what has
// arrived and answers every whole request, on the thread that calls it.
class LoopbackListener {
 public:
  using Handler = std::function<LoopbackReply(const LoopbackRequest&)>;

  LoopbackListener() = default;
  ~LoopbackListener() { Close(); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // Opens the listener unless it is open; false, with why, when it cannot.
  bool Open(std::string* why);
  void Close();
  bool isOpen() const { return socket_ >= 0; }
  int port() const { return port_; }

  void Serve(const Handler& handle);
  // Waits up to maxMs for a connection or more of a request; true when something arrived.
  bool Wait(int maxMs) const;

  static constexpr std::size_t kMaxConnections = 8;
  static constexpr std::chrono::seconds kHeadTimeout{5};

 private:
  struct Connection {
    int socket = -1;
    std::string received;
    std::chrono::steady_clock::time_point opened;
  };
  void Accept();
  // True when the connection is finished with (answered, refused or gone).
  bool Read(Connection& connection, const Handler& handle);

  int socket_ = -1;
  int port_ = 0;
  std::vector<Connection> connections_;
  LoopbackRequestLimits limits_;
};

// The page the browser shows once the game has its answer.
LoopbackReply BackToGamePage();
LoopbackReply ErrorPage(int status, const std::string& text);

}  // namespace platform
