// The PostgreSQL store against a real throwaway cluster: its rules, two processes' worth of
// stores on one database, and a server that goes away and comes back.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "Store.h"

namespace {

class PostgresStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cluster_ = new PostgresCluster(); }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }

  // No skipping: CI must run these, so a cluster that does not start is a failure.
  void SetUp() override {
    ASSERT_FALSE(cluster_->url().empty()) << cluster_->why();
    database_ = cluster_->NewDatabase();
    ASSERT_FALSE(database_.empty()) << cluster_->why();
  }

  std::unique_ptr<score::Store> Open(const std::string& url) {
    std::string error;
    auto store = score::OpenStore(url, &error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  static PostgresCluster* cluster_;
  std::string database_;
};

PostgresCluster* PostgresStoreTest::cluster_ = nullptr;

score::ScorePost Post(std::string id, long long points, int win = 0, int lose = 0, int fail = 0,
                      std::string name = "Ann") {
  return {std::move(id), std::move(name), "Null", "FR", points, win, lose, fail};
}

std::optional<score::PlayerRecord> Find(const std::vector<score::PlayerRecord>& records,
                                        const std::string& id) {
  for (const auto& record : records)
    if (record.idUser == id) return record;
  return std::nullopt;
}

void ExpectSame(const score::PlayerRecord& a, const score::PlayerRecord& b) {
  EXPECT_EQ(a.idUser, b.idUser);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.avatar, b.avatar);
  EXPECT_EQ(a.country, b.country);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.win, b.win);
  EXPECT_EQ(a.lose, b.lose);
  EXPECT_EQ(a.fail, b.fail);
  EXPECT_EQ(a.scoreOrder, b.scoreOrder);
  EXPECT_EQ(a.winOrder, b.winOrder);
}

TEST_F(PostgresStoreTest, PostsFollowTheRules) {
  struct Step {
    score::ScorePost post;
    long long score, win, lose, fail;
    bool scoreOrderMoves, winOrderMoves;
  };
  const Step steps[] = {
      {{"p", "Ann", "Null", "FR", 100, 0, 0, 0}, 100, 0, 0, 0, true, true},
      // A lower post keeps the best; the name, avatar and country follow it; wins add.
      {{"p", "Bob", "https://a.example/b.png", "Null", 40, 2, 1, 0}, 100, 2, 1, 0, false, true},
      // Reaching the same best again keeps the earlier order (ties keep the earlier holder).
      {{"p", "Bob", "Null", "DE", 100, 0, 3, 4}, 100, 2, 4, 4, false, false},
      {{"p", "Cy", "Null", "DE", 101, 1, 0, 1}, 101, 3, 4, 5, true, true},
      // Unicode names travel unchanged.
      {{"p", "Zoë 名前", "Null", "JP", 0, 0, 0, 0}, 101, 3, 4, 5, false, false},
  };
  auto store = Open(database_);
  ASSERT_TRUE(store);
  std::optional<score::PlayerRecord> last;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.post.name + " posting " + std::to_string(step.post.score));
    const auto record = store->Apply(step.post);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->idUser, "p");
    EXPECT_EQ(record->name, step.post.name);
    EXPECT_EQ(record->avatar, step.post.avatar);
    EXPECT_EQ(record->country, step.post.country);
    EXPECT_EQ(record->score, step.score);
    EXPECT_EQ(record->win, step.win);
    EXPECT_EQ(record->lose, step.lose);
    EXPECT_EQ(record->fail, step.fail);
    if (last) {
      EXPECT_EQ(record->scoreOrder > last->scoreOrder, step.scoreOrderMoves);
      EXPECT_EQ(record->winOrder > last->winOrder, step.winOrderMoves);
      if (!step.scoreOrderMoves) {
        EXPECT_EQ(record->scoreOrder, last->scoreOrder);
      }
      if (!step.winOrderMoves) {
        EXPECT_EQ(record->winOrder, last->winOrder);
      }
    }
    last = record;
  }
  // What Apply answered is what was committed: a fresh store reads the same.
  const auto reopened = Open(database_)->LoadAll();
  ASSERT_EQ(reopened.size(), 1u);
  ExpectSame(reopened[0], *last);
}

TEST_F(PostgresStoreTest, BothSchemesOpenAndFailuresNeverShowThePassword) {
  const std::string rest = database_.substr(database_.find(':'));
  for (const std::string scheme : {"postgresql", "postgres"}) {
    SCOPED_TRACE(scheme);
    auto store = Open(scheme + rest);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Apply(Post("s-" + scheme, 5)));
  }
  std::string error;
  const std::string missing = cluster_->url() + "&password=hunter2-secret";
  const std::string url = missing.substr(0, missing.find("/postgres?")) + "/nosuchdb" +
                          missing.substr(missing.find('?'));
  EXPECT_FALSE(score::OpenStore(url, &error));
  EXPECT_NE(error.find("nosuchdb"), std::string::npos) << error;
  EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

