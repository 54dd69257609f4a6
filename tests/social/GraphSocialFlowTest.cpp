// The back end's logins, dialogs and graph calls over real loopback HTTP, against a small
// stand-in of the network that checks what a real one would (the PKCE proof, the bearer token).
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LoopbackServer.h"
#include "platform/CurlHttpClient.h"
#include "platform/GraphSocial.h"
#include "platform/GraphSocialPkce.h"
#include "platform/GraphSocialRequest.h"

namespace {

constexpr const char* kToken = "tok-Secret-42";
constexpr const char* kCode = "code-1";

std::string Field(const std::string& query, const char* name) {
  const auto fields = platform::ParseQuery(query);
  return fields ? platform::QueryValue(*fields, name).value_or("") : "";
}

// The network's part: the test-user approval, the code exchange checked against the challenge,
// and graph answers that need the token, plus a few broken ones.
class FakeNetwork {
 public:
  FakeNetwork() : server_([this](const std::string& request) { return Reply(request); }) {}
  std::string base() const { return server_.base(); }
  std::vector<std::string> requests() { return server_.requests(); }

 private:
  std::optional<std::string> Reply(const std::string& request) {
    const std::string line = request.substr(0, request.find("\r\n"));
    const std::string target =
        line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
    const std::string query =
        target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
    const bool bearer = request.find(std::string("\r\nAuthorization: Bearer ") + kToken + "\r\n") !=
                        std::string::npos;
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    if (target.starts_with("/dialog/oauth?")) {
      challenge_ = Field(query, "code_challenge");
      if (Field(query, "test_user").empty()) return Http("200 OK", "the login page");
      if (Field(query, "test_user") != "ann") return Http("403 Forbidden", "no such test user");
      return Http("302 Found", "",
                  "Location: " + Field(query, "redirect_uri") + "?code=" + kCode +
                      "&state=" + Field(query, "state") + "\r\n");
    }
    if (line.starts_with("POST /oauth/access_token ")) {
      if (Field(body, "code") != kCode ||
          platform::PkceChallenge(Field(body, "code_verifier")) != challenge_)
        return Http("400 Bad Request", R"({"error":{"message":"bad code","code":100}})");
      return Http("200 OK", std::string(R"({"access_token":")") + kToken + R"(","expires_in":60})");
    }
    if (!bearer && target.starts_with("/me"))
      return Http("401 Unauthorized", R"({"error":{"message":"no token","code":190}})");
    if (target == "/me?fields=id") return Http("200 OK", R"({"id":"1001"})");
    if (target == "/me?fields=first_name")
      return Http("200 OK", R"({"first_name":"Ann","id":"1001"})");
    if (target == "/malformed") return Http("200 OK", R"({"data":[{"score":)");
    if (target == "/deep") return Http("200 OK", std::string(5000, '[') + std::string(5000, ']'));
    if (target == "/huge") return Http("200 OK", "[\"" + std::string(3 * 1024 * 1024, 'x') + "\"]");
    return Http("404 Not Found", R"({"error":{"message":"unknown","code":803}})");
  }

  std::string challenge_;
  LoopbackServer server_;
};

struct Visit {
  long status = 0;
  std::string page;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

class GraphSocialFlows : public ::testing::Test {
 protected:
  std::unique_ptr<platform::GraphSocial> Network(const std::string& testUser = "") {
    platform::GraphSocialSettings settings;
    settings.graphAddress = settings.dialogAddress = fake_.base();
    settings.appId = "1000000000001";
    settings.testUser = testUser;
    return std::make_unique<platform::GraphSocial>(
        settings, std::make_unique<platform::CurlHttpClient>(),
        [this](const std::string& address) { opened_.push_back(address); },
        [this] { return now_; });
  }

  // Frames of the game until `done`; bounded.
  static void Pump(platform::GraphSocial& network, const std::function<bool()>& done) {
    for (int frame = 0; frame < 1000 && !done(); ++frame) {
      network.WaitForAnswers(10);
      network.Poll();
    }
    ASSERT_TRUE(done());
  }

  // A browser arriving at the game's loopback address while the game runs its frames.
  static Visit Browse(platform::GraphSocial& network, const std::string& address) {
    Visit visit;
    bool finished = false;
    std::thread browser([&] {
      CURL* easy = curl_easy_init();
      curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &visit.page);
      curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
      curl_easy_perform(easy);
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &visit.status);
      curl_easy_cleanup(easy);
      finished = true;
    });
    for (int frame = 0; frame < 1000; ++frame) {
      network.WaitForAnswers(10);
      network.Poll();
      if (frame > 5 && finished) break;
    }
    browser.join();
    return visit;
  }

