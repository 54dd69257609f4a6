// The service cases against the embedded store: a fresh file in a temporary folder each time.
#include <filesystem>
#include <random>
#include <vector>

#include "ServiceSuite.h"

namespace score_test {
namespace {

// The folders made, removed when the test program ends.
struct Folders {
  std::vector<std::filesystem::path> made;
  ~Folders() {
    std::error_code ignored;
    for (const auto& folder : made) std::filesystem::remove_all(folder, ignored);
  }
};

std::string FreshSqliteUrl(const char* option) {
  static std::mt19937_64 random(std::random_device{}());
  static Folders folders;
  const auto folder =
      std::filesystem::temp_directory_path() / ("trambolt-server-test-" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  folders.made.push_back(folder);
  return "sqlite:" + (folder / "scores.sqlite").string() + option;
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
