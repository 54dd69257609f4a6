// The records of the missions service as the dialogs and the hub read them.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/RecordText.h"
#include "game/core/SaveLoadData.h"
#include "game/progression/MissionRecords.h"

namespace {

constexpr std::size_t kKinds = 5, kRewards = 5;

TEST(MissionRecords, AMissionIsSixWholeFieldsWithinTheLists) {
  const auto read = ParseMissionRecord("1;Sneaker run;2;10;0;250", kKinds, kRewards);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind, 2);
  EXPECT_EQ(read->count, 10);
  EXPECT_EQ(read->rewardKind, 0);
  EXPECT_EQ(read->rewardAmount, 250);
  // The service's own fields may hold anything but the separator.
  EXPECT_TRUE(ParseMissionRecord(";;4;1;4;0", kKinds, kRewards));
  for (const char* bad :
       {"", "null", "1;a;2;10;0", "1;a;2;10;0;250;9", "1;a;5;10;0;250", "1;a;2;10;5;250",
        "1;a;-1;10;0;250", "1;a;2;0;0;250", "1;a;2;10;0;-5", "1;a;2;10;0;2.5", "1;a;2; 10;0;250",
        "1;a;2;10;0;", "1;a;2;10;0;1234567890", "1;a;x;10;0;250"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseMissionRecord(bad, kKinds, kRewards));
  }
  // Indices are checked against the lists the game holds.
  EXPECT_FALSE(ParseMissionRecord("1;a;2;10;0;250", 2, kRewards));
  EXPECT_FALSE(ParseMissionRecord("1;a;0;10;3;250", kKinds, 3));
}

TEST(MissionRecords, AChallengeIsAWordOfCapitalsAndARisingRange) {
  const auto read = ParseChallengeRecord("1;Word;RUN;0;300,600", kRewards);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->letters, (std::vector<std::string>{"R", "U", "N"}));
  EXPECT_EQ(read->rewardKind, 0);
  EXPECT_EQ(read->rewardLow, 300);
  EXPECT_EQ(read->rewardHigh, 600);
  EXPECT_TRUE(ParseChallengeRecord("1;w;ABCDEFGHIJKL;4;0,1", kRewards));
  for (const char* bad :
       {"", "null", "1;w;RUN;0", "1;w;RUN;0;3,5;x", "1;w;;0;3,5", "1;w;Run;0;3,5", "1;w;R N;0;3,5",
        "1;w;RÜN;0;3,5", "1;w;ABCDEFGHIJKLM;0;3,5", "1;w;RUN;5;3,5", "1;w;RUN;0;5,5",
        "1;w;RUN;0;6,5", "1;w;RUN;0;3", "1;w;RUN;0;3,5,7", "1;w;RUN;0;-3,5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseChallengeRecord(bad, kRewards));
  }
}

}  // namespace

namespace {

// The guarded store keeps only its alphabet: records travel through it escaped.
TEST(MissionRecords, ARecordComesBackFromTheStoreAsItWasSent) {
  for (const char* record :
       {"1;Sneaker run;2;10;0;250", "7;Très.bien: 100%;0;1;0;5", "..", ".", "1;a;RUN;0;3,5"}) {
    SCOPED_TRACE(record);
    const std::string stored = record_text::ForStore(record);
    for (const char c : stored) {
      const auto& alphabet = SaveLoadData::banKyTu;
      EXPECT_NE(std::find(alphabet.begin(), alphabet.end(), c), alphabet.end()) << stored;
    }
    EXPECT_EQ(record_text::FromStore(stored), record);
  }
  EXPECT_EQ(record_text::ForStore("1;a;RUN;0;3,5"), "1;a;RUN;0;3,5");
  // A "." that starts no escape, as a record kept before escaping might hold, stays.
  EXPECT_EQ(record_text::FromStore("1.x;2."), "1.x;2.");
}

}  // namespace
