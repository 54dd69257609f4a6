// The social sandbox of the real program over loopback HTTP: the graph requests, the code
// exchange, and the dialog pages driven as a browser would (cookie, form token, redirects).
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Command.h"
#include "support/HttpTestClient.h"
#include "support/ServiceProcess.h"
#include "support/TempDir.h"

namespace score_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Headers = std::vector<std::pair<std::string, std::string>>;
using Rows = std::vector<std::pair<std::string, long long>>;  // name and score

// The app id in the shipped seed. A test that writes a seed with another app cannot use the
// addresses built from it.
const std::string kApp = "1000000000001";
// Nothing has to listen here: the tests read the Location header and do not follow it.
const std::string kRedirect = "http://127.0.0.1:9/done";
// A PKCE pair worked out apart from the program: base64url(SHA-256(verifier)).
const std::string kVerifier = "trambolt-test-verifier-0123456789abcdefghijklmnop";
// Goes into each login address, so a changed verifier needs this worked out anew, or the exchanges
// that should succeed are refused.
const std::string kChallenge = "qrS-qRC6MK_OUMwHqTI39ay3Ljup4WbFLQia6xr4OpU";

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Percent-encodes byte by byte, so UTF-8 text works too. The unsigned char matters: a negative
// value would be invalid for isalnum and as an index. For example "/" is 0x2F, giving hex[2] and
// hex[15], so "%2F".
std::string Encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return out;
}

// Undoes form encoding, "+" included. An escape cut short at the end stays as it is: in "a%2" the
// index 1 + 2 is not below the size 3, so the percent sign is copied. Two characters that are not
// hex make stoi throw.
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

// The decoded query of an address.
std::map<std::string, std::string> QueryOf(const std::string& address) {
  std::map<std::string, std::string> fields;
  const size_t mark = address.find('?');
  if (mark == std::string::npos) return fields;
  std::stringstream query(address.substr(mark + 1));
  // Split before decoding, so that an encoded "&" or "=" stays inside its value. A field without
  // "=" maps to an empty string, and of a repeated field the last one wins.
  for (std::string pair; std::getline(query, pair, '&');) {
    const size_t equals = pair.find('=');
    fields[Decode(pair.substr(0, equals))] =
        equals == std::string::npos ? "" : Decode(pair.substr(equals + 1));
  }
  return fields;
}

// `extra` is appended as it stands, so it must start with "&" and be encoded already. The fixed
// state "st8" is what the tests look for in the redirect, to see that the caller's state comes
// back unchanged.
std::string LoginAddress(const std::string& extra = "",
                         const std::string& scope = "public_profile,user_friends,email",
                         const std::string& redirect = kRedirect) {
  return "/social/dialog/oauth?client_id=" + kApp + "&redirect_uri=" + Encode(redirect) +
         "&state=st8&response_type=code&scope=" + Encode(scope) + "&code_challenge=" + kChallenge +
         "&code_challenge_method=S256" + extra;
}

// The title decodes to "Quenbury <b>x</b>", markup that the share test expects to see escaped.
// redirect_uri must stay last, because a test replaces everything from it to the end. The constant
// must also stay below kApp and kRedirect, which have to be initialised before it.
const std::string kShare =
    "/social/dialog/share?app_id=" + kApp +
    "&href=https%3A%2F%2Fexample.org%2Fgame&title=Quenbury%20%3Cb%3Ex%3C%2Fb%3E"
    "&description=Run%20far&picture=https%3A%2F%2Fexample.org%2Ficon.png"
    "&redirect_uri=" +
    Encode(kRedirect);

// Here too redirect_uri stays last, for the same replacement.
std::string InviteAddress(int maxRecipients = 100) {
  return "/social/dialog/apprequests?app_id=" + kApp +
         "&message=Join%20me&title=Invite%20your%20friends&data=&max_recipients=" +
         std::to_string(maxRecipients) + "&redirect_uri=" + Encode(kRedirect);
}

// Both the share and the invite dialog answer a cancel with exactly this address.
const std::string kCancelled =
    kRedirect + "?error_code=4201&error_message=User%20canceled%20the%20Dialog%20flow";

// Parsing without exceptions turns a body that is not JSON into a discarded value, which is not an
// object. The empty object returned then lets the caller's lookups fall back to their defaults, so
// a wrong answer fails a check and does not throw.
json ErrorOf(const Answer& answer) {
  const json body = json::parse(answer.body, nullptr, false);
  return body.is_object() && body.contains("error") ? body["error"] : json::object();
}

