#include "RoomsService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace rooms_test {

namespace {
constexpr int kStartMs = 15000;
constexpr std::string_view kListening = "listening ws://127.0.0.1:";
}  // namespace

RoomsService::RoomsService() {
  std::vector<std::string> args = {"/usr/bin/node", TRAMBOLT_ROOMS_SERVICE, "--listen",
                                   "127.0.0.1:0"};
  std::vector<char*> argv;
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
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  stdout_ = ends[0];
  if (spawned != 0) {
    pid_ = -1;
    why_ = "cannot start node";
    return;
  }
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{stdout_, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t got = read(stdout_, chunk, sizeof chunk);
    if (got <= 0) break;
    line.append(chunk, static_cast<size_t>(got));
  }
  line = line.substr(0, line.find('\n'));
  if (line.rfind(kListening, 0) != 0) {
    why_ = "no listening line from " TRAMBOLT_ROOMS_SERVICE ", got \"" + line + "\"";
    return;
  }
  address_ = line.substr(std::string_view("listening ").size());
}

void RoomsService::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

RoomsService::~RoomsService() {
  Kill();
  if (stdout_ >= 0) close(stdout_);
}

}  // namespace rooms_test
