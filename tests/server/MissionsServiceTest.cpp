// The day's mission and challenge as the game fetches them from the real program, and the
// operator's `missions` command, on files in a temporary folder.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/Command.h"
#include "support/HttpTestClient.h"
#include "support/ServiceProcess.h"
#include "support/TempDir.h"

namespace score_test {
namespace {

namespace fs = std::filesystem;

const std::string kMissions = "/GetMissions.php";
const std::string kChallenge = "/GetChallenge.php";

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

CommandRun RunServer(const std::string& flags) {
  return RunCommand(std::string(TRAMBOLT_SERVER_PATH) + " " + flags + " 2>&1");
}

class MissionsServiceTest : public testing::Test {
 protected:
  // The service on a fresh store, with the schedule file and today pinned; its log in log_.
  std::unique_ptr<ServiceProcess> Start(const std::string& today,
                                        std::vector<std::string> extra = {"--rate-limit", "off"}) {
    std::vector<std::string> flags = {"--db",       "sqlite:" + (dir_.path() / "s.sqlite").string(),
                                      "--missions", file_.string(),
                                      "--today",    today};
    flags.insert(flags.end(), extra.begin(), extra.end());
    auto service = std::make_unique<ServiceProcess>(flags, log_.string());
    EXPECT_TRUE(service->running()) << service->why();
    return service;
  }

  static std::string Fetch(HttpTestClient& client, const std::string& script) {
    const std::string table = script == kMissions ? "MissionsiRun" : "ChallengeiRun";
    const Answer answer = client.Post(script, "table=" + table);
    EXPECT_EQ(answer.status, 200) << script << ": " << answer.body;
    return answer.body;
  }

  // Fetches (for at most three seconds) until the answer reads as expected.
  static std::string FetchOnceItReads(HttpTestClient& client, const std::string& script,
                                      const std::string& expected) {
    std::string body;
    for (int tries = 0; tries < 150; ++tries) {
      body = Fetch(client, script);
      if (body == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return body;
  }

  std::string Log() const { return ReadText(log_); }

  TempDir dir_{"trambolt-missions-test"};
  fs::path file_ = dir_.path() / "missions.json";
  fs::path log_ = dir_.path() / "service.log";
};

// Day 20812 since 1970-01-01; 2026-12-27 is 20814, so rotation[20814 % size].
const std::string kSchedule = R"({
  "missions": {"days": {"2026-12-25": "1;Sneaker run;2;10;0;250"},
               "rotation": ["1;R0;0;3;0;100", "2;R1;1;4;1;2", "3;R2;2;5;2;1"]},
  "challenges": {"days": {"2026-12-25": "1;Word;RUN;0;300,600"},
                 "rotation": ["1;Word;JUMP;1;2,4", "2;Word;TRAIN;0;3,5"]}})";

TEST_F(MissionsServiceTest, ServesTheDaysRecordElseTheRotationExactly) {
  WriteText(file_, kSchedule);
  struct Case {
    std::string today, mission, challenge;
  };
  for (const Case& c : {Case{"2026-12-25", "1;Sneaker run;2;10;0;250", "1;Word;RUN;0;300,600"},
                        Case{"2026-12-27", "1;R0;0;3;0;100", "1;Word;JUMP;1;2,4"},
                        Case{"2026-12-28", "2;R1;1;4;1;2", "2;Word;TRAIN;0;3,5"}}) {
    auto service = Start(c.today);
    HttpTestClient client(service->port());
    EXPECT_EQ(Fetch(client, kMissions), c.mission) << c.today;
    EXPECT_EQ(Fetch(client, kChallenge), c.challenge) << c.today;
  }
  WriteText(file_, R"({"missions": {"days": {"2026-12-24": "1;R0;0;3;0;100"}}})");
  auto service = Start("2026-12-25");
  HttpTestClient client(service->port());
  EXPECT_EQ(Fetch(client, kMissions), "null");
  EXPECT_EQ(Fetch(client, kChallenge), "null");
}

TEST_F(MissionsServiceTest, SkipsUnfitEntriesNamingThemAndServesTheOthers) {
  WriteText(file_, R"({
    "missions": {"days": {"2026-12-25": "1;Bad kind;9;10;0;250"},
                 "rotation": ["1;Too few;2;10;0", "2;Good;3;6;0;300"]},
    "challenges": {"days": {"2026-12-25": "1;Word;Run;0;3,5", "2026-12-27": "1;Word;RUN;0;3,5"},
                   "rotation": ["1;Word;DASH;0;5,3"]}})");
  auto service = Start("2026-12-25");
  HttpTestClient client(service->port());
  EXPECT_EQ(Fetch(client, kMissions), "2;Good;3;6;0;300");
  EXPECT_EQ(Fetch(client, kChallenge), "null");  // its day and its whole rotation were refused
  const std::string log = Log();
  for (const std::string named :
       {R"(missions.days."2026-12-25": "1;Bad kind;9;10;0;250": field 2)",
        R"(missions.rotation[0]: "1;Too few;2;10;0": a mission has 6 fields)",
        R"(challenges.days."2026-12-25": "1;Word;Run;0;3,5": field 2)",
        R"(challenges.rotation[0]: "1;Word;DASH;0;5,3": field 4)"})
    EXPECT_EQ(Count(log, named), 1u) << named << " in:\n" << log;
}

TEST_F(MissionsServiceTest, FollowsTheFileWhileRunningAndLogsEachChangeOnce) {
  WriteText(file_, kSchedule);
  auto service = Start("2026-12-25");
  HttpTestClient client(service->port());
  ASSERT_EQ(Fetch(client, kMissions), "1;Sneaker run;2;10;0;250");

  // Edited in place, as an editor saves.
  WriteText(file_, R"({"missions": {"days": {"2026-12-25": "5;Edited;4;2;3;1"}}})");
  EXPECT_EQ(FetchOnceItReads(client, kMissions, "5;Edited;4;2;3;1"), "5;Edited;4;2;3;1");
  EXPECT_EQ(Fetch(client, kChallenge), "null");

  // Gone, then broken: null, each said once however many requests follow.
  fs::remove(file_);
  EXPECT_EQ(FetchOnceItReads(client, kMissions, "null"), "null");
  WriteText(file_, R"({"missions": {"days": )");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Fetch(client, kChallenge), "null");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(Fetch(client, kMissions), "null");

