/*
 * Checks which weekday a reminder falls on, how its time text is read, and what ends up in the
 * pending reminder file. The first two suites call static functions with plain values and need no
 * game. The fixture tests play a start of the game: restart, point the device at the test folder,
 * build the reminder component, tick once, then read the file back. The tick has to come last,
 * because the settings changed between building and ticking are the ones that count.
 */
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/services/CallNotifications.h"
#include "game/services/LocalNotifications.h"
#include "game/ui/AllLanguages.h"
#include "support/TestWorld.h"

namespace {

constexpr int kHour = 3600;
constexpr long long kDay = 86400;

// Seven entries at 19:00; `allowed` lists the weekdays that may carry a reminder.
std::vector<DayOfWeek> Days(std::vector<int> allowed) {
  auto days = EveryEveningAtSeven();
  for (int i = 0; i < 7; ++i) days[i].alowRemind = false;
  for (int i : allowed) days[i].alowRemind = true;
  return days;
}

// The search begins minDate days after today and counts weekdays modulo 7. From Friday (5) with
// minDate 1 and only Tuesday (2) allowed it stops at 4 days, as (5 + 4) % 7 = 2. With minDate 0
// today counts only while 19:00 is still ahead, so the search has to reach a full 7 days for the
// same weekday to come up again.
TEST(NotificationDayRuleTest, PicksTheFirstAllowedDayFromMinDateRoundTheWeek) {
  struct Case {
    const char* what;
    int today;  // Sunday 0
    int now;    // seconds since midnight
    int minDate;
    std::vector<int> allowed;
    int days;
    int weekday;
  };
  const Case cases[] = {
      {"every day allowed", 3, 10 * kHour, 4, {0, 1, 2, 3, 4, 5, 6}, 4, 0},
      {"first allowed after minDate", 3, 10 * kHour, 4, {1}, 5, 1},
      {"wraps past Saturday", 5, 10 * kHour, 1, {2}, 4, 2},
      {"only today, a week ahead", 3, 10 * kHour, 1, {3}, 7, 3},
      {"today, time still ahead", 3, 10 * kHour, 0, {3}, 0, 3},
      {"today, time gone: next week", 3, 20 * kHour, 0, {3}, 7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pick =
        CallNotifications::PickReminderDay(c.today, c.now, c.minDate, Days(c.allowed));
    // Ends the test here on an empty result, because the lines below dereference the optional.
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->days, c.days);
    EXPECT_EQ(pick->weekday, c.weekday);
    // For the first case this is 4 * 86400 + 68400 - 36000 = 378000 seconds.
    EXPECT_EQ(pick->timeDelay, c.days * kDay + 19 * kHour - c.now);
  }
  // No allowed weekday and an empty list of days both give an empty result rather than a delay of
  // 0, which would mean "now".
  EXPECT_FALSE(CallNotifications::PickReminderDay(3, 0, 4, Days({})));
  EXPECT_FALSE(CallNotifications::PickReminderDay(3, 0, 4, {}));
  // A day whose time cannot be read is passed over.
  auto days = Days({0, 1});
  // Sunday would win at 4 days ahead; with its time unreadable, Monday at 5 days is taken.
  days[0].time = "soon";
  EXPECT_EQ(CallNotifications::PickReminderDay(3, 0, 4, days)->weekday, 1);
}

// A leading date is ignored, but text after the time makes the whole string unreadable. "7:05 PM"
// is 19 hours plus 5 minutes, so 68400 + 300. Midnight is a real 0, which the optional keeps apart
// from a failed read.
TEST(NotificationDayRuleTest, ReadsOnlyTheTimeOfDay) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"19:00", 19 * kHour},
      {"19:00:30", 19 * kHour + 30},
      {"7:05 PM", 19 * kHour + 300},
      {"12:00 am", 0},
      {"2024-05-01 19:00:00", 19 * kHour},
      {"", std::nullopt},
      {"noon", std::nullopt},
      {"25:00", std::nullopt},
      {"19:61", std::nullopt},
      {"13:00 PM", std::nullopt},
      {"19:00 tomorrow", std::nullopt},
  };
  for (const auto& [text, seconds] : cases) {
    EXPECT_EQ(CallNotifications::ParseTimeOfDay(text), seconds) << text;
  }
}

class NotificationsTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    UseFolder();
  }
  // Repeated after each Restart and before the component is built, so the game writes to the same
  // folder that File() points to.
  void UseFolder() {
    engine::device().UseDataFolder(dir_.path());
    engine::device().SetUniqueIdentifier(kDeviceId);
  }
  // A start of the game with the scene's reminder component (the clock: Wednesday 10:30).
  CallNotifications* StartGame(bool loop = true) {
    Restart();
    UseFolder();
    CallNotifications* call = BuildNotifications();
    call->loopRemind = loop;
    engine::Engine::Get().Tick(0.02f);
    return call;
  }
  // Opens the file anew on each call, so the tests see what was written to disk and not what the
  // running component remembers.
  std::vector<LocalNotification> Pending() const { return DesktopNotifications(File()).Pending(); }
  std::filesystem::path File() const { return dir_.path() / kReminderFile; }
  // A missing log reads as an empty string, so a search in it simply finds nothing.
  std::string ReadLog() const {
    std::ifstream in(dir_.path() / "log.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void OpenLog() { engine::Log::OpenFile(dir_.path() / "log.txt"); }
  void TearDown() override {
    engine::Log::CloseFile();
    TestWorld::TearDown();
  }
};

// The two starts differ in the loop flag. A repeat of 0 in the single entry therefore shows that
// the second start replaced the first one's reminder instead of leaving it.
TEST_F(NotificationsTest, TwoStartsLeaveExactlyOnePendingReminder) {
  OpenLog();
  CallNotifications* call = StartGame();
  EXPECT_EQ(call->timeDelay, 4 * kDay + 8 * kHour + 1800);  // Sunday 19:00
  StartGame(/*loop=*/false);

  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, 1);
  EXPECT_EQ(pending[0].fireAt, (engine::LocalDateTime{2026, 12, 27, 19, 0, 0}));
  EXPECT_EQ(pending[0].delaySeconds, 4 * kDay + 8 * kHour + 1800);
  EXPECT_EQ(pending[0].repeatSeconds, 0);
  EXPECT_EQ(pending[0].largeIcon, "app_icon");
  EXPECT_NE(ReadLog().find("Rimind after: 4 days count down: 376200 secs"), std::string::npos);
}

TEST_F(NotificationsTest, RepeatingReminderRepeatsAfterItsOwnDelay) {
  StartGame();
  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  // The repeat interval equals the first delay, here 376200 seconds, and not a week.
  EXPECT_EQ(pending[0].repeatSeconds, pending[0].delaySeconds);
  EXPECT_FALSE(pending[0].inexact);
}

TEST_F(NotificationsTest, ReminderTextFollowsTheLanguageChosenWhenScheduled) {
  Restart();
  UseFolder();
  Modules::indexLanguage = 2;
  BuildNotifications();
  engine::Engine::Get().Tick(0.02f);
  Modules::indexLanguage = 1;  // chosen after scheduling: the pending one keeps its text

  const auto pending = Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].message, AllLanguages::notifiContent[2]);
  EXPECT_EQ(pending[0].title, AllLanguages::notifiTitle[2]);
  // Guards the checks above: if texts 0 and 2 were equal, a reminder written in language 0 would
  // pass as well.
  EXPECT_NE(AllLanguages::notifiContent[2], AllLanguages::notifiContent[0]);
}

TEST_F(NotificationsTest, NoAllowedDayCancelsAndSchedulesNothing) {
  // Leaves a reminder pending first, so the empty list further down proves a cancellation and not
  // just that nothing was scheduled.
  StartGame();
  OpenLog();
  Restart();
  UseFolder();
  BuildNotifications()->dayOfWeek = Days({});
  engine::Engine::Get().Tick(0.02f);
  EXPECT_TRUE(Pending().empty());
  EXPECT_NE(ReadLog().find("no weekday allows a reminder"), std::string::npos);
}

TEST_F(NotificationsTest, DamagedOrMissingFileMeansNoReminderAndIsReplaced) {
  EXPECT_TRUE(Pending().empty());  // missing: a first start
  const char* damaged[] = {"{not json", "", "[1, 2]", R"({"pending": 5})",
                           R"({"pending": [{"id": "one", "title": 1}]})"};
  for (const char* content : damaged) {
    SCOPED_TRACE(content);
    { std::ofstream(File()) << content; }
    // The log is opened and removed for each content, so the file path found in it must come from
    // this round's read.
    OpenLog();
    EXPECT_TRUE(Pending().empty());
    EXPECT_NE(ReadLog().find(File().string()), std::string::npos);
    engine::Log::CloseFile();
    std::filesystem::remove(dir_.path() / "log.txt");
  }
  // The last damaged content is still on disk here; the start has to overwrite it for one reminder
  // to be readable.
  StartGame();
  EXPECT_EQ(Pending().size(), 1u);
}

}  // namespace
