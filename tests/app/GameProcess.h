#pragma once

// Runs the real executable on a test's own data folder.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Command.h"
#include "support/TestWorld.h"

using GameRun = CommandRun;

class GameProcess : public ::testing::Test {
 protected:
  // Runs the game on this test's data folder; stderr (the log) is discarded. The score
  // service (and the geocoding, room and social ones) is a closed loopback port unless a test
  // names one, so a service that happens to run on this machine never reaches into a scenario;
  // nor does a browser of the machine's open.
  GameRun Game(const std::string& args, const std::string& env = "LANG=C") {
    return RunCommand(
        "TRAMBOLT_SERVICE_ADDRESS=http://127.0.0.1:1/ "
        "TRAMBOLT_GEOCODE_ADDRESS=http://127.0.0.1:1/ "
        "TRAMBOLT_ROOMS_ADDRESS=ws://127.0.0.1:1/ "
        "TRAMBOLT_SOCIAL_ADDRESS=http://127.0.0.1:1/social/ BROWSER= " +
        env + " " + TRAMBOLT_EXE + " --data-dir '" + data_.string() + "' " + args + " 2>/dev/null");
  }

  nlohmann::json State(const std::string& args = "", const std::string& env = "LANG=C") {
    const GameRun run = Game(
        "--headless --dump-state " + std::string(rated_ ? "--grant clickRate=1 " : "") + args, env);
    EXPECT_EQ(run.exitCode, 0) << args;
    return nlohmann::json::parse(run.out, nullptr, false);
  }

  // The state after playing `script` (one command a line) on this data folder, on a fixed seed
  // so each run replays the same track.
  nlohmann::json Play(const std::string& script, const std::string& args = "") {
    const auto file = scripts_.path() / "script.txt";
    std::ofstream(file) << script;
    return State("--seed 7 --script '" + file.string() + "' " + args);
  }

  // From the third start on, the rating prompt offers itself over the menu; a scenario about
  // something else plays as a player who rated the game. Tests of the prompt clear it.
  bool rated_ = true;
  TempDir dir_;
  TempDir scripts_;
  std::filesystem::path data_ = dir_.path();
};