  WriteText(file_, kSchedule);
  EXPECT_EQ(FetchOnceItReads(client, kChallenge, "1;Word;RUN;0;300,600"), "1;Word;RUN;0;300,600");
  const std::string log = Log();
  EXPECT_EQ(
      Count(log, "No such file or directory; GetMissions.php and GetChallenge.php answer null"), 1u)
      << log;
  EXPECT_EQ(Count(log, "is not a schedule"), 1u) << log;
  EXPECT_EQ(Count(log, "1 missions by day, 3 in rotation; 1 challenges by day, 2 in rotation"), 2u)
      << log;
}

TEST_F(MissionsServiceTest, RefusesOtherTablesAndFormsAndIsRateLimited) {
  WriteText(file_, kSchedule);
  auto service = Start("2026-12-25", {"--address-rate", "0.001", "--address-burst", "12"});
  struct Case {
    std::string method, target, body;
    int status;
    std::string text;
  };
  const Case cases[] = {
      {"POST", kMissions, "table=ChallengeiRun", 400, "Bad table"},
      {"POST", kChallenge, "table=MissionsiRun", 400, "Bad table"},
      {"POST", kMissions, "table=useTrambolt", 400, "Bad table"},
      {"POST", kMissions, "table=missionsirun", 400, "Bad table"},
      {"POST", kMissions, "", 400, "Bad table"},
      {"POST", kMissions, "table=MissionsiRun&table=MissionsiRun", 400, "Bad form: repeated field"},
      {"POST", kChallenge, "table=%zz", 400, "Bad form: bad field value"},
      {"GET", kMissions, "", 405, "Method not allowed"},
      {"POST", "/getmissions.php", "table=MissionsiRun", 404, "Not found"},
      {"POST", kMissions, "table=MissionsiRun&extra=1", 200, "1;Sneaker run;2;10;0;250"},
  };
  HttpTestClient client(service->port());
  for (const Case& c : cases) {
    const Answer answer = client.Request(c.method, c.target, c.body);
    EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target << " " << c.body;
    EXPECT_EQ(answer.body, c.text) << c.method << " " << c.target << " " << c.body;
  }
  EXPECT_EQ(Fetch(client, kChallenge), "1;Word;RUN;0;300,600");     // the 11th request
  EXPECT_EQ(Fetch(client, kMissions), "1;Sneaker run;2;10;0;250");  // the 12th
  EXPECT_EQ(client.Post(kMissions, "table=MissionsiRun").status, 429);
}

TEST_F(MissionsServiceTest, WithoutAScheduleBothAnswerNull) {
  ServiceProcess service({"--db", "sqlite:" + (dir_.path() / "s.sqlite").string()});
  ASSERT_TRUE(service.running()) << service.why();
  HttpTestClient client(service.port());
  EXPECT_EQ(Fetch(client, kMissions), "null");
  EXPECT_EQ(Fetch(client, kChallenge), "null");
}

