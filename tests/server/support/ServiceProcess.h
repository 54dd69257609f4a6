#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace score_test {

// The real trambolt-server, started with the given flags on an ephemeral loopback port. It is
// up once its "listening" line has been read; the destructor kills it if still running. Its log
// (stderr) goes to logPath when one is given, else to the test's stderr.
class ServiceProcess {
 public:
  explicit ServiceProcess(std::vector<std::string> args, const std::string& logPath = "");
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  bool running() const { return pid_ > 0 && port_ != 0; }
  unsigned short port() const { return port_; }
  const std::string& baseAddress() const { return baseAddress_; }  // "http://127.0.0.1:P/..."
  const std::string& why() const { return why_; }                  // when it did not start

  // Sends the signal and waits (at most ten seconds) for the exit: its exit code, or -1 when
  // it was killed by a signal or did not exit in time (then it is killed).
  int Stop(int signal);
  // Sends a signal without waiting; Wait() then waits for the exit as Stop does.
  void Signal(int signal);
  int Wait();

 private:
  pid_t pid_ = -1;
  int stdout_ = -1;
  unsigned short port_ = 0;
  std::string baseAddress_;
  std::string why_;
};

}  // namespace score_test
