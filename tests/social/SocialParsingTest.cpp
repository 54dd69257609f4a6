// What comes into the social back end from outside: the browser's request on the loopback
// listener, the dialogs' redirects and the graph's answers.
#include <string>

#include <gtest/gtest.h>

#include "platform/GraphSocialAnswers.h"
#include "platform/GraphSocialPkce.h"
#include "platform/GraphSocialRequest.h"
#include "platform/PercentEncode.h"

namespace {

using platform::LoopbackParse;
using Outcome = platform::LoopbackParse::Outcome;

// Parsing has three outcomes: a whole request, one that needs more bytes, and a refusal. The
// status is 0 except for a refusal, where it is the HTTP status for the reply.
TEST(LoopbackRequest, OnlyAWholeShortGetIsARequest) {
  const std::string longPath(5000, 'a');
  const std::string manyHeaders = "GET / HTTP/1.1\r\n" + std::string(9000, 'x') + "\r\n\r\n";
  // The size limits apply before a request is complete: "GET /" and 5000 letters without a line
  // end is already 414, and headers cut off at 8500 bytes are already 431. Otherwise a sender that
  // never finishes would count as incomplete for ever. A short unfinished request such as "GET
  // /lo" is still only incomplete.
  struct Case {
    std::string received;
    Outcome outcome;
    int status;
  } cases[] = {
      {"GET /login/abc?code=1&state=s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", Outcome::kRequest, 0},
      {"GET /share/x HTTP/1.0\r\n\r\n", Outcome::kRequest, 0},
      {"GET /login/abc HTTP/1.1\r\nHost: 127", Outcome::kIncomplete, 0},
      {"GET /lo", Outcome::kIncomplete, 0},
      {"POST /login/abc HTTP/1.1\r\n\r\n", Outcome::kRefused, 405},
      {"GET /login/abc HTTP/2\r\n\r\n", Outcome::kRefused, 400},
      {"GET login HTTP/1.1\r\n\r\n", Outcome::kRefused, 400},
      {"GET /a\x01 HTTP/1.1\r\n\r\n", Outcome::kRefused, 400},
      {"GET\r\n\r\n", Outcome::kRefused, 400},
      {"GET /x?a=%zz HTTP/1.1\r\n\r\n", Outcome::kRefused, 400},
      {"GET /" + longPath + " HTTP/1.1\r\n\r\n", Outcome::kRefused, 414},
      {"GET /" + longPath, Outcome::kRefused, 414},
      {manyHeaders, Outcome::kRefused, 431},
      {manyHeaders.substr(0, 8500), Outcome::kRefused, 431},
  };
  for (const Case& c : cases) {
    const LoopbackParse parse = platform::ParseLoopbackRequest(c.received);
    // The first 60 characters identify the case without printing thousands of filler letters.
    EXPECT_EQ(parse.outcome, c.outcome) << c.received.substr(0, 60);
    EXPECT_EQ(parse.status, c.status) << c.received.substr(0, 60);
  }
  const LoopbackParse parse =
      platform::ParseLoopbackRequest("GET /login/abc?code=1&state=s HTTP/1.1\r\n\r\n");
  // The "?" that separates the two belongs to neither.
  EXPECT_EQ(parse.request.path, "/login/abc");
  EXPECT_EQ(parse.request.query, "code=1&state=s");
}

TEST(LoopbackRequest, QueriesDecodeInOrderAndBrokenOnesAreRefused) {
  // Splitting comes before decoding: in "a+b%26c" the plus becomes a space and %26 an "&" that no
  // longer separates fields, giving "a b&c". The empty piece between "&&" yields no field, while
  // "flag" without "=" yields one with an empty value.
  const auto fields = platform::ParseQuery("to%5B0%5D=1002&msg=a+b%26c&&flag&to%5B1%5D=1003");
  ASSERT_TRUE(fields);
  const platform::QueryFields expected = {
      {"to[0]", "1002"}, {"msg", "a b&c"}, {"flag", ""}, {"to[1]", "1003"}};
  EXPECT_EQ(*fields, expected);
  // A cut-off escape, a digit that is not hexadecimal or a bad escape in a name refuses the whole
  // query, not just that field.
  for (const char* broken : {"a=%", "a=%4", "a=%g0", "%=1"})
    EXPECT_FALSE(platform::ParseQuery(broken)) << broken;
  std::string many;
  // These 65 fields are well formed, so it is their number that gets them refused.
  for (int i = 0; i < 65; ++i) many += "a=1&";
  EXPECT_FALSE(platform::ParseQuery(many));
  // The encoder writes a space as %20, not as the plus that ParseQuery also accepts.
  EXPECT_EQ(platform::PercentEncode("http://127.0.0.1:5/login/x y"),
            "http%3A%2F%2F127.0.0.1%3A5%2Flogin%2Fx%20y");
}

TEST(DialogRedirects, ShareAndInviteAnswersTakeTheGamesFormsAndCancelIsCancel) {
  // The share flag picks the reader, and failed means a non-empty error. Code 4201 counts as a
  // cancel with no error, while 190 is a failure. Invite ids are put in the order of their index:
  // to[1]=1003, to[0]=1002, to[2]=1004 gives "1002,1003,1004". An invite without recipients
  // succeeds with an empty "to", but a missing request id, a recipient that is not all digits or
  // an index that is not a number fails.
  struct Case {
    bool share;
    std::string query;
    std::string rawText;
    bool cancelled;
    bool failed;
  } cases[] = {
      {true, "post_id=1001_7", R"({"postId":"1001_7"})", false, false},
      {true, "error_code=4201&error_message=User%20canceled%20the%20Dialog%20flow",
       R"({"cancelled":true})", true, false},
      {true, "error_code=190&error_message=bad", "", false, true},
      {true, "", "", false, true},
      {true, "post_id=%3Cscript%3E", "", false, true},
      {false, "request=55&to%5B1%5D=1003&to%5B0%5D=1002&to%5B2%5D=1004",
       R"({"request":"55","to":"1002,1003,1004"})", false, false},
      {false, "request=56", R"({"request":"56","to":""})", false, false},
      {false, "error_code=4201&error_message=x", R"({"cancelled":true})", true, false},
      {false, "request=57&to%5B0%5D=10a2", "", false, true},
      {false, "request=57&to%5Bx%5D=1002", "", false, true},
      {false, "to%5B0%5D=1002", "", false, true},
  };
  for (const Case& c : cases) {
    const auto fields = platform::ParseQuery(c.query);
    ASSERT_TRUE(fields) << c.query;
    const engine::SocialResult result =
        c.share ? platform::ReadShareRedirect(*fields) : platform::ReadAppRequestRedirect(*fields);
    EXPECT_EQ(result.rawText, c.rawText) << c.query;
    EXPECT_EQ(result.cancelled, c.cancelled) << c.query;
    EXPECT_EQ(!result.error.empty(), c.failed) << c.query;
  }
}

TEST(DialogRedirects, TheLoginAnswerGivesACodeACancelOrAnError) {
  // The result of ParseQuery is dereferenced unchecked, so pass only well-formed queries here.
  auto read = [](const char* query) {
    return platform::ReadLoginRedirect(*platform::ParseQuery(query));
  };
  const auto code = read("code=C1&state=S1");
  EXPECT_EQ(code.code, "C1");
  EXPECT_EQ(code.state, "S1");
  EXPECT_EQ(code.error, "");
  // The state is returned with a denial too, so that a caller can still match the answer to the
  // login it began.
  const auto denied = read("error=access_denied&error_reason=user_denied&state=S1");
  EXPECT_TRUE(denied.cancelled);
  EXPECT_EQ(denied.state, "S1");
  EXPECT_NE(read("error=server_error&state=S1").error, "");
  // A redirect with neither a code nor an error counts as an error.
  EXPECT_NE(read("state=S1").error, "");
}

TEST(GraphAnswers, OnlyAReadableAnswerWithoutAnErrorObjectSucceeds) {
  // A hundred nested arrays are valid JSON, so this case is refused for its depth; the
  // two-megabyte array of blanks below is likewise valid and refused for its size.
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "[";
  for (int i = 0; i < 100; ++i) deep += "]";
  const std::string errorObject =
      R"({"error":{"message":"Bad token","type":"OAuthException","code":190}})";
  // A failure without an HTTP status gets the prefix "network: ", and an error object fails the
  // call even with status 200. The body is passed on in rawText only when it was readable: the 401
  // keeps its error object, the 500 with HTML gives "".
  struct Case {
    platform::GraphReply reply;
    std::string error;  // the start of it; "" for success
    std::string rawText;
  } cases[] = {
      {{"", 200, R"({"id":"1001"})", nullptr}, "", R"({"id":"1001"})"},
      {{"Couldn't connect to server", 0, "", nullptr}, "network: Couldn't connect", ""},
      {{"HTTP 401", 401, errorObject, nullptr}, "HTTP 401: Bad token (code 190)", errorObject},
      {{"HTTP 500", 500, "<html>oops", nullptr}, "HTTP 500", ""},
      {{"", 200, errorObject, nullptr}, "error: Bad token (code 190)", errorObject},
      {{"", 200, R"({"data":[)", nullptr}, "unreadable answer", ""},
      {{"", 200, deep, nullptr}, "unreadable answer", ""},
      {{"", 200, "[" + std::string(2 * 1024 * 1024, ' ') + "]", nullptr}, "unreadable answer", ""},
  };
  for (const Case& c : cases) {
    const engine::SocialResult result = platform::ReadGraphAnswer(c.reply);
    // Only the start of the message is compared. For a success that start is empty and matches
    // anything, so the next line checks that the error really is empty.
    EXPECT_EQ(result.error.substr(0, c.error.size()), c.error) << c.reply.body.substr(0, 40);
    EXPECT_EQ(result.error.empty(), c.error.empty()) << c.reply.body.substr(0, 40);
    EXPECT_EQ(result.rawText, c.rawText) << c.reply.body.substr(0, 40);
  }
}

TEST(GraphAnswers, TokensAndIdsAreTakenOnlyInTheirPlainForm) {
  std::string why;
  // With value_or a refused token shows up as a failed comparison instead of a read from an empty
  // optional.
  EXPECT_EQ(platform::ReadAccessToken(R"({"access_token":"abc.DEF-1","token_type":"bearer"})", &why)
                .value_or(""),
            "abc.DEF-1");
  // In the raw literal the \r\n is a JSON escape, so the parser turns it into a real line break
  // inside the token. Put into a request header, such a token would begin a header line of its
  // own.
  for (const char* bad : {R"({"access_token":""})", R"({"access_token":"a b"})",
                          R"({"access_token":"a\r\nX: y"})", R"({"access_token":5})", "[]", "{"})
    EXPECT_FALSE(platform::ReadAccessToken(bad, &why)) << bad;
  EXPECT_EQ(platform::ReadUserId(R"({"id":"1001"})", &why).value_or(""), "1001");
  // An id must be a text: the number 1001 is refused where "1001" is taken.
  for (const char* bad : {R"({"id":1001})", R"({"id":"10 01"})", R"({"id":""})", R"({"x":"1"})"})
    EXPECT_FALSE(platform::ReadUserId(bad, &why)) << bad;
}

TEST(Pkce, TheChallengeIsTheBase64UrlOfTheVerifiersSha256) {
  // The worked example of the PKCE standard.
  EXPECT_EQ(platform::PkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // The output carries no "=" padding: one byte gives two characters, two bytes three.
  EXPECT_EQ(platform::Base64Url(""), "");
  EXPECT_EQ(platform::Base64Url("f"), "Zg");
  EXPECT_EQ(platform::Base64Url("fo"), "Zm8");
  EXPECT_EQ(platform::Base64Url("foo"), "Zm9v");
  // These bytes reach the two characters that differ from ordinary Base64: the bits split into 62,
  // 63 and 60, written "-", "_" and "8".
  EXPECT_EQ(platform::Base64Url("\xfb\xff"), "-_8");
  const std::string a = platform::RandomToken(32), b = platform::RandomToken(32);
  // 32 bytes are 256 bits; at six bits a character that takes 43 characters.
  EXPECT_EQ(a.size(), 43u);
  EXPECT_NE(a, b);
}

}  // namespace
