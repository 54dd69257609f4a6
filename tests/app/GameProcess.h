#pragma once

// Runs the real executable on a test's own data folder.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

struct GameRun {
  int exitCode = -1;
  std::string out;
};

// Runs a shell command, keeping what it writes to stdout and how it exited.
inline GameRun RunCommand(const std::string& command) {
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class GameProcess : public ::testing::Test {
 protected:
  // Runs the game on this test's data folder; stderr (the log) is discarded. The score
  // service is a closed loopback port unless a test names one, so a service that happens to
  // run on this machine never reaches into a scenario.
  GameRun Game(const std::string& args, const std::string& env = "LANG=C") {
    return RunCommand("TRAMBOLT_SERVICE_ADDRESS=http://127.0.0.1:1/ " + env + " " + TRAMBOLT_EXE +
                      " --data-dir '" + data_.string() + "' " + args + " 2>/dev/null");
  }

  nlohmann::json State(const std::string& args = "", const std::string& env = "LANG=C") {
    const GameRun run = Game("--headless --dump-state " + args, env);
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

  TempDir dir_;
  TempDir scripts_;
  std::filesystem::path data_ = dir_.path();
};
