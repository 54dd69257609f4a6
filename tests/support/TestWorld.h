#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "support/TempDir.h"

// A fresh engine, hub and save store for every test. The store is the real SQLite one in a
// temporary folder; the device identifier, language and clock are pinned.
class TestWorld : public ::testing::Test {
 protected:
  static constexpr const char* kDeviceId = "a1b2c3d4e5f6";

  void SetUp() override;
  void TearDown() override;

  // Closes and reopens the store, as a restart of the game does (the hub starts afresh too).
  void Restart();
  void PinClock(const engine::LocalDateTime& moment);

  TempDir dir_;

 private:
  void OpenWorld();
  engine::LocalDateTime clock_{2026, 12, 23, 10, 30, 0};
};
