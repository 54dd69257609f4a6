#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/core/SaveLoadData.h"
#include "platform/SqlitePreferences.h"
#include "support/TestWorld.h"

namespace {

void OpenStore(const std::filesystem::path& file) {
  engine::Engine::Reset();
  engine::Engine::Get().SetPreferenceStore(
      std::make_unique<engine::PreferenceStore>(platform::SqlitePreferences::Open(file)));
}

// A process killed in the middle of saving leaves the old or the new value with its twin,
// never a value whose twin disagrees.
TEST(StoreCrashTest, KilledWriterNeverLeavesATornGuardedValue) {
  TempDir dir;
  const auto file = dir.path() / "prefs.sqlite3";
  SaveLoadData::khoaBiMat = "k3y9Z";
  for (int round = 0; round < 5; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      OpenStore(file);
      for (int i = 1;; ++i) {
        SaveLoadData::SaveData("SaveCoin", std::to_string(i * 7919 % 100000), true);
        if (i == 1) (void)!write(ready[1], "x", 1);
      }
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    usleep(static_cast<useconds_t>(2000 + round * 3000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    OpenStore(file);
    EXPECT_NE(SaveLoadData::LoadData("SaveCoin", true), "") << "round " << round;
  }
  engine::Engine::Reset();
}

}  // namespace
