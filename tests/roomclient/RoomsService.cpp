/*
 * Starts real server processes for the tests and finds out when they are ready. A child's stdout
 * is read through a pipe until a line with the expected words appears; that line is kept and also
 * marks the process as running. The room service picks its own port and its address is cut from
 * that line, while Redis is given a port found beforehand. Failures are kept as text instead of
 * being thrown, so callers check running() first.
 */
#include "RoomsService.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace rooms_test {

namespace {

constexpr int kStartMs = 15000;

// A port nobody listens on now: bound to 0, read back, let go.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  // If either call fails, the port stays 0.
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(probe);
  return port;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> args, const std::string& ready) {
  std::vector<char*> argv;
  // The pointers lead into args, which must stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int ends[2];
  if (pipe(ends) != 0) {
    why_ = "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  posix_spawn_file_actions_addclose(&actions, ends[1]);
  const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go, or read() would not report the end of output when
  // the child exits.
  close(ends[1]);
  stdout_ = ends[0];
  if (spawned != 0) {
    // Kill() acts on positive pids, so a failed start is reset to -1.
    pid_ = -1;
    why_ = "cannot start " + args[0];
    return;
  }
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // A line may arrive in pieces; only complete ones are tested, and the rest waits for the next
    // read.
    for (std::size_t end; (end = seen.find('\n')) != std::string::npos; seen.erase(0, end + 1)) {
      if (seen.substr(0, end).find(ready) != std::string::npos) {
        line_ = seen.substr(0, end);
        return;
      }
    }
    // The short wait lets the deadline be checked even if the child is silent.
    pollfd wait{stdout_, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t got = read(stdout_, chunk, sizeof chunk);
    if (got <= 0) break;
    seen.append(chunk, static_cast<size_t>(got));
  }
  why_ = args[0] + " never said \"" + ready + "\"; last: \"" + seen.substr(0, 200) + "\"";
}

void ChildProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Reaps the child, so the process is gone when Kill() returns; the pid reset below makes a
  // second call do nothing.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

ChildProcess::~ChildProcess() {
  Kill();
  if (stdout_ >= 0) close(stdout_);
}

RoomsService::RoomsService(std::vector<std::string> options)
    : process_(
          [&] {
            std::vector<std::string> argv = {"node", TRAMBOLT_ROOMS_SERVICE, "--listen",
                                             "127.0.0.1:0"};
            argv.insert(argv.end(), options.begin(), options.end());
            return argv;
          }(),
          "listening ws://127.0.0.1:") {
  const std::string& line = process_.line();
  // Without a ready line the address stays empty, and running() is false.
  if (line.rfind("listening ", 0) == 0)
    address_ = line.substr(std::string_view("listening ").size());
}

RedisServer::RedisServer() {
  const std::string port = std::to_string(FreePort());
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"redis-server", "--bind", "127.0.0.1", "--port", port, "--save", "",
                               "--appendonly", "no", "--dir", "/tmp"},
      "Ready to accept connections");
  url_ = "redis://127.0.0.1:" + port + "/";
}

}  // namespace rooms_test
