// The service cases against PostgreSQL, on a throwaway cluster shared by the whole program.
#include <string>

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

}  // namespace
}  // namespace score_test
