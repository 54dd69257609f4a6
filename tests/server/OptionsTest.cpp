#include "Options.h"

#include <gtest/gtest.h>

namespace score {
namespace {

TEST(OptionsTest, ReadsTheCommandLineOrRefusesIt) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string host;
    int port;
    std::string basePath;
  };
  const Case cases[] = {
      {{}, true, "127.0.0.1", 8080, "/"},
      {{"--listen", "0.0.0.0:0"}, true, "0.0.0.0", 0, "/"},
      {{"--listen", "[::1]:9000", "--base-path", "scores"}, true, "::1", 9000, "/scores/"},
      {{"--base-path", "/a/b/"}, true, "127.0.0.1", 8080, "/a/b/"},
      {{"--listen", "127.0.0.1"}, false, "", 0, ""},
      {{"--listen", "127.0.0.1:70000"}, false, "", 0, ""},
      {{"--listen", "127.0.0.1:x"}, false, "", 0, ""},
      {{"--threads", "0"}, false, "", 0, ""},
      {{"--threads", "1.5"}, false, "", 0, ""},
      {{"--rate-limit", "maybe"}, false, "", 0, ""},
      {{"--user-rate", "-1"}, false, "", 0, ""},
      {{"--db"}, false, "", 0, ""},
      {{"--bogus", "1"}, false, "", 0, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto options = ParseOptions(c.args, &error);
    const std::string shown = c.args.empty() ? "(none)" : c.args.front() + " ...";
    ASSERT_EQ(options.has_value(), c.ok) << shown << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << shown;
      continue;
    }
    EXPECT_EQ(options->host, c.host) << shown;
    EXPECT_EQ(options->port, c.port) << shown;
    EXPECT_EQ(options->basePath, c.basePath) << shown;
  }
  const auto off = ParseOptions({"--rate-limit", "off", "--db", "sqlite:/tmp/x"}, nullptr);
  ASSERT_TRUE(off);
  EXPECT_FALSE(off->rateLimit);
  EXPECT_EQ(off->db, "sqlite:/tmp/x");
}

TEST(OptionsTest, TheSocialSandboxIsOffUntilGivenItsUsers) {
  const auto none = ParseOptions({}, nullptr);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->socialUsers, "");
  EXPECT_TRUE(none->socialTestLogins);
  const auto on = ParseOptions(
      {"--social-users", "u.json", "--social-db", "/tmp/s.sqlite", "--social-test-logins", "off"},
      nullptr);
  ASSERT_TRUE(on);
  EXPECT_EQ(on->socialUsers, "u.json");
  EXPECT_EQ(on->socialDb, "/tmp/s.sqlite");
  EXPECT_FALSE(on->socialTestLogins);
  EXPECT_EQ(ParseOptions({"--social-users", "off"}, nullptr)->socialUsers, "");
  EXPECT_FALSE(ParseOptions({"--social-test-logins", "yes"}, nullptr));
  EXPECT_FALSE(ParseOptions({"--social-db", ""}, nullptr));
  // Beside an SQLite score store, else in the working folder.
  EXPECT_EQ(DefaultSocialDb("sqlite:/var/lib/t/scores.sqlite?synchronous=normal"),
            "/var/lib/t/trambolt-social.sqlite");
  EXPECT_EQ(DefaultSocialDb("sqlite:scores.sqlite"), "trambolt-social.sqlite");
  EXPECT_EQ(DefaultSocialDb("postgresql://u:p@db/scores"), "trambolt-social.sqlite");
}

}  // namespace
}  // namespace score
