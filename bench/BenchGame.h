#pragma once

#include <filesystem>
#include <string_view>

// A folder of its own under the temporary folder, removed with everything in it at the end.
class BenchFolder {
 public:
  explicit BenchFolder(std::string_view prefix);
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The loading screen run into the game scene with the real content, seeded so every run of a
// benchmark sees the same track. With `play`, a run starts and goes on for a few seconds, so
// the chain is full of barriers and pickups. False when the game scene was not reached.
bool EnterGame(bool play);
