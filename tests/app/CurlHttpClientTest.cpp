// The game's web client against a real HTTP server on a loopback port of its own.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "LoopbackServer.h"
#include "platform/CurlHttpClient.h"

namespace {

// Returns what follows the first blank line of a raw request. The 4 skips the two line breaks
// themselves, and a request without a blank line gives an empty string.
std::string Body(const std::string& request) {
  const size_t head = request.find("\r\n\r\n");
  return head == std::string::npos ? "" : request.substr(head + 4);
}

// Polls as the game's frames do, until the request is done; bounded.
void Finish(platform::CurlHttpClient& client, const engine::HttpRequest& request) {
  // The client moves on only while it is polled, so the wait and the poll go together. After 2000
  // turns the loop gives up, and a request that never completes fails the test instead of hanging
  // it.
  for (int frame = 0; frame < 2000 && !request.isDone(); ++frame) {
    client.WaitForAnswers(10);
    client.Poll();
  }
  // A fatal assertion in a helper returns from the helper only: the calling test goes on to its
  // own checks after a failure here.
  ASSERT_TRUE(request.isDone());
}

// Encodes an RGBA picture in memory, with no file on disk.
std::string Png(int width, int height) {
  std::vector<unsigned char> pixels;
  // Top row first, as files keep it: red on the top row, blue on the others.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.insert(pixels.end(), {static_cast<unsigned char>(y == 0 ? 255 : 0), 0,
                                   static_cast<unsigned char>(y == 0 ? 0 : 255), 255});
  std::string file;
  // The writer takes a plain function pointer, so the lambda captures nothing and gets the string
  // through the context pointer. It appends because the encoder may hand over its output in
  // pieces.
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<char*>(data), static_cast<size_t>(size));
      },
      &file, width, height, 4, pixels.data(), width * 4);
  return file;
}

TEST(CurlHttpClient, PostsTheFormURLEncodedFieldByFieldInOrder) {
  LoopbackServer server([](const std::string&) { return Http("200 OK", "Done"); });
  platform::CurlHttpClient client;
  const auto request =
      client.PostForm(server.base() + "PostScoreQZ.php", {{"table", "useTrambolt"},
                                                          {"name", "Zoë & co=1;2"},
                                                          {"avatar", "http://p.test/a b.png?x=1"},
                                                          {"score", "42"},
                                                          {"empty", ""}});
  Finish(client, *request);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "Done");
  const auto seen = server.requests();
  // Fatal, because the checks below index the first request.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind("POST /PostScoreQZ.php HTTP/1.1\r\n", 0), 0u) << seen[0];
  EXPECT_NE(seen[0].find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  // Spaces become %20 rather than +, and the two UTF-8 bytes of ë become %C3%AB. The &, = and ;
  // inside a value are escaped so that they cannot split the field, and an empty value still sends
  // its name.
  EXPECT_EQ(Body(seen[0]),
            "table=useTrambolt&name=Zo%C3%AB%20%26%20co%3D1%3B2&avatar=http%3A%2F%2Fp.test%2Fa%"
            "20b.png%3Fx%3D1&score=42&empty=");
}