void ExpectGraphError(const Answer& answer, int status, int code, const std::string& what) {
  EXPECT_EQ(answer.status, status) << what << ": " << answer.body;
  const json error = ErrorOf(answer);
  EXPECT_EQ(error.value("code", 0), code) << what << ": " << answer.body;
  EXPECT_EQ(error.value("type", ""), "OAuthException") << what;
}

// The empty Location matters as much as the status: a refusal must stay on the sandbox's own page
// and not send the browser to the address the request named.
void ExpectErrorPage(const Answer& answer, int status, const std::string& what) {
  EXPECT_EQ(answer.status, status) << what << ": " << answer.body.substr(0, 200);
  EXPECT_EQ(answer.Header("Location"), "") << what;
  EXPECT_NE(answer.body.find("Something went wrong"), std::string::npos) << what;
}

// A person's browser: one cookie jar, the page's own form token in every POST.
class Browser {
 public:
  explicit Browser(unsigned short port) : client_(port) {}

  Answer Get(const std::string& target) { return Keep(client_.Request("GET", target, "", Jar())); }
  // Posts the page's own form (the token read from `page`) with the given fields.
  Answer Submit(const Answer& page, const std::string& target, const std::string& fields) {
    // The token comes from the page passed in, not from the last one fetched, so an older page can
    // be submitted again. `fields` must be encoded already.
    return Post(target, "form_token=" + Encode(FormToken(page.body)) + "&" + fields);
  }
  // Adds no form token, which lets a test send a missing or wrong one.
  Answer Post(const std::string& target, const std::string& form) {
    return Keep(client_.Request("POST", target, form, Jar()));
  }
  // Gives an empty string when the page has no such field; Submit then sends an empty token.
  static std::string FormToken(const std::string& html) {
    std::smatch match;
    static const std::regex token("name=\"form_token\" value=\"([^\"]+)\"");
    return std::regex_search(html, match, token) ? match[1].str() : "";
  }
  const std::string& cookie() const { return cookie_; }
  // An empty string makes the browser send no Cookie header at all.
  void set_cookie(const std::string& cookie) { cookie_ = cookie; }

  // From the login page on: logs in as that user, then answers the page it comes back to.
  Answer LogIn(const std::string& target, const std::string& login) {
    // The browser must not be logged in yet, since the page has to offer the user's login button.
    // The answer to the form is a 303 back to the same address, which is fetched here by hand and
    // now shows the dialog for that user.
    const Answer page = Get(target);
    EXPECT_NE(page.body.find("value=\"" + login + "\">Log in"), std::string::npos);
    const Answer back = Submit(page, target, "login=" + login);
    EXPECT_EQ(back.status, 303);
    EXPECT_EQ(back.Header("Location"), target);
    return Get(target);
  }

 private:
  Headers Jar() const {
    if (cookie_.empty()) return {};
    // An unrelated cookie goes first, so the service has to find its own in a list.
    return {{"Cookie", "other=1; " + cookie_}};
  }
  Answer Keep(Answer answer) {
    const std::string set = answer.Header("Set-Cookie");
    // Keeps "name=value" and drops the attributes after the first semicolon. An answer without
    // Set-Cookie leaves the stored cookie as it was.
    if (!set.empty()) cookie_ = set.substr(0, set.find(';'));
    return answer;
  }

  HttpTestClient client_;
  std::string cookie_;
};

