#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace rooms_test {

// A child process that is up once a line holding `ready` appeared on its stdout (read with a
// bound on the wait); the destructor kills it.
class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> argv, const std::string& ready);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running() const { return !line_.empty(); }
  const std::string& line() const { return line_; }  // the ready line
  const std::string& why() const { return why_; }
  void Kill();  // SIGKILL and wait, as a crash would

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  std::string line_, why_;
};

// The real room service (node server/rooms/index.js) on an ephemeral loopback port, with extra
// options (e.g. --redis URL).
class RoomsService {
 public:
  explicit RoomsService(std::vector<std::string> options = {});
  bool running() const { return !address_.empty(); }
  const std::string& address() const { return address_; }  // "ws://127.0.0.1:P/"
  const std::string& why() const { return process_.why(); }
  void Kill() { process_.Kill(); }

 private:
  ChildProcess process_;
  std::string address_;
};

// A throwaway Redis on a free loopback port, keeping nothing on disk.
class RedisServer {
 public:
  RedisServer();
  bool running() const { return process_ && process_->running(); }
  const std::string& url() const { return url_; }  // "redis://127.0.0.1:P/"

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string url_;
};

}  // namespace rooms_test
