#include "Request.h"

#include <gtest/gtest.h>

namespace score {
namespace {

const std::string kGoodPost =
    "table=useTrambolt&idUser=dev-1&name=Ann&avatar=Null&score=42&country=VN&win=1&lose=2&fail=3";

std::string PostWith(const std::string& field, const std::string& value) {
  std::string body = kGoodPost;
  const size_t start = body.find(field + "=") + field.size() + 1;
  const size_t end = body.find('&', start);
  body.replace(start, (end == std::string::npos ? body.size() : end) - start, value);
  return body;
}

TEST(RequestTest, AcceptsTheGamesPostAndReadsEveryField) {
  const CheckedRequest checked = CheckRequest("POST", "/PostScoreQZ.php", kGoodPost, "/");
  ASSERT_EQ(checked.kind, RequestKind::Post) << checked.refusal;
  EXPECT_EQ(checked.post.idUser, "dev-1");
  EXPECT_EQ(checked.post.name, "Ann");
  EXPECT_EQ(checked.post.avatar, "Null");
  EXPECT_EQ(checked.post.country, "VN");
  EXPECT_EQ(checked.post.score, 42);
  EXPECT_EQ(checked.post.win, 1);
  EXPECT_EQ(checked.post.lose, 2);
  EXPECT_EQ(checked.post.fail, 3);
}

struct PostFieldCase {
  std::string field, value;
  std::string refusal;  // empty: accepted
};

TEST(RequestTest, ChecksEachPostField) {
  const PostFieldCase cases[] = {
      {"table", "useOther", "Bad table"},
      {"idUser", "", "Bad idUser"},
      {"idUser", std::string(128, 'i'), ""},
      {"idUser", std::string(129, 'i'), "Bad idUser"},
      {"idUser", "a%0Ab", "Bad idUser"},
      {"idUser", "a%C3%A9", "Bad idUser"},
      {"score", "0", ""},
      {"score", "1000000000", ""},
      {"score", "1000000001", "Bad score"},
      {"score", "", "Bad score"},
      {"score", "-5", "Bad score"},
      {"score", "%2B5", "Bad score"},
      {"score", "5.0", "Bad score"},
      {"score", "1e3", "Bad score"},
      {"score", "+12", "Bad score"},  // '+' is a space
      {"score", "99999999999999999999999", "Bad score"},
      {"country", "Null", ""},
      {"country", "DE", ""},
      {"country", "de", "Bad country"},
      {"country", "D", "Bad country"},
      {"country", "null", "Bad country"},
      {"country", "", "Bad country"},
      {"win", "1000", ""},
      {"win", "1001", "Bad win"},
      {"lose", "x", "Bad lose"},
      {"fail", "-1", "Bad fail"},
      {"avatar", "", ""},
      {"avatar", "http://a.example/p.png", ""},
      {"avatar", "HTTPS://a.example/p.png", ""},
      {"avatar", "file:///etc/passwd", "Bad avatar"},
      {"avatar", "https:/x", "Bad avatar"},
      {"avatar", "nullx", "Bad avatar"},
  };
  for (const PostFieldCase& c : cases) {
    const CheckedRequest checked =
        CheckRequest("POST", "/PostScoreQZ.php", PostWith(c.field, c.value), "/");
    if (c.refusal.empty()) {
      EXPECT_EQ(checked.kind, RequestKind::Post)
          << c.field << "=" << c.value << ": " << checked.refusal;
    } else {
      EXPECT_EQ(checked.kind, RequestKind::Refused) << c.field << "=" << c.value;
      EXPECT_EQ(checked.status, 400) << c.field << "=" << c.value;
      EXPECT_EQ(checked.refusal, c.refusal) << c.field << "=" << c.value;
    }
  }
}

TEST(RequestTest, RefusesAPostMissingAnyField) {
  for (const std::string field :
       {"table", "idUser", "name", "avatar", "score", "country", "win", "lose", "fail"}) {
    std::string body = kGoodPost;
    const size_t start = body.find(field + "=");
    const size_t end = body.find('&', start);
    body.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
    const CheckedRequest checked = CheckRequest("POST", "/PostScoreQZ.php", body, "/");
    EXPECT_EQ(checked.kind, RequestKind::Refused) << field;
    EXPECT_EQ(checked.status, 400) << field;
  }
}

TEST(RequestTest, CleansShownTextsForTheListFormat) {
  struct Case {
    std::string in;
    size_t max;
    std::string out;
  };
  const std::string vietnamese = "Nguy\xE1\xBB\x85n";  // "Nguyễn": ễ is three bytes
  const Case cases[] = {
      {"Ann", 64, "Ann"},
      {"a;b\nc\rd\te\x01"
       "f\x7fg",
       64, "abcdefg"},
      {"Ann Lee", 64, "Ann Lee"},
      {std::string(70, 'x'), 64, std::string(64, 'x')},
      {vietnamese, 5, "Nguy"},  // the cut would split ễ: it goes whole
      {vietnamese, 6, "Nguy"},
      {vietnamese, 7, vietnamese.substr(0, 7)},
      {";;;", 64, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanShownText(c.in, c.max), c.out) << c.in;

  const CheckedRequest checked = CheckRequest(
      "POST", "/PostScoreQZ.php", PostWith("name", std::string(70, 'n') + "%3B") + "&x=1", "/");
  ASSERT_EQ(checked.kind, RequestKind::Post);
  EXPECT_EQ(checked.post.name, std::string(64, 'n'));
  const CheckedRequest avatar = CheckRequest(
      "POST", "/PostScoreQZ.php", PostWith("avatar", "http://a/" + std::string(600, 'p')), "/");
  ASSERT_EQ(avatar.kind, RequestKind::Post);
  EXPECT_EQ(avatar.post.avatar.size(), 512u);
}

struct RouteCase {
  std::string method, target, body;
  RequestKind kind;
  int status;  // for refusals
  int limit;   // for lists
};

TEST(RequestTest, RoutesByMethodAndPathUnderTheBasePath) {
  const std::string list = "table=useTrambolt&limit=";
  const RouteCase cases[] = {
      {"GET", "/health", "", RequestKind::Health, 200, 0},
      {"GET", "/health?x=1", "", RequestKind::Health, 200, 0},
      {"POST", "/health", "", RequestKind::Refused, 405, 0},
      {"POST", "/s/GetScoreQZ.php", list + "30", RequestKind::World, 200, 30},
      {"POST", "/s/GetScoreQZ.php?limit=5", list + "7", RequestKind::World, 200, 7},
      {"POST", "/s/GetScoreQZ.php", list + "1", RequestKind::World, 200, 1},
      {"POST", "/s/GetScoreQZ.php", list + "100", RequestKind::World, 200, 100},
      {"POST", "/s/GetScoreQZ.php", list + "101", RequestKind::World, 200, 30},
      {"POST", "/s/GetScoreQZ.php", list + "0", RequestKind::World, 200, 30},
      {"POST", "/s/GetScoreQZ.php", list + "abc", RequestKind::World, 200, 30},
      {"POST", "/s/GetScoreQZ.php", "table=useTrambolt", RequestKind::World, 200, 30},
      {"POST", "/s/GetDataMultiplayerQZ.php", list + "30", RequestKind::Multiplayer, 200, 30},
      {"POST", "/s/GetScoreCountryQZ.php", list + "30&country=VN", RequestKind::Country, 200, 30},
      {"POST", "/s/GetScoreCountryQZ.php", list + "30&country=Null", RequestKind::Country, 200, 30},
      {"POST", "/s/GetScoreCountryQZ.php", list + "30", RequestKind::Refused, 400, 0},
      {"GET", "/s/GetScoreQZ.php", "", RequestKind::Refused, 405, 0},
      {"PUT", "/s/PostScoreQZ.php", kGoodPost, RequestKind::Refused, 405, 0},
      {"POST", "/GetScoreQZ.php", list + "30", RequestKind::Refused, 404, 0},
      {"POST", "/s/", list + "30", RequestKind::Refused, 404, 0},
      {"POST", "/s/getscoreqz.php", list + "30", RequestKind::Refused, 404, 0},
      {"POST", "/s/GetScoreQZ.php/x", list + "30", RequestKind::Refused, 404, 0},
      {"POST", "/s/PostScoreQZ.php", kGoodPost, RequestKind::Post, 200, 30},
      {"POST", "/s/PostScoreQZ.php", "table=useTrambolt&a=%G1", RequestKind::Refused, 400, 0},
      {"POST", "/s/GetMissions.php", "table=MissionsiRun", RequestKind::Missions, 200, 0},
      {"POST", "/s/GetChallenge.php", "table=ChallengeiRun", RequestKind::Challenge, 200, 0},
      {"POST", "/s/GetMissions.php", "table=ChallengeiRun", RequestKind::Refused, 400, 0},
      {"POST", "/s/GetChallenge.php", "table=useTrambolt", RequestKind::Refused, 400, 0},
      {"POST", "/s/PostScoreQZ.php", "table=MissionsiRun", RequestKind::Refused, 400, 0},
      {"GET", "/s/GetMissions.php", "", RequestKind::Refused, 405, 0},
      {"POST", "/GetChallenge.php", "table=ChallengeiRun", RequestKind::Refused, 404, 0},
  };
  for (const RouteCase& c : cases) {
    const CheckedRequest checked = CheckRequest(c.method, c.target, c.body, "/s/");
    EXPECT_EQ(checked.kind, c.kind) << c.method << " " << c.target << ": " << checked.refusal;
    if (c.kind == RequestKind::Refused) {
      EXPECT_EQ(checked.status, c.status) << c.target;
    }
    if (c.limit) {
      EXPECT_EQ(checked.limit, c.limit) << c.target << " " << c.body;
    }
  }
}

}  // namespace
}  // namespace score
