#include "Log.h"

#include <gtest/gtest.h>

namespace score {
namespace {

TEST(LogTest, StoreUrlsHideTheirPassword) {
  const std::pair<std::string, std::string> cases[] = {
      {"sqlite:/var/scores.sqlite", "sqlite:/var/scores.sqlite"},
      {"postgresql://user:s3cret@db.example:5432/scores",
       "postgresql://user:***@db.example:5432/scores"},
      {"postgresql://user@db/scores", "postgresql://user@db/scores"},
      {"postgres://db/scores?user=u&password=s3cret&sslmode=require",
       "postgres://db/scores?user=u&password=***&sslmode=require"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(RedactUrl(url), shown);
}

}  // namespace
}  // namespace score
