// The game's web client against a real HTTP server on a loopback port of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "platform/CurlHttpClient.h"

namespace {

// Answers each request with what `reply` makes of it; no answer at all when it gives nothing
// (the connection then stays open until the server stops).
class LoopbackServer {
 public:
  using Reply = std::function<std::optional<std::string>(const std::string& request)>;

  explicit LoopbackServer(Reply reply) : reply_(std::move(reply)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    for (int client : held_) close(client);
    close(listener_);
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      const std::string request = ReadRequest(client);
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      if (const auto answer = reply_(request)) {
        for (size_t sent = 0; sent < answer->size();) {
          const ssize_t n = send(client, answer->data() + sent, answer->size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
        close(client);
      } else {
        held_.push_back(client);
      }
    }
  }

  // The head and, when it names a length, the body; bounded like any test input.
  static std::string ReadRequest(int client) {
    std::string data;
    char buffer[4096];
    for (int reads = 0; reads < 256; ++reads) {
      const size_t head = data.find("\r\n\r\n");
      if (head != std::string::npos) {
        const size_t at = data.find("Content-Length: ");
        const size_t length = at == std::string::npos ? 0 : std::stoul(data.substr(at + 16));
        if (data.size() >= head + 4 + length) break;
      }
      pollfd readable{client, POLLIN, 0};
      if (poll(&readable, 1, 2000) <= 0) break;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      data.append(buffer, static_cast<size_t>(n));
    }
    return data;
  }

  Reply reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> held_;
};

std::string Http(const std::string& status, const std::string& body,
                 const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

std::string Body(const std::string& request) {
  const size_t head = request.find("\r\n\r\n");
  return head == std::string::npos ? "" : request.substr(head + 4);
}

// Polls as the game's frames do, until the request is done; bounded.
void Finish(platform::CurlHttpClient& client, const engine::HttpRequest& request) {
  for (int frame = 0; frame < 2000 && !request.isDone(); ++frame) {
    client.WaitForAnswers(10);
    client.Poll();
  }
  ASSERT_TRUE(request.isDone());
}

std::string Png(int width, int height) {
  std::vector<unsigned char> pixels;
  // Top row first, as files keep it: red on the top row, blue on the others.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.insert(pixels.end(), {static_cast<unsigned char>(y == 0 ? 255 : 0), 0,
                                   static_cast<unsigned char>(y == 0 ? 0 : 255), 255});
  std::string file;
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
  const auto request = client.PostForm(server.base() + "PostScoreQZ.php",
                                       {{"table", "useTrambolt"},
                                        {"name", "Zoë & co=1;2"},
                                        {"avatar", "http://p.test/a b.png?x=1"},
                                        {"score", "42"},
                                        {"empty", ""}});
  Finish(client, *request);
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "Done");
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind("POST /PostScoreQZ.php HTTP/1.1\r\n", 0), 0u) << seen[0];
  EXPECT_NE(seen[0].find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  EXPECT_EQ(Body(seen[0]),
            "table=useTrambolt&name=Zo%C3%AB%20%26%20co%3D1%3B2&avatar=http%3A%2F%2Fp.test%2Fa%"
            "20b.png%3Fx%3D1&score=42&empty=");
}

TEST(CurlHttpClient, AFailedRequestHasAnErrorAndReadsAsEmpty) {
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
         return std::optional<std::string>("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                           std::string(5000, 'x'));
       }},
      {"refused by the service", [](const std::string&) { return Http("429 Too Many", "slow down"); }},
      {"bad request", [](const std::string&) { return Http("400 Bad Request", "bad score"); }},
      {"redirected off the web",
       [](const std::string&) { return Http("302 Found", "", "Location: file:///etc/hostname\r\n"); }},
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
  platform::CurlHttpClient client(limits);
  EXPECT_NE(client.Get("file:///etc/hostname")->error(), "");
  EXPECT_NE(client.Get("ftp://127.0.0.1/a.png")->error(), "");
}

TEST(CurlHttpClient, PicturesAreDecodedBottomRowFirstWithinTheSizeLimit) {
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
  Finish(client, *picture);
  Finish(client, *text);
  ASSERT_EQ(picture->error(), "");
  const auto texture = picture->texture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 200);
  EXPECT_EQ(texture->height, 100);
  ASSERT_EQ(texture->pixels.size(), 200u * 100u * 4u);
  EXPECT_EQ(texture->pixels[0 + 2], 255);  // the bottom row is blue
  const size_t topRow = 99u * 200u * 4u;
  EXPECT_EQ(texture->pixels[topRow], 255);  // the file's first row is red, on top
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
