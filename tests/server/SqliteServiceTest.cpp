// The service cases against the embedded store: a fresh file in a temporary folder each time.
#include <memory>
#include <string>
#include <vector>

#include "ServiceSuite.h"
#include "support/TempDir.h"

namespace score_test {
namespace {

// Each in a folder of its own, removed when the test program ends.
std::string FreshSqliteUrl(const char* option) {
  static std::vector<std::unique_ptr<TempDir>> folders;
  folders.push_back(std::make_unique<TempDir>("trambolt-server-test"));
  return "sqlite:" + (folders.back()->path() / "scores.sqlite").string() + option;
}

// Also at the lighter durability a deployment may choose, which must keep every rule.
INSTANTIATE_TEST_SUITE_P(
    Sqlite, ServiceTest,
    testing::Values(StoreMaker{"Sqlite", [] { return FreshSqliteUrl(""); }},
                    StoreMaker{"SqliteNormalSync",
                               [] { return FreshSqliteUrl("?synchronous=normal"); }}),
    [](const testing::TestParamInfo<StoreMaker>& param) { return param.param.name; });

}  // namespace
}  // namespace score_test
