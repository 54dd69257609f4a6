// The program's own behaviour around its command line, as an operator meets it.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace score_test {
namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

ProgramRun RunServer(const std::string& flags) {
  ProgramRun run;
  const std::string command = std::string(TRAMBOLT_SERVER_PATH) + " " + flags + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char chunk[512];
  for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, got);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ProgramTest, HelpAndBadCommandLinesExitWithoutServing) {
  const ProgramRun help = RunServer("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--rate-limit on|off"), std::string::npos) << help.output;
  const ProgramRun bad = RunServer("--listen 127.0.0.1:0 --threads zero");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.output.find("listening http://127"), std::string::npos) << bad.output;
  const ProgramRun option = RunServer("--listen 127.0.0.1:0 --db 'sqlite:/tmp/x.sqlite?fast=1'");
  EXPECT_EQ(option.exitCode, 1);
  EXPECT_NE(option.output.find("unknown option \"fast=1\""), std::string::npos) << option.output;
}

TEST(ProgramTest, AStoreThatDoesNotOpenIsLoggedWithoutItsPassword) {
  // Port 1 on loopback: nothing listens there, so no store of either kind opens.
  for (const std::string url : {"postgresql://scores:s3cret@127.0.0.1:1/scores",
                                "postgres://127.0.0.1:1/scores?password=s3cret",
                                "nosuchstore://scores:s3cret@127.0.0.1:1/x"}) {
    const ProgramRun run = RunServer("--listen 127.0.0.1:0 --db '" + url + "'");
    EXPECT_EQ(run.exitCode, 1) << url << ": " << run.output;
    EXPECT_NE(run.output.find("error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("s3cret"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace score_test
