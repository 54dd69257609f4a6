#pragma once

#include <filesystem>
#include <sstream>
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
    Write(Level::Info, Join(args...));
  }
  template <class... Args>
  static void Warning(const Args&... args) {
    Write(Level::Warning, Join(args...));
  }
  template <class... Args>
  static void Error(const Args&... args) {
    Write(Level::Error, Join(args...));
  }

 private:
  template <class... Args>
  static std::string Join(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
  }
};

}  // namespace engine
