/*
 * Checks that the JSON reader accepts plain answers and refuses malformed, oversized or too deeply
 * nested text with a fixed reason for each, so a change to the wording breaks these tests too.
 */
#include "engine/UntrustedJson.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(UntrustedJsonTest, ReadsPlainAnswers) {
  auto value = engine::ParseUntrustedJson(R"({"data":[{"score":5,"user":{"name":"A [x] {y"}}]})");
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["data"][0]["user"]["name"], "A [x] {y");
}

TEST(UntrustedJsonTest, RefusesWhatIsMalformedHugeOrDeep) {
  const engine::JsonLimits limits{1000, 8};
  // The padded array is valid JSON of 1 + 995 + 5 = 1001 bytes, so only its size can refuse it.
  // The 100000 brackets break both limits and must be reported as too large.
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"{\"data\":", "not valid JSON"},
      {"", "not valid JSON"},
      {"[" + std::string(995, ' ') + "1, 2]", "larger than 1000 bytes"},
      {std::string(9, '[') + std::string(9, ']'), "nested deeper than 8 levels"},
      {std::string(100000, '['), "larger than 1000 bytes"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(engine::ParseUntrustedJson(c.text, &why, limits)) << c.text.substr(0, 20);
    EXPECT_EQ(why, c.reason);
  }
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(engine::ParseUntrustedJson("[\"" + std::string(50, '[') + "\"]", nullptr, limits));
  // Depth 8 is still accepted, while 9 is refused above.
  EXPECT_TRUE(
      engine::ParseUntrustedJson(std::string(8, '[') + std::string(8, ']'), nullptr, limits));
}

}  // namespace