  // The redirect address and state a login page was opened with.
  std::pair<std::string, std::string> Opened() const {
    const std::string& address = opened_.back();
    const std::string query = address.substr(address.find('?') + 1);
    return {Field(query, "redirect_uri"), Field(query, "state")};
  }

  FakeNetwork fake_;
  std::vector<std::string> opened_;
  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();
};

TEST_F(GraphSocialFlows, ATestUsersLoginProvesTheVerifierAndReadsTheIdBeforeItIsReported) {
  auto network = Network("ann");
  EXPECT_TRUE(network->approvesLoginsItself());
  std::optional<engine::SocialResult> login;
  network->LogInWithReadPermissions({"public_profile", "user_friends"},
                                    [&](const engine::SocialResult& r) {
                                      login = r;
                                      EXPECT_TRUE(network->isLoggedIn());
                                      EXPECT_EQ(network->userId(), "1001");
                                    });
  EXPECT_FALSE(login);  // never from inside the call
  Pump(*network, [&] { return login.has_value(); });
  EXPECT_EQ(login->error, "");
  EXPECT_EQ(login->rawText, R"({"granted":["public_profile","user_friends"]})");
  EXPECT_TRUE(opened_.empty());  // no browser
  EXPECT_EQ(network->listenerPort(), 0);

  std::optional<engine::SocialResult> name;
  network->GraphGet("/me?fields=first_name", [&](const engine::SocialResult& r) { name = r; });
  Pump(*network, [&] { return name.has_value(); });
  EXPECT_EQ(name->error, "");
  EXPECT_EQ(nlohmann::json::parse(name->rawText)["first_name"], "Ann");

  const auto seen = fake_.requests();
  ASSERT_GE(seen.size(), 4u);
  EXPECT_NE(seen[0].find("code_challenge_method=S256"), std::string::npos);
  EXPECT_NE(seen[0].find("&test_user=ann "), std::string::npos);
  EXPECT_EQ(seen[0].find("Authorization"), std::string::npos);
  for (const std::string& request : seen) {
    const std::string line = request.substr(0, request.find("\r\n"));
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  }
}

TEST_F(GraphSocialFlows, TheBrowsersLoginAnswerCountsOnlyWithItsOwnState) {
  auto network = Network();
  std::optional<engine::SocialResult> login;
  network->LogInWithReadPermissions({"public_profile"},
                                    [&](const engine::SocialResult& r) { login = r; });
  network->Poll();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0].starts_with(fake_.base() + "dialog/oauth?client_id=1000000000001&"));
  const auto [redirect, state] = Opened();
  EXPECT_TRUE(redirect.starts_with("http://127.0.0.1:")) << redirect;
  EXPECT_EQ(state.size(), 22u);
  EXPECT_EQ(Browse(*network, opened_[0]).status, 200);  // the person sees the login page

  const Visit forged = Browse(*network, redirect + "?code=" + kCode + "&state=forged");
  EXPECT_EQ(forged.status, 400);
  const Visit stray = Browse(*network, redirect + "x?code=" + kCode + "&state=" + state);
  EXPECT_EQ(stray.status, 404);
  const Visit posted = Browse(*network, redirect.substr(0, redirect.rfind('/')) + "/favicon.ico");
  EXPECT_EQ(posted.status, 404);
  EXPECT_FALSE(login);
  EXPECT_EQ(network->Describe()["flowsWaiting"], nlohmann::json::array({"login"}));

  const Visit own = Browse(*network, redirect + "?code=" + kCode + "&state=" + state);
  EXPECT_EQ(own.status, 200);
  EXPECT_NE(own.page.find("You can go back to the game now."), std::string::npos);
  Pump(*network, [&] { return login.has_value(); });
  EXPECT_EQ(login->error, "");
  EXPECT_EQ(network->userId(), "1001");
}

TEST_F(GraphSocialFlows, ACancelledOrRefusedLoginLeavesThePersonLoggedOut) {
  auto network = Network();
  std::optional<engine::SocialResult> cancelled, refused;
  network->LogInWithReadPermissions({"public_profile"},
                                    [&](const engine::SocialResult& r) { cancelled = r; });
  network->Poll();
  auto [redirect, state] = Opened();
  Browse(*network, redirect + "?error=access_denied&error_reason=user_denied&state=" + state);
  Pump(*network, [&] { return cancelled.has_value(); });
  EXPECT_TRUE(cancelled->cancelled);
  EXPECT_EQ(cancelled->rawText, R"({"cancelled":true})");

  // A code the network does not take: the exchange fails and nothing is stored.
  network->LogInWithPublishPermissions({"publish_actions"},
                                       [&](const engine::SocialResult& r) { refused = r; });
  network->Poll();
  std::tie(redirect, state) = Opened();
  Browse(*network, redirect + "?code=stale&state=" + state);
  Pump(*network, [&] { return refused.has_value(); });
  EXPECT_NE(refused->error, "");
  EXPECT_FALSE(network->isLoggedIn());
  EXPECT_EQ(network->userId(), "");

  // A test user the network does not know.
  auto stranger = Network("nobody");
  std::optional<engine::SocialResult> unknown;
  stranger->LogInWithReadPermissions({"public_profile"},
                                     [&](const engine::SocialResult& r) { unknown = r; });
  Pump(*stranger, [&] { return unknown.has_value(); });
  EXPECT_NE(unknown->error.find("HTTP 403"), std::string::npos) << unknown->error;
  EXPECT_FALSE(stranger->isLoggedIn());
}

