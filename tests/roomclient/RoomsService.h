#pragma once

#include <sys/types.h>

#include <string>

namespace rooms_test {

// The real room service (node server/rooms/index.js) on an ephemeral loopback port. It is up
// once its "listening ws://HOST:PORT/" line has been read; the destructor kills it.
class RoomsService {
 public:
  RoomsService();
  ~RoomsService();
  RoomsService(const RoomsService&) = delete;
  RoomsService& operator=(const RoomsService&) = delete;

  bool running() const { return !address_.empty(); }
  const std::string& address() const { return address_; }  // "ws://127.0.0.1:P/"
  const std::string& why() const { return why_; }
  void Kill();  // SIGKILL and wait, as a crash would

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::string address_, why_;
};

}  // namespace rooms_test
