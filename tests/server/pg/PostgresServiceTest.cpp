// The service cases against PostgreSQL, on a throwaway cluster shared by the whole program, and
// two services on one database agreeing.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "PostgresCluster.h"
#include "ServiceSuite.h"

namespace score_test {
namespace {

PostgresCluster& Cluster() {
  static PostgresCluster cluster;
  return cluster;
}

// CI must run these: a cluster that does not start fails the cases instead of skipping them.
std::string FreshPostgresUrl() {
  if (Cluster().url().empty()) {
    ADD_FAILURE() << "PostgreSQL did not start: " << Cluster().why();
    return {};
  }
  return Cluster().NewDatabase();
}

INSTANTIATE_TEST_SUITE_P(Postgres, ServiceTest,
                         testing::Values(StoreMaker{"Postgres", FreshPostgresUrl,
                                                    [] { return Cluster().why(); }}),
                         [](const testing::TestParamInfo<StoreMaker>& param) {
                           return param.param.name;
                         });

// A post to one service shows in the other's lists within a second.
TEST(PostgresServices, TwoServicesOnOneDatabaseAgreeWithinASecond) {
  const std::string db = FreshPostgresUrl();
  ASSERT_FALSE(db.empty());
  ServiceProcess one({"--db", db, "--rate-limit", "off"});
  ServiceProcess other({"--db", db, "--rate-limit", "off"});
  ASSERT_TRUE(one.running()) << one.why();
  ASSERT_TRUE(other.running()) << other.why();
  HttpTestClient toOne(one.port());
  HttpTestClient toOther(other.port());
  const std::string list = "table=useTrambolt&limit=30";

  for (const auto& [id, score, via] :
       {std::tuple{"a", 500, &toOne}, std::tuple{"b", 700, &toOther}}) {
    ASSERT_EQ(via->Post("/PostScoreQZ.php", PostForm(id, id, score)).body, "Done");
  }
  const std::string expected = "b;Null;700\na;Null;500\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  std::string seenByOne, seenByOther;
  while (std::chrono::steady_clock::now() < deadline) {
    seenByOne = toOne.Post("/GetScoreQZ.php", list).body;
    seenByOther = toOther.Post("/GetScoreQZ.php", list).body;
    if (seenByOne == expected && seenByOther == expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(seenByOne, expected);
  EXPECT_EQ(seenByOther, expected);
}

}  // namespace
}  // namespace score_test
