#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

// Diagnostic lines for the platform log: stderr and, once opened, a file in the data folder.
// Never shown to the player.
class Log {
 public:
  enum class Level { Info, Warning, Error };

  static void OpenFile(const std::filesystem::path& path);
  static void CloseFile();
  static void SetEcho(bool toStderr);
  static void Write(Level level, std::string_view line);

  template <class... Args>
  static void Info(const Args&... args) {
    Compose(Level::Info, args...);
  }
  template <class... Args>
  static void Warning(const Args&... args) {
    Compose(Level::Warning, args...);
  }
  template <class... Args>
  static void Error(const Args&... args) {
    Compose(Level::Error, args...);
  }

 private:
  // One stream per thread, kept for every line: a line logged in play allocates nothing once
  // lines that long have been written. A fresh one is used when a part of a line logs a line
  // itself.
  template <class... Args>
  static void Compose(Level level, const Args&... args) {
    if (std::ostringstream* line = BeginLine()) {
      (*line << ... << args);
      EndLine(level);
      return;
    }
    std::ostringstream out;
    (out << ... << args);
    Write(level, out.view());
  }
  // The thread's kept stream, emptied; null while the thread is composing a line already.
  static std::ostringstream* BeginLine();
  static void EndLine(Level level);
};

}  // namespace engine
