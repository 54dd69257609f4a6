#include "MissionSchedule.h"

#include <gtest/gtest.h>

#include "MissionDay.h"
#include "MissionRecord.h"

namespace score {
namespace {

TEST(MissionScheduleTest, ChecksRecordsOfEachKind) {
  struct Case {
    MissionKind kind;
    std::string record;
    std::string problem;  // a part of the reason; empty: fit to send
  };
  const auto M = MissionKind::Mission;
  const auto C = MissionKind::Challenge;
  const Case cases[] = {
      {M, "1;Sneaker run;2;10;0;250", ""},
      {M, ";;0;1;4;0", ""},
      {M, "1;Nguy\xE1\xBB\x85n;4;1;0;100", ""},
      {M, "1;x;5;10;0;250", "field 2"},
      {M, "1;x;-1;10;0;250", "field 2"},
      {M, "1;x;2;0;0;250", "field 3"},
      {M, "1;x;2; 10;0;250", "field 3"},
      {M, "1;x;2;10;5;250", "field 4"},
      {M, "1;x;2;10;0;2.5", "field 5"},
      {M, "1;x;2;10;0;99999999999", "field 5"},
      {M, "1;x;2;10;0", "6 fields"},
      {M, "1;x;2;10;0;250;", "6 fields"},
      {M, "1;x\ny;2;10;0;250", "control"},
      {M, "1;\xC3;2;10;0;250", "UTF-8"},
      {M, "1;" + std::string(300, 'x') + ";2;10;0;250", "longer"},
      {M, "", "empty"},
      {C, "1;Word;RUN;0;300,600", ""},
      {C, "1;Word;ABCDEFGHIJKL;4;0,1", ""},
      {C, "1;Word;ABCDEFGHIJKLM;0;3,5", "field 2"},
      {C, "1;Word;Run;0;3,5", "field 2"},
      {C, "1;Word;;0;3,5", "field 2"},
      {C, "1;Word;RUN;9;3,5", "field 3"},
      {C, "1;Word;RUN;0;5,5", "field 4"},
      {C, "1;Word;RUN;0;6,5", "field 4"},
      {C, "1;Word;RUN;0;5", "field 4"},
      {C, "1;Word;RUN;0;1,2,3", "field 4"},
      {C, "1;Word;RUN;0;3,5;x", "5 fields"},
      {C, "1;Sneaker run;2;10;0;250", "5 fields"},
  };
  for (const Case& c : cases) {
    const std::string problem = RecordProblem(c.kind, c.record);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.record;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.record << ": " << problem;
    }
  }
}

TEST(MissionScheduleTest, ReadsOnlyRealDays) {
  for (const char* good : {"1970-01-01", "2026-12-25", "2028-02-29", "9999-12-31"}) {
    const auto day = ParseDay(good);
    ASSERT_TRUE(day) << good;
    EXPECT_EQ(DayText(*day), good);
  }
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-12-32", "1969-12-31", "2026-1-05",
                          "2026/12/25", "20261225", "2026-12-25 ", "+026-12-25", ""})
    EXPECT_FALSE(ParseDay(bad)) << bad;
}

// 2026-12-25 is day 20812 since 1970-01-01.
const Day kChristmas = *ParseDay("2026-12-25");

TEST(MissionScheduleTest, TheDaysRecordElseTheRotationElseNone) {
  const ScheduleRead read = ReadSchedule(R"({
    "missions": {"days": {"2026-12-25": "9;Set;1;3;0;100"},
                 "rotation": ["0;A;0;1;0;100", "1;B;1;1;0;100", "2;C;2;1;0;100"]},
    "challenges": {"rotation": ["1;Word;RUN;0;3,5"]}})");
  ASSERT_TRUE(read.schedule) << read.error;
  EXPECT_TRUE(read.refused.empty()) << read.refused.front();
  const MissionSchedule& s = *read.schedule;
  EXPECT_EQ(s.RecordFor(MissionKind::Mission, kChristmas), "9;Set;1;3;0;100");
  // 20813 % 3 = 2, 20814 % 3 = 0
  EXPECT_EQ(s.RecordFor(MissionKind::Mission, kChristmas + std::chrono::days(1)), "2;C;2;1;0;100");
  EXPECT_EQ(s.RecordFor(MissionKind::Mission, kChristmas + std::chrono::days(2)), "0;A;0;1;0;100");
  EXPECT_EQ(s.RecordFor(MissionKind::Challenge, kChristmas), "1;Word;RUN;0;3,5");
  const ScheduleRead empty = ReadSchedule(R"({"missions": {"days": {}}})");
  ASSERT_TRUE(empty.schedule);
  EXPECT_FALSE(empty.schedule->RecordFor(MissionKind::Mission, kChristmas));
  EXPECT_FALSE(empty.schedule->RecordFor(MissionKind::Challenge, kChristmas));
}

TEST(MissionScheduleTest, LeavesOutEachUnfitEntryNamingItAndKeepsTheRest) {
  const ScheduleRead read = ReadSchedule(R"({
    "missions": {"days": {"2026-12-25": "1;Bad;7;3;0;100", "2026-02-30": "1;A;0;1;0;100",
                          "2026-12-26": 5},
                 "rotation": ["1;Word;RUN;0;3,5", "0;Good;0;2;0;100"],
                 "rotaton": []},
    "challenges": {"days": [], "rotation": ["1;Word;JUMP;0;3,5"]},
    "extra": 1})");
  ASSERT_TRUE(read.schedule) << read.error;
  const std::vector<std::string> named = {
      R"(missions.days."2026-12-25": "1;Bad;7;3;0;100": field 2)",
      R"(missions.days."2026-02-30": not a day)",
      R"(missions.days."2026-12-26": 5 is not a text)",
      R"(missions.rotation[0]: "1;Word;RUN;0;3,5": a mission has 6 fields)",
      "missions.rotaton: unknown key",
      "challenges.days: must be an object",
      R"("extra": unknown key)",
  };
  ASSERT_EQ(read.refused.size(), named.size());
  for (size_t i = 0; i < named.size(); ++i)
    EXPECT_EQ(read.refused[i].rfind(named[i], 0), 0u) << read.refused[i];
  // The refused day falls back to what is left of the rotation.
  EXPECT_EQ(read.schedule->RecordFor(MissionKind::Mission, kChristmas), "0;Good;0;2;0;100");
  EXPECT_EQ(read.schedule->RecordFor(MissionKind::Challenge, kChristmas), "1;Word;JUMP;0;3,5");
}

TEST(MissionScheduleTest, ATextThatIsNotAScheduleGivesNone) {
  for (const std::string& text :
       {std::string(""), std::string("[1,2]"), std::string("{\"missions\": "), std::string("\"x\""),
        std::string("{\"missions\": {}} trailing"), std::string("{\"a\": \"\xC3\"}"),
        "{\"x\": \"" + std::string(kScheduleBytes, 'x') + "\"}",
        // Deep nesting is refused before anything walks it.
        "{\"missions\": {\"rotation\": [" + std::string(100000, '[') + std::string(100000, ']') +
            "]}}"}) {
    const ScheduleRead read = ReadSchedule(text);
    EXPECT_FALSE(read.schedule) << text.substr(0, 40);
    EXPECT_FALSE(read.error.empty()) << text.substr(0, 40);
  }
}

}  // namespace
}  // namespace score
