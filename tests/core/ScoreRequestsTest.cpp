// The score requests: the answers' parse rules and the posting routine, against a fake web
// client that answers when the test says so.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/Modules.h"
#include "game/services/AvatarPicture.h"
#include "game/services/LoadListEnemy.h"
#include "game/services/PostScore.h"
#include "game/services/TopList.h"
#include "support/RecordingHttp.h"
#include "support/TestWorld.h"

namespace {

TEST(ScoreAnswers, OnlyExactlyDoneAcknowledgesAPost) {
  struct Case {
    const char* answer;
    bool accepted;
  };
  // The answer is compared byte for byte, so one trailing space, a line feed or another letter
  // case already turns it into a refusal.
  for (const Case& c : {Case{"Done", true}, Case{"Done ", false}, Case{"done", false},
                        Case{"Done\n", false}, Case{" Done", false}, Case{"", false},
                        Case{"DONE", false}, Case{"Too many requests", false}}) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(PostAccepted(c.answer), c.accepted);
  }
}

// A row's rank is its line number in the answer, not its index among the parsed rows. In
// "A;Null;30\n\nC;Null;10" the blank second line yields no row but uses up rank 2, so C gets rank
// 3.
TEST(ScoreAnswers, TopListRowsKeepTheirPlaceInTheAnswer) {
  struct Row {
    std::string name, avatar, score;
    int rank;
  };
  struct Case {
    const char* why;
    std::string answer;
    std::vector<Row> rows;
    // Expected true when a line has fewer than three fields. "B;Null" ends the parse there, so the
    // complete C line after it is not read, while the A row before it is kept.
    bool cutShort;
  };
  const std::vector<Case> cases = {
      {"no list", "null", {}, false},
      {"empty answer", "", {}, false},
      {"trailing line feed",
       "A;Null;30\nB;http://p/b.png;20\n",
       {{"A", "Null", "30", 1}, {"B", "http://p/b.png", "20", 2}},
       false},
      {"empty second row counts",
       "A;Null;30\n\nC;Null;10",
       {{"A", "Null", "30", 1}, {"C", "Null", "10", 3}},
       false},
      {"short row ends the parse", "A;Null;30\nB;Null\nC;Null;10", {{"A", "Null", "30", 1}}, true},
      {"extra fields are ignored", "A;Null;30;x;y", {{"A", "Null", "30", 1}}, false},
      {"empty fields are fields", ";;", {{"", "", "", 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const TopList list = ParseTopList(c.answer);
    // The loop below indexes list.rows, so a wrong count has to end the test first.
    ASSERT_EQ(list.rows.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(list.rows[i].name, c.rows[i].name);
      EXPECT_EQ(list.rows[i].avatar, c.rows[i].avatar);
      EXPECT_EQ(list.rows[i].score, c.rows[i].score);
      EXPECT_EQ(list.rows[i].rank, c.rows[i].rank);
    }
    EXPECT_EQ(list.cutShort, c.cutShort);
  }
}

TEST(ScoreAnswers, AvatarCutIsTheLowerLeftCornerAtMost128Square) {
  struct Case {
    int width, height, cutWidth, cutHeight;
  };
  // Each side is limited to 128 on its own and nothing is scaled: 200x100 becomes 128x100, 64x300
  // becomes 64x128, and a smaller picture keeps its size.
  for (const Case& c : {Case{200, 100, 128, 100}, Case{64, 300, 64, 128}, Case{128, 128, 128, 128},
                        Case{1, 1, 1, 1}}) {
    engine::Texture picture;
    picture.width = c.width;
    picture.height = c.height;
    // Each pixel carries its own column and row, bottom row first.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        picture.pixels.insert(picture.pixels.end(),
                              {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
    const auto cut = LowerLeftCorner(picture);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width, c.cutWidth);
    EXPECT_EQ(cut->height, c.cutHeight);
    ASSERT_EQ(cut->pixels.size(), static_cast<size_t>(c.cutWidth) * c.cutHeight * 4);
    // Byte offset of the cut's last pixel, with the cut's own width as the row length. For 128x100
    // it is (99 * 128 + 127) * 4 = 51196, where the column byte must be 127 and the row byte 99.
    // Rows copied with the source's width would leave other values there.
    const size_t last = (static_cast<size_t>(c.cutHeight - 1) * c.cutWidth + c.cutWidth - 1) * 4;
    EXPECT_EQ(cut->pixels[last], c.cutWidth - 1);
    EXPECT_EQ(cut->pixels[last + 1], c.cutHeight - 1);
  }
  // The size promises 10 * 10 * 4 = 400 bytes but no pixel was added, so the cut has to come back
  // empty instead of reading past the end.
  engine::Texture damaged;
  damaged.width = 10;
  damaged.height = 10;
  EXPECT_FALSE(LowerLeftCorner(damaged));
}

// Requests made by the code under test collect in sent_ in the order they were made, and each
// stays open until the test finishes it through Answer.
class ScoreRequestsTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::Engine::Get().SetHttpClient(std::make_unique<RecordingHttp>(&sent_));
    Modules::SetServiceAddress("http://scores.test/");
  }

  LoadListEnemy* Loader() {
    engine::GameObject* object = engine::Engine::Get().CreateObject("Loader");
    return object->AddComponent<LoadListEnemy>();
  }
  void Seconds(float seconds) {
    // Time passes in ticks of 0.02 s, so timed checks due within the span run at their own moments
    // instead of all in one long step.
    for (float t = 0; t < seconds; t += 0.02f) engine::Engine::Get().Tick(0.02f);
  }
  // The index is the order of sending, from 0, and a non-empty failure marks the request as
  // failed. The assertion leaves only this helper, so the calling test runs on after it.
  void Answer(size_t index, std::string text, std::string failure = "") {
    ASSERT_LT(index, sent_.size());
    sent_[index].request->Finish(std::move(text), std::move(failure));
  }

  std::vector<RecordingHttp::Sent> sent_;
};

TEST_F(ScoreRequestsTest, ThePostSendsTheRecordFieldByFieldInOrder) {
  Modules::fbName = "Zoë";
  // The half is exact in a float and must go up to "1235"; rounding halves to the even digit would
  // give "1234".
  Modules::totalScore = 1234.5f;
  Modules::winNow = 2;
  Modules::loseNow = 1;
  Modules::failNow = 3;
  for (const char* avatar : {"", "Null"}) {
    SCOPED_TRACE(avatar);
    Modules::fbLinkAvatar = avatar;
    // The empty country and both avatar values, "" and "Null", go out as the word "Null", so no
    // field is sent empty.
    const FormFields form = PostScoreForm("device-7", "");
    const FormFields expected = {{"table", "useTrambolt"},
                                 {"idUser", "device-7"},
                                 {"name", "Zoë"},
                                 {"avatar", "Null"},
                                 {"score", "1235"},
                                 {"country", "Null"},
                                 {"win", "2"},
                                 {"lose", "1"},
                                 {"fail", "3"}};
    EXPECT_EQ(form, expected);
  }
  Modules::fbLinkAvatar = "https://pictures.test/me.png";
  EXPECT_EQ(PostScoreForm("d", "VN")[3].second, "https://pictures.test/me.png");
  EXPECT_EQ(PostScoreForm("d", "VN")[5].second, "VN");
}

// The counters reset only on "Done"; until then no list is asked for, and a later "Done" brings
// the country list, whose rows at or above the best score become the opponents.
TEST_F(ScoreRequestsTest, ListsWaitForAnAcknowledgedPostAndCountersResetOnlyOnDone) {
  Modules::totalScore = 100.0f;
  Modules::winNow = 4;
  LoadListEnemy* loader = Loader();
  loader->CallStart();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].url, "http://scores.test/PostScoreQZ.php");
  Answer(0, "Done ");
  Seconds(3.0f);
  EXPECT_FALSE(loader->requester.statusPost);
  EXPECT_EQ(Modules::winNow, 4);
  EXPECT_EQ(sent_.size(), 1u);  // still no list

  loader->CallStart();  // the next run's reset posts again, counters and all
  ASSERT_EQ(sent_.size(), 2u);
  // Field 6 is the win counter. It still holds 4 because the refused first post left the counters
  // alone, so no result is lost between runs.
  EXPECT_EQ(sent_[1].fields[6], (std::pair<std::string, std::string>("win", "4")));
  // Slower than the polling limit: the answer is still taken.
  Seconds(Modules::maxTime + 2.0f);
  Answer(1, "Done");
  Seconds(1.5f);
  EXPECT_TRUE(loader->requester.statusPost);
  EXPECT_EQ(Modules::winNow, 0);
  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(sent_[2].url, "http://scores.test/GetScoreCountryQZ.php");
  EXPECT_EQ(sent_[2].fields,
            (FormFields{{"table", "useTrambolt"}, {"limit", "30"}, {"country", "Null"}}));

  // With a best score of 100, A and B (equal to the best) qualify and C with 99 does not. D's
  // score is not a number. E's 700 would qualify, yet nothing after the C and D rows is taken.
  Answer(2, "A;Null;500\nB;http://p/b.png;100\nC;Null;99\nD;Null;x1\nE;Null;700\n");
  Seconds(0.5f);
  EXPECT_EQ(Modules::fbNameEnemy, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Modules::fbAvatarEnemy, (std::vector<std::string>{"Null", "http://p/b.png"}));
  EXPECT_EQ(Modules::fbHighScore, (std::vector<float>{500.0f, 100.0f}));
}