TEST_F(MissionsServiceTest, TheCommandSetsAndShowsTheDayKeepingTheRestOfTheFile) {
  // The shipped schedule reads whole: nothing refused.
  fs::copy_file(fs::path(TRAMBOLT_SOURCE_DIR) / "server/data/missions.json", file_);
  const std::string missions = " --missions " + file_.string();
  const CommandRun shipped = RunServer("missions show" + missions + " --today 2026-12-25");
  EXPECT_EQ(shipped.exitCode, 0) << shipped.out;
  EXPECT_EQ(shipped.out.find("refused"), std::string::npos) << shipped.out;
  EXPECT_EQ(shipped.out.find("=none"), std::string::npos) << shipped.out;
  const CommandRun otherDay = RunServer("missions show" + missions + " --today 2026-12-26");

  auto service = Start("2026-12-25");
  HttpTestClient client(service->port());
  const std::string mission = "7;Sneaker run;2;10;0;250";
  const CommandRun set =
      RunServer("missions set mission '" + mission + "'" + missions + " --day 2026-12-25");
  EXPECT_EQ(set.exitCode, 0) << set.out;
  EXPECT_EQ(set.out, "2026-12-25 mission=" + mission + "\n");
  const CommandRun word =
      RunServer("missions set challenge '1;Word;RUN;0;3,5'" + missions + " --day 2026-12-25");
  EXPECT_EQ(word.exitCode, 0) << word.out;

  EXPECT_EQ(RunServer("missions show" + missions + " --today 2026-12-25").out,
            "mission=" + mission + "\nchallenge=1;Word;RUN;0;3,5\n");
  EXPECT_EQ(RunServer("missions show" + missions + " --today 2026-12-26").out, otherDay.out);
  EXPECT_EQ(FetchOnceItReads(client, kMissions, mission), mission);
  EXPECT_EQ(Fetch(client, kChallenge), "1;Word;RUN;0;3,5");

  // A bad record, a bad day or a file that is not a schedule changes nothing.
  const std::string before = ReadText(file_);
  struct Refusal {
    std::string args;
    int exitCode;
    std::string says;
  };
  for (const Refusal& r :
       {Refusal{"missions set mission '7;x;5;10;0;250'" + missions, 2, "field 2"},
        Refusal{"missions set challenge '1;Word;RUN;0;5,3'" + missions, 2, "field 4"},
        Refusal{"missions set mission '1;Word;RUN;0;3,5'" + missions, 2, "6 fields"},
        Refusal{"missions set mission '" + mission + "'" + missions + " --day 2026-02-30", 2,
                "--day"},
        Refusal{"missions set quest '" + mission + "'" + missions, 2, "mission or challenge"},
        Refusal{"missions set mission '" + mission + "'", 2, "needs --missions"},
        Refusal{"missions show" + missions + " --day 2026-12-25", 2, "unknown option --day"}}) {
    const CommandRun run = RunServer(r.args);
    EXPECT_EQ(run.exitCode, r.exitCode) << r.args << ": " << run.out;
    EXPECT_NE(run.out.find(r.says), std::string::npos) << r.args << ": " << run.out;
  }
  EXPECT_EQ(ReadText(file_), before);
  const fs::path broken = dir_.path() / "broken.json";
  WriteText(broken, "{\"missions\": [");
  const CommandRun onBroken =
      RunServer("missions set mission '" + mission + "' --missions " + broken.string());
  EXPECT_EQ(onBroken.exitCode, 1) << onBroken.out;
  EXPECT_NE(onBroken.out.find("left as it is"), std::string::npos) << onBroken.out;
  EXPECT_EQ(ReadText(broken), "{\"missions\": [");
  // A new file is made; nothing else is left in the folder.
  const fs::path fresh = dir_.path() / "fresh.json";
  EXPECT_EQ(RunServer("missions set challenge '1;Word;DASH;2;1,2' --missions " + fresh.string() +
                      " --day 2027-01-01")
                .exitCode,
            0);
  EXPECT_EQ(RunServer("missions show --missions " + fresh.string() + " --today 2027-01-01").out,
            "mission=none\nchallenge=1;Word;DASH;2;1,2\n");
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(MissionsServiceTest, HelpDescribesTheScheduleAndTheCommand) {
  const CommandRun help = RunServer("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const std::string part :
       {"--missions FILE", "--today YYYY-MM-DD", "missions show --missions FILE",
        "missions set mission|challenge RECORD --missions FILE"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  const CommandRun badDay = RunServer("--listen 127.0.0.1:0 --today 2026-13-01");
  EXPECT_EQ(badDay.exitCode, 2) << badDay.out;
}

}  // namespace
}  // namespace score_test