TEST_F(GraphSocialFlows, TheShareAndInviteDialogsHandBackTheGamesForms) {
  auto network = Network();
  std::optional<engine::SocialResult> shared, invited;
  network->ShareLink({"https://trambolt.example/store", "My run", "I ran 5 km", ""},
                     [&](const engine::SocialResult& r) { shared = r; });
  network->AppRequest({"Come and run", "Trambolt", "invite", 100},
                      [&](const engine::SocialResult& r) { invited = r; });
  network->Poll();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_TRUE(opened_[0].starts_with(
      fake_.base() +
      "dialog/"
      "share?app_id=1000000000001&href=https%3A%2F%2Ftrambolt.example%2Fstore&title=My%20run&"));
  EXPECT_TRUE(opened_[1].starts_with(
      fake_.base() + "dialog/apprequests?app_id=1000000000001&message=Come%20and%20run&"));
  EXPECT_NE(opened_[1].find("&max_recipients=100&"), std::string::npos);
  const auto redirectOf = [](const std::string& address) {
    return Field(address.substr(address.find('?') + 1), "redirect_uri");
  };
  EXPECT_EQ(Browse(*network, redirectOf(opened_[1]) +
                                 "?request=77&to%5B0%5D=1002&to%5B1%5D=1003&to%5B2%5D=1004")
                .status,
            200);
  EXPECT_EQ(Browse(*network, redirectOf(opened_[0]) + "?post_id=1001_7").status, 200);
  Pump(*network, [&] { return shared && invited; });
  EXPECT_EQ(shared->rawText, R"({"postId":"1001_7"})");
  EXPECT_EQ(invited->rawText, R"({"request":"77","to":"1002,1003,1004"})");
  EXPECT_EQ(network->listenerPort(), 0);  // nothing waits: the port is closed
}

TEST_F(GraphSocialFlows, ANewFlowOfAKindCancelsTheOldAndAnUnansweredOneEndsAfterTenMinutes) {
  auto network = Network();
  std::optional<engine::SocialResult> first, second, share;
  network->ShareLink({}, [&](const engine::SocialResult& r) { first = r; });
  network->Poll();
  now_ += std::chrono::minutes(9);
  network->ShareLink({}, [&](const engine::SocialResult& r) { second = r; });
  network->Poll();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->cancelled);
  EXPECT_FALSE(second);
  // The old flow's address no longer answers.
  const auto redirectOf = [](const std::string& address) {
    return Field(address.substr(address.find('?') + 1), "redirect_uri");
  };
  EXPECT_EQ(Browse(*network, redirectOf(opened_[0]) + "?post_id=1_1").status, 404);

  now_ += std::chrono::minutes(9);
  network->Poll();
  EXPECT_FALSE(second);
  now_ += std::chrono::minutes(1);
  network->Poll();
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->cancelled);
  EXPECT_EQ(network->listenerPort(), 0);
  EXPECT_EQ(network->Describe()["flowsWaiting"], nlohmann::json::array());
}

TEST_F(GraphSocialFlows, MalformedHugeOrDeepAnswersAreErrorsAndLeaveTheLoginAsItWas) {
  auto network = Network("ann");
  bool in = false;
  network->LogInWithReadPermissions({"public_profile"}, [&](const auto&) { in = true; });
  Pump(*network, [&] { return in; });
  ASSERT_TRUE(network->isLoggedIn());
  for (const char* path : {"/malformed", "/deep", "/huge", "/unknown", "me/../../x", "/a b"}) {
    std::optional<engine::SocialResult> answer;
    network->GraphGet(path, [&](const engine::SocialResult& r) { answer = r; });
    Pump(*network, [&] { return answer.has_value(); });
    EXPECT_NE(answer->error, "") << path;
    EXPECT_FALSE(answer->texture) << path;
    EXPECT_TRUE(network->isLoggedIn()) << path;
    EXPECT_EQ(network->userId(), "1001") << path;
  }
}

}  // namespace
