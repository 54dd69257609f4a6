// The program's own behaviour around its command line, as an operator meets it.
#include <string>

#include <gtest/gtest.h>

#include "support/Command.h"

namespace score_test {
namespace {

// The program's stdout and stderr, and its exit code.
CommandRun RunServer(const std::string& flags) {
  return RunCommand(std::string(TRAMBOLT_SERVER_PATH) + " " + flags + " 2>&1");
}

TEST(ProgramTest, HelpAndBadCommandLinesExitWithoutServing) {
  const CommandRun help = RunServer("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--rate-limit on|off"), std::string::npos) << help.out;
  const CommandRun bad = RunServer("--listen 127.0.0.1:0 --threads zero");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out.find("listening http://127"), std::string::npos) << bad.out;
  const CommandRun option = RunServer("--listen 127.0.0.1:0 --db 'sqlite:/tmp/x.sqlite?fast=1'");
  EXPECT_EQ(option.exitCode, 1);
  EXPECT_NE(option.out.find("unknown option \"fast=1\""), std::string::npos) << option.out;
}

TEST(ProgramTest, AStoreThatDoesNotOpenIsLoggedWithoutItsPassword) {
  // Port 1 on loopback: nothing listens there, so no store of either kind opens.
  for (const std::string url : {"postgresql://scores:s3cret@127.0.0.1:1/scores",
                                "postgres://127.0.0.1:1/scores?password=s3cret",
                                "nosuchstore://scores:s3cret@127.0.0.1:1/x"}) {
    const CommandRun run = RunServer("--listen 127.0.0.1:0 --db '" + url + "'");
    EXPECT_EQ(run.exitCode, 1) << url << ": " << run.out;
    EXPECT_NE(run.out.find("error"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("s3cret"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace score_test