// Runs the real server on files in a directory of the test's own. The helpers build on each other:
// Code gets a login code through test-user approval, Exchange trades it, Token does both, and
// Graph sends a request with the result. Since the databases outlive the process, a test can stop
// the service, change a file and start it again.
class SocialServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    seed_ = dir_.path() / "social_users.json";
    // A copy, because one test overwrites the seed.
    fs::copy_file(fs::path(TRAMBOLT_SOURCE_DIR) / "server/data/social_users.json", seed_);
    service_ = Start();
  }

  // Uses the same databases each time, so a second start sees what the first one stored. In
  // `service_ = Start()` the new process is started before the old object goes, so a test must
  // stop the running service first. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  std::unique_ptr<ServiceProcess> Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> flags = {
        "--db",           "sqlite:" + (dir_.path() / "s.sqlite").string(),
        "--rate-limit",   "off",
        "--social-users", seed_.string(),
        "--social-db",    db().string()};
    flags.insert(flags.end(), extra.begin(), extra.end());
    auto service = std::make_unique<ServiceProcess>(flags, (dir_.path() / "log").string());
    EXPECT_TRUE(service->running()) << service->why();
    return service;
  }

  fs::path db() const { return dir_.path() / "social.sqlite"; }

  // What another process does to the sandbox's file (to age what it handed out).
  void Sql(const std::string& statement) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &handle), SQLITE_OK);
    // The running service has the same file open, so wait up to 5 seconds for its lock before
    // failing.
    sqlite3_busy_timeout(handle, 5000);
    EXPECT_EQ(sqlite3_exec(handle, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
  }

  // A code for the test user, approved at once.
  std::string Code(const std::string& login, const std::string& scope) {
    // With test_user in the address the answer is the redirect itself, with no page between. A
    // missing code gives an empty string, so that the caller's own check fails.
    HttpTestClient client(service_->port());
    const Answer approved = client.Request("GET", LoginAddress("&test_user=" + login, scope), "");
    EXPECT_EQ(approved.status, 302) << approved.body.substr(0, 300);
    const auto query = QueryOf(approved.Header("Location"));
    EXPECT_EQ(query.count("state") ? query.at("state") : "", "st8");
    return query.count("code") ? query.at("code") : "";
  }

  // The defaults match what LoginAddress sent, so a caller can spoil one value and leave the
  // others right. The code and verifier go in unencoded and must need no escaping.
  Answer Exchange(const std::string& code, const std::string& verifier = kVerifier,
                  const std::string& redirect = kRedirect, const std::string& client = kApp) {
    HttpTestClient http(service_->port());
    return http.Post("/social/oauth/access_token",
                     "client_id=" + client + "&redirect_uri=" + Encode(redirect) + "&code=" + code +
                         "&code_verifier=" + verifier);
  }

  // The default scope covers reading friends' scores and posting one's own; tests about
  // permissions pass a narrower one.
  std::string Token(const std::string& login,
                    const std::string& scope = "public_profile,user_friends,publish_actions") {
    const Answer answer = Exchange(Code(login, scope));
    EXPECT_EQ(answer.status, 200) << answer.body;
    const json body = json::parse(answer.body, nullptr, false);
    EXPECT_EQ(body.value("token_type", ""), "bearer");
    // 5184000 seconds is 60 days of 86400.
    EXPECT_EQ(body.value("expires_in", 0), 5184000);
    return body.value("access_token", "");
  }

  // `target` is relative to "/social/". An empty token sends no Authorization header, which
  // differs from sending an empty one.
  Answer Graph(const std::string& method, const std::string& target, const std::string& token,
               const std::string& body = "") {
    HttpTestClient client(service_->port());
    Headers headers;
    if (!token.empty()) headers.emplace_back("Authorization", "Bearer " + token);
    return client.Request(method, "/social/" + target, body, headers);
  }

  static Rows Board(const Answer& answer) {
    Rows board;
    const json body = json::parse(answer.body, nullptr, false);
    // A malformed answer becomes a row that no expected board contains, so the comparison fails
    // and prints the body.
    if (!body.is_object() || !body["data"].is_array()) return {{"malformed: " + answer.body, -1}};
    for (const json& entry : body["data"]) {
      // Compared as JSON objects, so the order of the two keys does not matter.
      EXPECT_EQ(entry["application"], json({{"name", "Trambolt"}, {"id", kApp}}));
      board.emplace_back(entry["user"]["name"].get<std::string>(), entry["score"].get<long long>());
    }
    return board;
  }

  TempDir dir_;
  fs::path seed_;
  std::unique_ptr<ServiceProcess> service_;
};

TEST_F(SocialServiceTest, ProfileAnswersTheTokensUser) {
  const std::string token = Token("bo");
  // The id comes back although only first_name was asked for. Comparing the whole text also shows
  // that nothing else is added.
  EXPECT_EQ(Graph("GET", "me?fields=first_name", token).body, R"({"first_name":"Bo","id":"1002"})");
  EXPECT_EQ(Graph("GET", "me?fields=id", token).body, R"({"id":"1002"})");
  EXPECT_EQ(json::parse(Graph("GET", "me", token).body)["name"], "Bo Nguyen Van");
  ExpectGraphError(Graph("GET", "me?fields=password", token), 400, 100, "an unknown field");
}

