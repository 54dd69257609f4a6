/*
 * Spawns the server program with its stdout on a pipe and learns its port from the first line it
 * prints. The constructor either sets port_ and baseAddress_ or leaves the reason in why_, so
 * callers check running() first. Stop is Signal followed by Wait, and Wait reaps the child and
 * resets pid_, after which the destructor has nothing left to kill.
 */
#include "ServiceProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

extern char** environ;

namespace score_test {

namespace {
constexpr int kStartMs = 10000;
constexpr std::string_view kListening = "listening http://127.0.0.1:";
}  // namespace

ServiceProcess::ServiceProcess(std::vector<std::string> args, const std::string& logPath) {
  // The country boundaries cost a second of loading and ~150 MB: only a test that names them
  // gets them.
  if (std::find(args.begin(), args.end(), "--geocode-data") == args.end())
    args.insert(args.begin(), {"--geocode-data", "off"});
  // Goes in last and at the front because argv[0] must be the program's path. Port 0 lets the
  // kernel pick a free port.
  args.insert(args.begin(), {TRAMBOLT_SERVER_PATH, "--listen", "127.0.0.1:0", "--threads", "2"});
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    why_ = "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  if (!logPath.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a child that exits early gives end of file below instead
  // of a wait until the deadline.
  close(pipeEnds[1]);
  stdout_ = pipeEnds[0];
  if (spawned != 0) {
    pid_ = -1;
    why_ = "cannot start " + std::string(argv[0]);
    return;
  }
  // Read the one line, with a bound on the wait.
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
    // pid_ stays set here, so the destructor still kills a child that runs without having reported
    // its port.
    why_ = "no listening line, got \"" + line + "\"";
    return;
  }
  const std::string rest = line.substr(kListening.size());
  port_ = static_cast<unsigned short>(std::stoi(rest));
  baseAddress_ = line.substr(std::string_view("listening ").size());
}

ServiceProcess::~ServiceProcess() {
  if (pid_ > 0) Stop(SIGKILL);
  if (stdout_ >= 0) close(stdout_);
}

int ServiceProcess::Stop(int signal) {
  Signal(signal);
  return Wait();
}

void ServiceProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int ServiceProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t done = 0;
  // 1000 polls with 10 ms sleeps make the ten-second bound.
  for (int waited = 0; waited < 1000 && done == 0; ++waited) {
    done = waitpid(pid_, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
  }
  // The child is reaped and its number may be reused, so a later Signal must not reach it; a
  // second Wait returns -1.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace score_test