TEST_F(ScoreRequestsTest, AFailedPostReadsAsEmptyAndDisablingTheOwnerStopsTheChecks) {
  LoadListEnemy* loader = Loader();
  loader->CallStart();
  ASSERT_EQ(sent_.size(), 1u);
  Answer(0, "Done", "connection refused");  // a failed request's text is never read
  Seconds(1.5f);
  EXPECT_FALSE(loader->requester.statusPost);

  loader->CallStart();
  // The owner is disabled between the sending and the answer. The answer still sets statusPost,
  // but the timed check that would ask for the list no longer runs.
  loader->gameObject().SetActive(false);
  Answer(1, "Done");
  Seconds(3.0f);
  EXPECT_TRUE(loader->requester.statusPost);
  EXPECT_EQ(sent_.size(), 2u);  // acknowledged, but the disabled owner asks for no list
}

TEST_F(ScoreRequestsTest, UnderTheNullDeviceNothingIsSentAndThePostCounts) {
  // The identifier has to be set before CallStart, which decides at once: statusPost is already
  // true without a tick or an answer.
  engine::device().SetUniqueIdentifier("Null");
  LoadListEnemy* loader = Loader();
  loader->CallStart();
  EXPECT_TRUE(loader->requester.statusPost);
  ASSERT_EQ(sent_.size(), 1u);  // only the list
  EXPECT_EQ(sent_[0].url, "http://scores.test/GetScoreCountryQZ.php");
}

}  // namespace
