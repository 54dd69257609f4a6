/*
 * Checks how a raw request becomes a read one or a refusal, calling ParseSocialRequest directly
 * with no server running. One table covers the outcome, a success or the status and code of the
 * refusal; the other tests look inside a successful result at its session, path, fields and token.
 * A refusal is filled in through a pointer, which the tests leave null where they expect success.
 */
#include "SocialRequest.h"

#include <gtest/gtest.h>

namespace score {
namespace {

// The cookie test also uses this with one character cut off and one added, so its length must stay
// what the reader accepts.
const std::string kSession = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFG";  // 43 characters

// A row that leaves out the last two members expects the request to be read.
struct Case {
  std::string what;
  SocialRaw raw;
  int status = 0;  // 0: read
  int code = 0;
};

TEST(SocialRequestTest, ReadsOrRefusesEachPartWithinItsLimits) {
  const std::string longTarget = "/social/me?fields=" + std::string(4096, 'a');
  const std::string longToken = "Bearer " + std::string(257, 'a');
  const std::string bigCookie = std::string(4097, 'c');
  // The raw members stand in the order method, target, body, content type, authorization, cookies.
  // The escaped slash in "me%2Fscores" is refused, not decoded into a separator, although
  // "me/scores" itself is a good path.
  const Case cases[] = {
      {"a graph read", {"GET", "/social/me?fields=id"}},
      {"a form post",
       {"POST", "/social/me/scores", "score=1",
        "application/x-www-form-urlencoded; charset=UTF-8"}},
      {"the sandbox's root", {"GET", "/social/"}},
      {"an address too long", {"GET", longTarget}, 414, 100},
      {"another service's path", {"GET", "/socialx/me"}, 404, 803},
      {"a dot segment", {"GET", "/social/../etc/passwd"}, 404, 803},
      {"an empty segment", {"GET", "/social/me//scores"}, 404, 803},
      {"an escaped segment", {"GET", "/social/me%2Fscores"}, 404, 803},
      {"too many segments", {"GET", "/social/a/b/c/d/e"}, 404, 803},
      {"a segment too long", {"GET", "/social/" + std::string(65, 'a')}, 404, 803},
      {"another method", {"PUT", "/social/me"}, 405, 100},
      {"a JSON body", {"POST", "/social/me/scores", "{}", "application/json"}, 415, 100},
      {"a GET with a body", {"GET", "/social/me", "x=1"}, 400, 100},
      {"a repeated query field", {"GET", "/social/me?fields=id&fields=name"}, 400, 100},
      {"a malformed escape", {"GET", "/social/me?fields=%zz"}, 400, 100},
      {"a malformed form", {"POST", "/social/me/scores", "score=%4"}, 400, 100},
      {"a lowercase scheme", {"GET", "/social/me", "", "", "bearer abc.DEF-_~+/="}},
      {"an empty token", {"GET", "/social/me", "", "", "Bearer "}, 401, 190},
      {"a token with a space", {"GET", "/social/me", "", "", "Bearer a b"}, 401, 190},
      {"another scheme", {"GET", "/social/me", "", "", "Basic YTpi"}, 401, 190},
      {"a token too long", {"GET", "/social/me", "", "", longToken}, 401, 190},
      {"cookies too large", {"GET", "/social/me", "", "", "", bigCookie}, 400, 100},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so that a reason left by an earlier refusal cannot satisfy the checks
    // below.
    SocialRefusal refusal;
    const auto read = ParseSocialRequest(c.raw, &refusal);
    if (c.status == 0) {
      EXPECT_TRUE(read.has_value()) << c.what << ": " << refusal.why;
    } else {
      EXPECT_FALSE(read.has_value()) << c.what;
      EXPECT_EQ(refusal.status, c.status) << c.what;
      EXPECT_EQ(refusal.code, c.code) << c.what;
      EXPECT_FALSE(refusal.why.empty()) << c.what;
    }
  }
}

TEST(SocialRequestTest, TakesTheSessionCookieOnlyWhenWellFormed) {
  struct CookieCase {
    std::string header, session;
  };
  // A malformed cookie does not refuse the request: it is read with an empty session. The bad rows
  // have 42 characters, 44 characters, and a name that merely ends in the right one.
  const CookieCase cases[] = {
      {"trambolt_social=" + kSession, kSession},
      {"a=1; trambolt_social=" + kSession + "; b=2", kSession},
      {"trambolt_social=" + kSession.substr(1), ""},
      {"trambolt_social=" + kSession + "!", ""},
      {"xtrambolt_social=" + kSession, ""},
      {"", ""},
  };
  for (const CookieCase& c : cases) {
    const auto read =
        ParseSocialRequest({"GET", "/social/dialog/oauth", "", "", "", c.header}, nullptr);
    ASSERT_TRUE(read.has_value()) << c.header;
    EXPECT_EQ(read->session, c.session) << c.header;
    EXPECT_TRUE(read->dialog());
  }
}

TEST(SocialRequestTest, SplitsThePathAndDecodesQueryBodyAndToken) {
  const auto read =
      ParseSocialRequest({"POST", "/social/dialog/share?href=https%3A%2F%2Fx.org%2F&g",
                          "message=Hi+there%21", "", "Bearer tok"},
                         nullptr);
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->post);
  EXPECT_EQ(read->path, (std::vector<std::string>{"dialog", "share"}));
  EXPECT_EQ(read->rawQuery, "href=https%3A%2F%2Fx.org%2F&g");
  ASSERT_NE(read->query.Find("href"), nullptr);
  EXPECT_EQ(*read->query.Find("href"), "https://x.org/");
  // A field without "=" still counts as present, as in the game's "picture?g&width=128" addresses.
  EXPECT_NE(read->query.Find("g"), nullptr);
  EXPECT_EQ(*read->body.Find("message"), "Hi there!");
  EXPECT_EQ(read->bearer, "tok");
  SocialRefusal refusal;
  EXPECT_FALSE(ParseSocialRequest({"GET", "/social/dialog/x?a=%"}, &refusal));
  // The flag is set even though the query is malformed, so the caller can still choose a page over
  // a JSON error.
  EXPECT_TRUE(refusal.dialog) << "a dialog's refusal is a page";
}

}  // namespace
}  // namespace score
