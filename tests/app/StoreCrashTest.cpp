#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/core/SaveLoadData.h"
#include "platform/SqlitePreferences.h"
#include "support/KillMidWrite.h"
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
    KillMidWrite(
        [&](int i) {
          if (i == 0) OpenStore(file);
          SaveLoadData::SaveData("SaveCoin", std::to_string((i + 1) * 7919 % 100000), true);
        },
        static_cast<useconds_t>(2000 + round * 3000));

    OpenStore(file);
    EXPECT_NE(SaveLoadData::LoadData("SaveCoin", true), "") << "round " << round;
  }
  engine::Engine::Reset();
}

}  // namespace
