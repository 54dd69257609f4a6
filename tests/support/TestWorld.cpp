/*
 * Builds a repeatable engine over a preference store in the test's folder. SetUp and Restart take
 * the same path through OpenWorld, so what outlives a restart is the store's file and the pinned
 * moment.
 */
#include "support/TestWorld.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"
#include "platform/SqlitePreferences.h"

void TestWorld::SetUp() {
  engine::Log::SetEcho(false);
  OpenWorld();
}

void TestWorld::TearDown() {
  engine::Engine::Reset();
  Modules::ResetFields();
  engine::Log::SetEcho(true);
}

void TestWorld::OpenWorld() {
  engine::Engine::Reset();
  Modules::ResetFields();
  SaveLoadData::khoaBiMat = "Tr4mB0";
  auto& engine = engine::Engine::Get();
  engine.random.Seed(7);
  engine.device.SetUniqueIdentifier(kDeviceId);
  engine.device.OverrideSystemLanguage("English");
  engine.device.clock.Pin(clock_);
  engine.SetPreferenceStore(std::make_unique<engine::PreferenceStore>(
      platform::SqlitePreferences::Open(dir_.path() / "prefs.sqlite3")));
}

void TestWorld::Restart() {
  OpenWorld();
}

// Kept in clock_ as well, so that a later Restart pins this moment again.
void TestWorld::PinClock(const engine::LocalDateTime& moment) {
  clock_ = moment;
  engine::device().clock.Pin(moment);
}