TEST(CurlHttpClient, AFailedRequestHasAnErrorAndReadsAsEmpty) {
  // Small limits keep the cases quick: the silent server is given up after 300 ms, and the
  // 5000-byte bodies are five times the 1000 allowed.
  platform::HttpLimits limits;
  limits.totalTimeoutMs = 300;
  limits.maxAnswerBytes = 1000;
  struct Case {
    const char* why;
    LoopbackServer::Reply reply;
  };
  const std::vector<Case> cases = {
      {"never answers", [](const std::string&) { return std::nullopt; }},
      {"too large, said up front",
       [](const std::string&) { return Http("200 OK", std::string(5000, 'x')); }},
      {"too large, found on the way",
       [](const std::string&) {
         // With no Content-Length the size shows only as the bytes arrive, so the limit has to be
         // applied during the transfer.
         return std::optional<std::string>("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                           std::string(5000, 'x'));
       }},
      {"refused by the service",
       [](const std::string&) { return Http("429 Too Many", "slow down"); }},
      {"bad request", [](const std::string&) { return Http("400 Bad Request", "bad score"); }},
      {"redirected off the web",
       [](const std::string&) {
         return Http("302 Found", "", "Location: file:///etc/hostname\r\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    LoopbackServer server(c.reply);
    platform::CurlHttpClient client(limits);
    const auto request = client.PostForm(server.base() + "GetScoreQZ.php", {{"table", "t"}});
    Finish(client, *request);
    EXPECT_NE(request->error(), "");
    EXPECT_EQ(request->text(), "");
  }
  // These are not polled at all: the error must already be there when Get returns, without any
  // server involved.
  platform::CurlHttpClient client(limits);
  EXPECT_NE(client.Get("file:///etc/hostname")->error(), "");
  EXPECT_NE(client.Get("ftp://127.0.0.1/a.png")->error(), "");
}

TEST(CurlHttpClient, PicturesAreDecodedBottomRowFirstWithinTheSizeLimit) {
  // 200 by 100 lies within the first limit of 256, while its width alone exceeds the second limit
  // of 150.
  const std::string png = Png(200, 100);
  LoopbackServer server([&png](const std::string& request) {
    if (request.rfind("GET /a.png", 0) == 0) return Http("200 OK", png);
    return Http("200 OK", "not a picture");
  });
  platform::HttpLimits limits;
  limits.maxPictureSide = 256;
  platform::CurlHttpClient client(limits);
  const auto picture = client.Get(server.base() + "a.png");
  const auto text = client.Get(server.base() + "b.txt");
  // Both requests are already under way on one client, so polling for the first can also advance
  // the second.
  Finish(client, *picture);
  Finish(client, *text);
  ASSERT_EQ(picture->error(), "");
  const auto texture = picture->texture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 200);
  EXPECT_EQ(texture->height, 100);
  ASSERT_EQ(texture->pixels.size(), 200u * 100u * 4u);
  EXPECT_EQ(texture->pixels[0 + 2], 255);  // the bottom row is blue
  // Rows are stored bottom up, so the top one is row 99, starting at byte 99 * 200 * 4 = 79200 of
  // 80000.
  const size_t topRow = 99u * 200u * 4u;
  EXPECT_EQ(texture->pixels[topRow], 255);  // the file's first row is red, on top
  // A body that is no picture is not a failed request: it reads as text and only the texture is
  // null.
  EXPECT_EQ(text->error(), "");
  EXPECT_EQ(text->text(), "not a picture");
  EXPECT_FALSE(text->texture());

  limits.maxPictureSide = 150;
  platform::CurlHttpClient strict(limits);
  const auto wide = strict.Get(server.base() + "a.png");
  Finish(strict, *wide);
  EXPECT_FALSE(wide->texture());  // 200 wide is over the limit: not decoded
}

}  // namespace

namespace {

TEST(CurlHttpClient, ExtraHeadersTravelOnGetAndPostAndALineBreakInOneIsRefused) {
  LoopbackServer server([](const std::string&) { return Http("200 OK", "{}"); });
  platform::CurlHttpClient client;
  engine::HttpCallOptions bearer;
  bearer.headers = {{"Authorization", "Bearer tok-123"}};
  const auto get = client.GetWith(server.base() + "me", bearer);
  const auto post = client.PostFormWith(server.base() + "me/scores", {{"score", "5"}}, bearer);
  Finish(client, *get);
  Finish(client, *post);
  EXPECT_EQ(get->error(), "");
  EXPECT_EQ(post->error(), "");
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  // The line breaks on both sides of the searched text make it match a whole header line, not part
  // of another.
  for (const std::string& request : seen)
    EXPECT_NE(request.find("\r\nAuthorization: Bearer tok-123\r\n"), std::string::npos) << request;

  engine::HttpCallOptions split;
  // Sent as it stands, the line break would end the Authorization header and start a second one,
  // X-Evil.
  split.headers = {{"Authorization", "Bearer a\r\nX-Evil: 1"}};
  const auto refused = client.GetWith(server.base() + "me", split);
  // Done without a single poll, and the count below stays at 2, so nothing reached the server.
  ASSERT_TRUE(refused->isDone());
  EXPECT_NE(refused->error(), "");
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(CurlHttpClient, ARedirectNotFollowedGivesItsStatusAndLocationAndAFailedStatusKeepsItsBody) {
  LoopbackServer server([](const std::string& request) {
    // The space after the path makes this match /go exactly, not a longer path that begins with
    // it.
    if (request.starts_with("GET /go "))
      return Http("302 Found", "", "Location: http://127.0.0.1:9/back?code=abc&state=s\r\n");
    return Http("403 Forbidden", R"({"error":{"message":"no","code":200}})");
  });
  platform::CurlHttpClient client;
  engine::HttpCallOptions noFollow;
  noFollow.followRedirects = false;
  const auto redirect = client.GetWith(server.base() + "go", noFollow);
  const auto refused = client.GetWith(server.base() + "other", {});
  Finish(client, *redirect);
  Finish(client, *refused);
  // When redirects are not followed, a 302 is an answer and not a failure, so the error stays
  // empty.
  EXPECT_EQ(redirect->error(), "");
  EXPECT_EQ(redirect->status(), 302);
  EXPECT_EQ(redirect->location(), "http://127.0.0.1:9/back?code=abc&state=s");
  EXPECT_EQ(refused->error(), "HTTP 403");
  EXPECT_EQ(refused->status(), 403);
  // The body of a failed status is kept apart in failedAnswer, so code that reads only text()
  // never takes an error page for a result.
  EXPECT_EQ(refused->text(), "");
  EXPECT_EQ(refused->failedAnswer(), R"({"error":{"message":"no","code":200}})");
}

}  // namespace
