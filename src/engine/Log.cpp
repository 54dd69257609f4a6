/*
 * Writes log lines to stderr and, when one is open, to a file. BeginLine lends out the calling
 * thread's reusable stream, and EndLine writes its text and takes the buffer back, so a successful
 * BeginLine needs its EndLine. Write does the output under one mutex, which also covers the file
 * handle and the echo flag.
 */
#include "engine/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {

namespace {
// The store's writer thread logs too.
std::mutex guard;
std::FILE* logFile = nullptr;
bool echo = true;

const char* LevelName(Log::Level level) {
  switch (level) {
    case Log::Level::Info:
      return "info";
    case Log::Level::Warning:
      return "warning";
    case Log::Level::Error:
      return "error";
  }
  return "info";
}

struct KeptLine {
  KeptLine() { room.reserve(256); }
  std::ostringstream stream;
  std::string room;  // the stream's text between lines, keeping its capacity
  bool busy = false;
};
thread_local KeptLine kept;
}  // namespace

std::ostringstream* Log::BeginLine() {
  // Still busy when building a line logs another on the same thread; sharing the stream would mix
  // the two.
  if (kept.busy) return nullptr;
  kept.busy = true;
  kept.room.clear();
  kept.stream.str(std::move(kept.room));
  // Resets the error flags, not the text.
  kept.stream.clear();
  return &kept.stream;
}

void Log::EndLine(Level level) {
  Write(level, kept.stream.view());
  kept.room = std::move(kept.stream).str();
  kept.busy = false;
}

void Log::OpenFile(const std::filesystem::path& path) {
  CloseFile();
  std::FILE* opened = std::fopen(path.c_str(), "a");
  {
    std::lock_guard lock(guard);
    logFile = opened;
  }
  // Logged after the lock is released, since writing a line takes the same non-recursive mutex.
  if (!opened) Warning("log: cannot open ", path.string(), "; logging to stderr only");
}

void Log::CloseFile() {
  std::lock_guard lock(guard);
  if (logFile) std::fclose(logFile);
  logFile = nullptr;
}

void Log::SetEcho(bool toStderr) {
  std::lock_guard lock(guard);
  echo = toStderr;
}

void Log::Write(Level level, std::string_view line) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const int length = static_cast<int>(line.size());
  std::lock_guard lock(guard);
  // A string_view need not be null-terminated, so the precision in %.*s bounds the read.
  if (echo) std::fprintf(stderr, "trambolt %s: %.*s\n", LevelName(level), length, line.data());
  if (logFile) {
    std::fprintf(logFile, "%s %s: %.*s\n", stamp, LevelName(level), length, line.data());
    std::fflush(logFile);
  }
}

}  // namespace engine
