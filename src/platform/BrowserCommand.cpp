/*
 * Starts a program with one address as its argument and answers right after the start, leaving its
 * exit to a detached thread.
 */
#include "platform/BrowserCommand.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace platform {

std::function<bool(const std::string&)> BrowserCommandOpener(std::string program) {
  return [program = std::move(program)](const std::string& address) {
    // argv takes writable strings, so both are copied.
    std::string name = program, argument = address;
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, name.c_str(), nullptr, nullptr, argv, environ);
    if (failed != 0) {
      engine::Log::Warning("device: cannot run the browser ", program, ": ", std::strerror(failed));
      return false;
    }
    std::thread([child] {
      int status = 0;
      // A signal can interrupt the wait; it is repeated so that the finished child does not stay a
      // zombie.
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  };
}

}  // namespace platform