TEST_F(SocialServiceTest, PicturesAre128SquarePngsDrawnPerUser) {
  const std::string token = Token("ann");
  struct Case {
    std::string target, token;
  };
  std::vector<std::string> pictures;
  // A picture by id needs no token, while "me" needs one to know who is meant. The second target
  // also changes the order of the sizes and adds a type, which must not change the picture.
  for (const Case& c : {Case{"1001/picture?g&width=128&height=128", ""},
                        Case{"me/picture?type=square&height=128&width=128", token},
                        Case{"1007/picture?g&width=128&height=128", ""}}) {
    const Answer answer = Graph("GET", c.target, c.token);
    ASSERT_EQ(answer.status, 200) << c.target << ": " << answer.body.substr(0, 200);
    EXPECT_EQ(answer.Header("Content-Type"), "image/png");
    const std::string& png = answer.body;
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk (length 4, type 4, data 13,
    // checksum 4), so the pieces cut out below are there.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << c.target;
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // Width and height, big-endian, right after the chunk type.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x80\0\0\0\x80", 8)) << c.target;
    pictures.push_back(png);
  }
  EXPECT_EQ(pictures[0], pictures[1]) << "ann's public picture is her own";
  EXPECT_NE(pictures[0], pictures[2]) << "each user has colours of their own";
  ExpectGraphError(Graph("GET", "me/picture", ""), 401, 190, "my picture without a token");
  ExpectGraphError(Graph("GET", "9999/picture", ""), 404, 803, "an unknown user's picture");
}

TEST_F(SocialServiceTest, ScoresArePostedReadAndRankedAmongFriends) {
  const std::string ann = Token("ann");
  EXPECT_EQ(Graph("GET", "me/scores", ann).body, R"({"data":[]})") << "ann has no seeded score";
  const Answer posted = Graph("POST", "me/scores", ann, "score=6000");
  EXPECT_EQ(posted.status, 200);
  EXPECT_EQ(posted.body, R"({"success":true})");
  EXPECT_EQ(Board(Graph("GET", "me/scores", ann)), (Rows{{"Ann Lee", 6000}}));
  // Friends only (not farah or gus), highest first; emma has no score.
  const Rows friends = {
      {"Ann Lee", 6000}, {"Bo Nguyen Van", 5200}, {"Chloé Martin", 1800}, {"Dmitri Ivanov", 950}};
  EXPECT_EQ(Board(Graph("GET", "app/scores?fields=score,user.limit(30)", ann)), friends);
  // The limit is applied after ranking, so it keeps the two highest.
  EXPECT_EQ(Board(Graph("GET", "app/scores?fields=score,user.limit(2)", ann)),
            (Rows{friends[0], friends[1]}));
  EXPECT_EQ(Board(Graph("GET", "1002/scores", ann)), (Rows{friends[1]}));
  ExpectGraphError(Graph("GET", "1007/scores", ann), 403, 200, "a stranger's scores");
  ExpectGraphError(Graph("GET", "9999/scores", ann), 404, 803, "an unknown user's scores");
  // A limit out of range or unreadable is refused, not clamped or replaced by a default.
  for (const std::string limit : {"0", "101", "x", ""})
    ExpectGraphError(Graph("GET", "app/scores?fields=score,user.limit(" + limit + ")", ann), 400,
                     100, "limit " + limit);
  // The score has to be a whole number to its last character, so "12abc" is not taken as 12. The
  // value 2147483648 is one too many; 2147483647 is accepted just below.
  for (const std::string score : {"-1", "2147483648", "1.5", "", "12abc"})
    ExpectGraphError(Graph("POST", "me/scores", ann, "score=" + score), 400, 100, "score " + score);
  EXPECT_EQ(Graph("POST", "me/scores", ann, "score=2147483647").status, 200);
  // Lower than the 5200 bo was seeded with: a post replaces the stored score and does not keep the
  // higher one.
  EXPECT_EQ(Graph("POST", "me/scores", Token("bo"), "score=10").status, 200);

  // What was answered survives the program being killed; a seeded score does not come back
  // over a stored one.
  EXPECT_EQ(service_->Stop(SIGKILL), -1);
  // The new process reads the same seed, where bo still has 5200, but must leave the stored 10
  // alone.
  service_ = Start();
  const std::string again = Token("ann");
  EXPECT_EQ(Board(Graph("GET", "app/scores?fields=score,user.limit(3)", again)),
            (Rows{{"Ann Lee", 2147483647}, {"Chloé Martin", 1800}, {"Dmitri Ivanov", 950}}));
  // With 10 points bo is fourth and falls outside the limit of 3 above, so his score is read on
  // its own.
  EXPECT_EQ(Board(Graph("GET", "1002/scores", again)), (Rows{{"Bo Nguyen Van", 10}}));
}

TEST_F(SocialServiceTest, PermissionsGateScoresAndAddUpOverLogins) {
  const std::string readOnly = Token("bo", "public_profile");
  EXPECT_EQ(Graph("GET", "me/permissions", readOnly).body,
            R"({"data":[{"permission":"public_profile","status":"granted"}]})");
  ExpectGraphError(Graph("POST", "me/scores", readOnly, "score=1"), 403, 200,
                   "a post without publish_actions");
  ExpectGraphError(Graph("GET", "1001/scores", readOnly), 403, 200,
                   "a friend's scores without user_friends");
  EXPECT_EQ(Board(Graph("GET", "app/scores", readOnly)), (Rows{{"Bo Nguyen Van", 5200}}))
      << "without user_friends the board holds only me";
  // The second login asks only to publish; what the first granted stays.
  const std::string publish = Token("bo", "publish_actions");
  // The two are public_profile from the first login and publish_actions from the second.
  const json granted = json::parse(Graph("GET", "me/permissions", publish).body)["data"];
  EXPECT_EQ(granted.size(), 2u) << granted.dump();
  // The first token was refused this same post above; it works now because the second login added
  // the permission to the user.
  EXPECT_EQ(Graph("POST", "me/scores", readOnly, "score=7000").status, 200)
      << "grants belong to the user, not to one token";
}

TEST_F(SocialServiceTest, RefusesMissingMalformedUnknownAndExpiredTokens) {
  const std::string token = Token("ann");
  HttpTestClient client(service_->port());
  struct Case {
    std::string what;
    Headers headers;
    std::string target = "/social/me?fields=id";
  };
  // The unknown token is well formed but was never handed out. The token in the address is a good
  // one, yet it is refused because the header is missing.
  const Case cases[] = {
      {"no token", {}},
      {"an unknown token", {{"Authorization", "Bearer " + std::string(43, 'A')}}},
      {"another scheme", {{"Authorization", "Basic " + token}}},
      {"a malformed token", {{"Authorization", "Bearer a\"b"}}},
      {"a token in the address", {}, "/social/me?fields=id&access_token=" + token},
  };
  for (const Case& c : cases)
    ExpectGraphError(client.Request("GET", c.target, "", c.headers), 401, 190, c.what);
  // Shows that the token is good up to here, so the refusal below comes from its age alone.
  EXPECT_EQ(Graph("GET", "me?fields=id", token).status, 200);
  // Written to the file while the service runs, so the expiry must be looked up there at the time
  // of the request.
  Sql("UPDATE tokens SET expires = 0");
  ExpectGraphError(Graph("GET", "me?fields=id", token), 401, 190, "an expired token");
}

TEST_F(SocialServiceTest, CodeExchangeChecksVerifierRedirectClientUseAndAge) {
  // The defaults are the right values, so each row spoils one thing and names only what comes
  // before it.
  struct Case {
    std::string what;
    std::string verifier = kVerifier, redirect = kRedirect, client = kApp;
    bool expire = false;
  };
  const Case cases[] = {
      {"a wrong verifier", kVerifier + "x"},
      {"a verifier too short", "short"},
      {"another redirect_uri", kVerifier, "http://127.0.0.1:9/other"},
      {"another client_id", kVerifier, kRedirect, "1000000000002"},
      {"an expired code", kVerifier, kRedirect, kApp, true},
  };
  for (const Case& c : cases) {
    // A new code for each row, because an exchange uses it up even when it is refused.
    const std::string code = Code("ann", "public_profile");
    if (c.expire) Sql("UPDATE codes SET expires = 0");
    ExpectGraphError(Exchange(code, c.verifier, c.redirect, c.client), 400, 100, c.what);
    // A refused exchange used the code up.
    ExpectGraphError(Exchange(code), 400, 100, c.what + ", then the right verifier");
  }
  // The plain success, showing that the refusals above come from the spoiled value and not from
  // the helpers.
  const std::string code = Code("ann", "public_profile");
  EXPECT_EQ(Exchange(code).status, 200);
  ExpectGraphError(Exchange(code), 400, 100, "a code used twice");
  ExpectGraphError(Exchange("not-a-code"), 400, 100, "a malformed code");
  HttpTestClient client(service_->port());
  ExpectGraphError(client.Post("/social/oauth/access_token", "client_id=" + kApp), 400, 100,
                   "missing fields");
  ExpectGraphError(client.Request("GET", "/social/oauth/access_token?code=" + code, ""), 400, 100,
                   "a GET");
}

TEST_F(SocialServiceTest, TestUserApprovalFollowsTheSwitch) {
  HttpTestClient client(service_->port());
  const Answer approved = client.Request("GET", LoginAddress("&test_user=chloe"), "");
  ASSERT_EQ(approved.status, 302);
  const auto query = QueryOf(approved.Header("Location"));
  // A prefix test: the user comes straight back to the game with the code as the first field.
  EXPECT_EQ(approved.Header("Location").rfind(kRedirect + "?code=", 0), 0u);
  EXPECT_EQ(query.at("state"), "st8");
  EXPECT_EQ(json::parse(Graph("GET", "me?fields=first_name",
                              json::parse(Exchange(query.at("code")).body)["access_token"])
                            .body)["first_name"],
            "Chloé");
  ExpectErrorPage(client.Request("GET", LoginAddress("&test_user=nobody"), ""), 404,
                  "an unknown test user");

  service_->Stop(SIGTERM);
  service_ = Start({"--social-test-logins", "off"});
  // A new client, since the restarted service may listen on another port.
  HttpTestClient off(service_->port());
  ExpectErrorPage(off.Request("GET", LoginAddress("&test_user=chloe"), ""), 403,
                  "test-user approval switched off");
  // The switch turns off approval through the address only; a person can still log in by hand.
  EXPECT_EQ(off.Request("GET", LoginAddress(), "").status, 200) << "the login page still works";
}

TEST_F(SocialServiceTest, DialogsRefuseForeignRedirectsAndUnknownApps) {
  const std::string bad[] = {
      "http://example.com:80/done",    "https://127.0.0.1:9/done",
      "http://127.0.0.1/done",         "http://127.0.0.1:9",
      "http://127.0.0.1:9@evil.test/", "http://localhost.evil.test:9/",
      "http://127.0.0.1:9/done#frag",  "http://127.0.0.2:9/done",
      "http://127.0.0.1:99999/done",   "javascript:alert(1)",
  };
  Browser browser(service_->port());
  // Every address is tried on the login with and without a test user, because approval redirects
  // at once without showing a page, and then on both other dialogs.
  for (const std::string& redirect : bad) {
    ExpectErrorPage(browser.Get(LoginAddress("", "public_profile", redirect)), 400, redirect);
    ExpectErrorPage(browser.Get(LoginAddress("&test_user=ann", "public_profile", redirect)), 400,
                    redirect + " with a test user");
    // Encoding also keeps "$" out of the replacement text, where regex_replace would give it a
    // meaning.
    const std::string encoded = Encode(redirect);
    ExpectErrorPage(browser.Get(std::regex_replace(kShare, std::regex("redirect_uri=.*"),
                                                   "redirect_uri=" + encoded)),
                    400, "share to " + redirect);
    ExpectErrorPage(browser.Get(std::regex_replace(InviteAddress(), std::regex("redirect_uri=.*"),
                                                   "redirect_uri=" + encoded)),
                    400, "invite to " + redirect);
  }
  // localhost is accepted as well, and so is an address with a query of its own.
  EXPECT_EQ(browser.Get(LoginAddress("", "public_profile", "http://localhost:9/x?y=1")).status,
            200);
  // An app id that is not the seed's and an unknown permission give 400; a dialog that does not
  // exist gives 404.
  for (const std::string& target :
       {std::regex_replace(LoginAddress(), std::regex(kApp), "42"),
        std::regex_replace(kShare, std::regex(kApp), "42"),
        std::regex_replace(InviteAddress(), std::regex(kApp), "42"),
        LoginAddress() + "&scope=manage_everything", std::string("/social/dialog/feed")})
    ExpectErrorPage(browser.Get(target), target.find("feed") != std::string::npos ? 404 : 400,
                    target);
}

TEST_F(SocialServiceTest, LoginPagesContinueOrCancel) {
  Browser browser(service_->port());
  const Answer login = browser.Get(LoginAddress());
  EXPECT_EQ(login.status, 200);
  // HttpOnly hides the cookie from page scripts. SameSite=Lax still sends it when another site
  // leads the browser to a dialog, but not with a POST from there.
  const std::string cookie = login.Header("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("SameSite=Lax"), std::string::npos) << cookie;
  for (const std::string name : {"Ann Lee", "Bo Nguyen Van", "Chloé Martin", "Gus Park"})
    EXPECT_NE(login.body.find(name), std::string::npos) << name;
  const Answer consent = browser.LogIn(LoginAddress(), "ann");
  EXPECT_NE(consent.body.find("Trambolt would like to access your public profile, friend list "
                              "and email address."),
            std::string::npos);
  EXPECT_NE(consent.body.find(">Continue as Ann<"), std::string::npos);
  // Continuing sends the browser to the game with a code, which is exchanged below to prove that
  // it belongs to ann.
  const Answer continued = browser.Submit(consent, LoginAddress(), "choice=continue");
  ASSERT_EQ(continued.status, 302);
  const auto query = QueryOf(continued.Header("Location"));
  EXPECT_EQ(query.at("state"), "st8");
  const json token = json::parse(Exchange(query.at("code")).body);
  EXPECT_EQ(Graph("GET", "me?fields=id", token["access_token"]).body, R"({"id":"1001"})");

  // The publish permission is asked in words of its own; cancel answers the game.
  const Answer publish = browser.Get(LoginAddress("", "publish_actions"));
  // The browser still has ann's session, so this address leads straight to the question without a
  // login page.
  EXPECT_NE(publish.body.find("Trambolt would like to post scores on your behalf."),
            std::string::npos);
  const Answer cancelled =
      browser.Submit(publish, LoginAddress("", "publish_actions"), "choice=cancel");
  EXPECT_EQ(cancelled.status, 302);
  EXPECT_EQ(cancelled.Header("Location"),
            kRedirect + "?error=access_denied&error_reason=user_denied&state=st8");

  // Cancel on the login page itself, in a browser with no session yet.
  Browser fresh(service_->port());
  // The page has to be fetched even to cancel, since it brings the session cookie and the form
  // token that the POST needs.
  const Answer page = fresh.Get(LoginAddress());
  EXPECT_EQ(fresh.Submit(page, LoginAddress(), "choice=cancel").Header("Location"),
            kRedirect + "?error=access_denied&error_reason=user_denied&state=st8");
  // Switching user leads back to the login page.
  const Answer switched =
      browser.Submit(browser.Get(LoginAddress()), LoginAddress(), "choice=switch");
  EXPECT_EQ(switched.status, 303);
  // The 303 alone would not prove the switch; the same address must show the login buttons again.
  EXPECT_NE(browser.Get(LoginAddress()).body.find(">Log in<"), std::string::npos);
}

TEST_F(SocialServiceTest, EveryPostNeedsItsSessionsFormToken) {
  Browser browser(service_->port());
  const Answer page = browser.Get(LoginAddress());
  const std::string mine = Browser::FormToken(page.body);
  ASSERT_FALSE(mine.empty());
  Browser other(service_->port());
  const std::string theirs = Browser::FormToken(other.Get(LoginAddress()).body);
  // Tokens must differ between sessions, or the row with the other session's token below would
  // prove nothing.
  ASSERT_NE(mine, theirs);
  struct Case {
    std::string what, form;
  };
  // The last row shows that cancelling needs the right token too, although it logs nobody in.
  for (const Case& c :
       {Case{"no token", "login=ann"}, Case{"an empty token", "form_token=&login=ann"},
        Case{"a wrong token", "form_token=" + std::string(43, 'x') + "&login=ann"},
        Case{"another session's token", "form_token=" + theirs + "&login=ann"},
        Case{"a token and a cancel", "form_token=" + theirs + "&choice=cancel"}})
    ExpectErrorPage(browser.Post(LoginAddress(), c.form), 403, c.what);
  // Without the cookie the right token is no use either.
  const std::string cookie = browser.cookie();
  browser.set_cookie("");
  ExpectErrorPage(browser.Post(LoginAddress(), "form_token=" + mine + "&login=ann"), 403,
                  "no session cookie");
  browser.set_cookie(cookie);
  // The same token still works after all the refusals, so a refused POST does not use it up.
  EXPECT_EQ(browser.Post(LoginAddress(), "form_token=" + mine + "&login=ann").status, 303);
}

TEST_F(SocialServiceTest, ShareDialogPostsOrCancels) {
  Browser browser(service_->port());
  const Answer page = browser.LogIn(kShare, "dmitri");
  EXPECT_EQ(page.status, 200);
  // The angle brackets from the address must reach the page as text; the next check makes sure the
  // raw markup is not there as well.
  EXPECT_NE(page.body.find("Quenbury &lt;b&gt;x&lt;/b&gt;"), std::string::npos)
      << "the title is shown, escaped";
  EXPECT_EQ(page.body.find("<b>x</b>"), std::string::npos);
  EXPECT_EQ(page.body.find("src=\"https://example.org"), std::string::npos)
      << "a picture elsewhere is not loaded by the page";
  const Answer posted = browser.Submit(page, kShare, "choice=post&message=Beat%20me");
  ASSERT_EQ(posted.status, 302);
  // The post id is the user's id, 1004 for dmitri, then an underscore and a number.
  EXPECT_TRUE(
      std::regex_match(posted.Header("Location"), std::regex(kRedirect + "\\?post_id=1004_[0-9]+")))
      << posted.Header("Location");
  // The form comes from a newly fetched page; the session from the login above still holds, so no
  // second login is needed.
  const Answer cancelled = browser.Submit(browser.Get(kShare), kShare, "choice=cancel");
  EXPECT_EQ(cancelled.status, 302);
  EXPECT_EQ(cancelled.Header("Location"), kCancelled);
}

TEST_F(SocialServiceTest, InviteDialogSendsToCheckedFriends) {
  Browser browser(service_->port());
  const Answer page = browser.LogIn(InviteAddress(), "ann");
  for (const std::string id : {"1002", "1003", "1004", "1005"})
    EXPECT_NE(page.body.find("name=\"to_" + id + "\""), std::string::npos) << id;
  EXPECT_EQ(page.body.find("name=\"to_1006\""), std::string::npos) << "farah is no friend of ann";
  EXPECT_NE(page.body.find("Join me"), std::string::npos);

  // The boxes are sent as 1004, 1002, 1003, but the redirect must list them as 1002, 1003, 1004.
  // In it "%5B0%5D" is an encoded "[0]".
  const Answer sent =
      browser.Submit(page, InviteAddress(), "to_1004=1&to_1002=1&to_1003=1&choice=send");
  ASSERT_EQ(sent.status, 302);
  EXPECT_TRUE(std::regex_match(
      sent.Header("Location"),
      std::regex(kRedirect + "\\?request=[0-9]+&to%5B0%5D=1002&to%5B1%5D=1003&to%5B2%5D=1004")))
      << sent.Header("Location");

  // Too many for max_recipients, or none: the page again, with the error and the boxes kept.
  const Answer two = browser.Get(InviteAddress(2));
  const Answer tooMany =
      browser.Submit(two, InviteAddress(2), "to_1002=1&to_1003=1&to_1004=1&choice=send");
  // A choice the user can correct is answered with the form and status 200, with no redirect, so
  // the game hears nothing yet.
  EXPECT_EQ(tooMany.status, 200);
  EXPECT_EQ(tooMany.Header("Location"), "");
  EXPECT_NE(tooMany.body.find("at most 2 friends"), std::string::npos);
  EXPECT_NE(tooMany.body.find("name=\"to_1003\" value=\"1\" checked"), std::string::npos);
  EXPECT_NE(browser.Submit(two, InviteAddress(2), "choice=send").body.find("at least one"),
            std::string::npos);
  // The page never offered 1006, so this is not a mistake to correct on the form: it gets an error
  // page instead.
  ExpectErrorPage(browser.Submit(two, InviteAddress(2), "to_1006=1&choice=send"), 400,
                  "a request to someone who is not a friend");
  // The form from `two` is still good after three refused submissions.
  EXPECT_EQ(browser.Submit(two, InviteAddress(2), "choice=cancel").Header("Location"), kCancelled);
}

TEST_F(SocialServiceTest, SeedEntriesThatAreMalformedAreLeftOutAndABrokenSeedStopsTheStart) {
  service_->Stop(SIGTERM);
  // Entry 1 is good but names a friend who does not exist, entry 2 has a bad login, entry 3 has no
  // colours, and entry 4 is good. So two users should remain, and three complaints should be
  // logged.
  std::ofstream(seed_, std::ios::trunc) << R"({"app": {"id": "5", "name": "Demo"}, "users": [
    {"login": "ok", "id": "1", "name": "Ok User", "colours": ["#102030", "#ffffff"],
     "friends": ["ghost", "pal"]},
    {"login": "Bad Login", "id": "2", "name": "X", "colours": ["#102030", "#ffffff"]},
    {"login": "nocolour", "id": "3", "name": "No Colour"},
    {"login": "pal", "id": "4", "name": "Pal", "score": 12, "colours": ["#000000", "#ffffff"]}
  ]})";
  const CommandRun listed = RunCommand(std::string(TRAMBOLT_SERVER_PATH) +
                                       " social users --social-users " + seed_.string());
  EXPECT_EQ(listed.exitCode, 0);
  // The output must be exactly the kept users, one per line with tabs between login, id and name,
  // with no warnings mixed in.
  EXPECT_EQ(listed.out, "ok\t1\tOk User\npal\t4\tPal\n");
  // The same seed must also let the service start: bad entries cost only themselves.
  service_ = Start();
  const std::string log = ReadText(dir_.path() / "log");
  for (const std::string line :
       {"user 2: bad login; left out", "user 3 (nocolour): colours must be two",
        "user ok: friend \"ghost\" is not a user"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  service_->Stop(SIGTERM);

  // In turn: not JSON, not an object, no users at all, and nested too deep.
  for (const std::string broken : {"{", "[]", R"({"app": {"id": "5", "name": "D"}, "users": []})",
                                   R"({"users": [[[[[[[[1]]]]]]]]})"}) {
    std::ofstream(seed_, std::ios::trunc) << broken;
    // Run as a plain command because the program should exit by itself with 1. The "2>&1" brings
    // its error message into the captured output.
    const CommandRun run =
        RunCommand(std::string(TRAMBOLT_SERVER_PATH) + " --listen 127.0.0.1:0 --geocode-data off" +
                   " --db sqlite:" + (dir_.path() / "s.sqlite").string() + " --social-users " +
                   seed_.string() + " 2>&1");
    EXPECT_EQ(run.exitCode, 1) << broken;
    EXPECT_NE(run.out.find("error: cannot read the social users: " + seed_.string()),
              std::string::npos)
        << run.out;
  }
}

}  // namespace
}  // namespace score_test