// Two stores stand for two service processes on one database.
TEST_F(PostgresStoreTest, StoresSharingADatabaseAgree) {
  auto one = Open(database_);
  auto two = Open(database_);
  ASSERT_TRUE(one && two);
  EXPECT_TRUE(two->LoadAll().empty());

  // Equal scores and wins reached from different processes still rank by who was first.
  const auto first = one->Apply(Post("a", 100, 1));
  const auto second = two->Apply(Post("b", 100, 1));
  ASSERT_TRUE(first && second);
  EXPECT_LT(first->scoreOrder, second->scoreOrder);
  EXPECT_LT(first->winOrder, second->winOrder);
  const auto again = one->Apply(Post("a", 100, 0));
  ASSERT_TRUE(again);
  EXPECT_LT(again->scoreOrder, second->scoreOrder);

  // The other store sees the write; a record it has seen and nobody touched comes back no more.
  auto changed = two->ChangedElsewhere();
  ASSERT_TRUE(Find(changed, "a"));
  ExpectSame(*Find(changed, "a"), *again);
  ASSERT_TRUE(one->Apply(Post("c", 7)));
  changed = two->ChangedElsewhere();
  EXPECT_TRUE(Find(changed, "c"));
  EXPECT_FALSE(Find(changed, "a"));
  EXPECT_FALSE(Find(changed, "b"));
}

// Processes posting for one player at once: no post is lost and the best is the highest.
TEST_F(PostgresStoreTest, ConcurrentPostsForOnePlayerAllCount) {
  constexpr int kPosts = 40;
  auto one = Open(database_);
  auto two = Open(database_);
  ASSERT_TRUE(one && two);
  auto post = [](score::Store* store, long long base, int* failures) {
    for (int i = 0; i < kPosts; ++i)
      if (!store->Apply(Post("same", base + i, 1, 2, 0))) ++*failures;
  };
  int failuresOne = 0, failuresTwo = 0;
  std::thread first(post, one.get(), 1000, &failuresOne);
  std::thread second(post, two.get(), 2000, &failuresTwo);
  first.join();
  second.join();
  EXPECT_EQ(failuresOne + failuresTwo, 0);
  const auto all = one->LoadAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].score, 2000 + kPosts - 1);
  EXPECT_EQ(all[0].win, 2 * kPosts);
  EXPECT_EQ(all[0].lose, 4 * kPosts);
}

// A writer that began before a later writer but commits after it must not be missed.
TEST_F(PostgresStoreTest, ChangesCommittedOutOfOrderAreFound) {
  auto one = Open(database_);
  auto two = Open(database_);
  ASSERT_TRUE(one && two);
  ASSERT_TRUE(one->Apply(Post("slow", 1)));
  two->ChangedElsewhere();

  std::unique_ptr<PGconn, decltype(&PQfinish)> raw(PQconnectdb(database_.c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(raw.get()), CONNECTION_OK) << PQerrorMessage(raw.get());
  auto exec = [&](const char* sql) {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(raw.get(), sql), &PQclear);
    const auto status = PQresultStatus(result.get());
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQerrorMessage(raw.get());
  };
  exec("BEGIN");
  exec(
      "UPDATE trambolt_players SET score = 9, change = pg_current_xact_id()"
      " WHERE idUser = 'slow'");
  ASSERT_TRUE(one->Apply(Post("fast", 2)));
  EXPECT_TRUE(Find(two->ChangedElsewhere(), "fast"));
  exec("COMMIT");
  const auto late = Find(two->ChangedElsewhere(), "slow");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->score, 9);
}

TEST_F(PostgresStoreTest, ServerRestartFailsCleanlyThenRecovers) {
  // Trust authentication ignores the password; it is here to prove it never reaches the log.
  auto store = Open(database_ + "&password=hunter2-secret");
  auto other = Open(database_);
  ASSERT_TRUE(store && other);
  ASSERT_TRUE(store->Apply(Post("r", 50, 1)));

  ASSERT_TRUE(cluster_->Stop()) << cluster_->why();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(store->Apply(Post("r", 60, 1)));
  EXPECT_FALSE(store->Apply(Post("r", 70, 1)));  // reconnecting while down fails too
  EXPECT_TRUE(store->ChangedElsewhere().empty());
  EXPECT_TRUE(store->LoadAll().empty());
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("postgresql store"), std::string::npos) << log;
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  ASSERT_TRUE(cluster_->Start()) << cluster_->why();

  // The next call reconnects; what was committed before the stop is still there.
  const auto record = store->Apply(Post("r", 55, 1));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->score, 55);
  EXPECT_EQ(record->win, 2);
  EXPECT_TRUE(Find(store->LoadAll(), "r"));
  // The other store's first call may be the one that finds its link broken.
  auto seen = other->ChangedElsewhere();
  const auto more = other->ChangedElsewhere();
  seen.insert(seen.end(), more.begin(), more.end());
  EXPECT_TRUE(Find(seen, "r"));
}

}  // namespace
