// The back end's logins, dialogs and graph calls over real loopback HTTP, against a small
// stand-in of the network that checks what a real one would (the PKCE proof, the bearer token).
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "LoopbackServer.h"
#include "engine/Log.h"
#include "platform/CurlHttpClient.h"
#include "platform/GraphSocial.h"
#include "platform/GraphSocialPkce.h"
#include "platform/GraphSocialRequest.h"
#include "platform/TokenKeyring.h"
#include "support/TempDir.h"

namespace {

// The one token the fake network issues and accepts. It is distinctive enough to search for in
// request lines and in the log.
constexpr const char* kToken = "tok-Secret-42";
constexpr const char* kCode = "code-1";

// A missing field and a query that does not parse both give "", so callers cannot tell them from
// an empty value.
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
  // Takes the lock because the test reads the verifier while the server may be inside Reply.
  std::string verifier() {
    std::lock_guard lock(mutex_);
    return verifier_;
  }

 private:
  // Works on the raw request text and picks an answer by request line, from the most specific
  // check to the 404 at the end. The order matters for the token check, which has to come before
  // the /me answers it guards.
  std::optional<std::string> Reply(const std::string& request) {
    const std::string line = request.substr(0, request.find("\r\n"));
    // The target is what lies between the first and the last space: "GET /me?fields=id HTTP/1.1"
    // gives "/me?fields=id".
    const std::string target =
        line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
    const std::string query =
        target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);
    // The line ends on both sides make this a match of the whole header line, so a longer token
    // that merely begins with kToken does not pass.
    const bool bearer = request.find(std::string("\r\nAuthorization: Bearer ") + kToken + "\r\n") !=
                        std::string::npos;
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    if (target.starts_with("/dialog/oauth?")) {
      // Remembers the challenge of the latest dialog request, and the code exchange is checked
      // against that one. A login whose dialog address is never fetched therefore cannot complete
      // its exchange.
      challenge_ = Field(query, "code_challenge");
      // Three outcomes: without a test user the page is shown and a browser has to bring the
      // answer, an unknown test user is refused, and "ann" is approved at once by a redirect
      // carrying the code and the caller's own state.
      if (Field(query, "test_user").empty()) return Http("200 OK", "the login page");
      if (Field(query, "test_user") != "ann") return Http("403 Forbidden", "no such test user");
      return Http("302 Found", "",
                  "Location: " + Field(query, "redirect_uri") + "?code=" + kCode +
                      "&state=" + Field(query, "state") + "\r\n");
    }
    if (line.starts_with("POST /oauth/access_token ")) {
      {
        std::lock_guard lock(mutex_);
        // Stored before the check below, so the test can see the verifier even when the exchange
        // is refused.
        verifier_ = Field(body, "code_verifier");
      }
      // The PKCE proof: the challenge computed from the verifier sent now must equal the one sent
      // earlier with the dialog. Knowing the code alone is not enough.
      if (Field(body, "code") != kCode ||
          platform::PkceChallenge(Field(body, "code_verifier")) != challenge_)
        return Http("400 Bad Request", R"({"error":{"message":"bad code","code":100}})");
      return Http("200 OK", std::string(R"({"access_token":")") + kToken + R"(","expires_in":60})");
    }
    // Targets that begin with "/me" need the token; the broken answers below are given without
    // one.
    if (!bearer && target.starts_with("/me"))
      return Http("401 Unauthorized", R"({"error":{"message":"no token","code":190}})");
    if (target == "/me?fields=id") return Http("200 OK", R"({"id":"1001"})");
    if (target == "/me?fields=first_name")
      return Http("200 OK", R"({"first_name":"Ann","id":"1001"})");
    // Cut off in the middle of an object, under a 200 status, so the body alone gives the error
    // away.
    if (target == "/malformed") return Http("200 OK", R"({"data":[{"score":)");
    // Well-formed JSON of just 10,000 bytes, but nested 5000 arrays deep: it tests depth rather
    // than size or syntax.
    if (target == "/deep") return Http("200 OK", std::string(5000, '[') + std::string(5000, ']'));
    // Well-formed and flat, but its one string is 3 * 1024 * 1024 = 3,145,728 characters long: it
    // tests size alone.
    if (target == "/huge") return Http("200 OK", "[\"" + std::string(3 * 1024 * 1024, 'x') + "\"]");
    return Http("404 Not Found", R"({"error":{"message":"unknown","code":803}})");
  }

  // Used only inside Reply, unlike verifier_, which the test also reads and which therefore sits
  // behind mutex_.
  std::string challenge_;
  std::mutex mutex_;
  std::string verifier_;
  // Declared last so that it is built after the members Reply uses and destroyed before them.
  LoopbackServer server_;
};

// The desktop's keyring for the back end's tests: what it keeps, and how often it was asked.
struct KeyringShelf {
  // Keyed by app id and graph address, then holding the user id and token, so a login kept for one
  // address is not found under another.
  std::map<std::pair<std::string, std::string>, platform::KeptLogin> kept;
  // Store, Lookup and Clear each add one, so a count of 0 proves the keyring was left alone.
  int calls = 0;
};

// The network takes ownership of its keyring, so the contents live in a shelf outside it. The test
// can then inspect them after the network is gone and give the same shelf to the next run's
// keyring. The shelf must outlive the keyring.
class ShelfKeyring : public platform::TokenKeyring {
 public:
  explicit ShelfKeyring(KeyringShelf& shelf) : shelf_(shelf) {}
  bool Store(const std::string& appId, const std::string& graphAddress, const std::string& userId,
             const std::string& token) override {
    ++shelf_.calls;
    shelf_.kept[{appId, graphAddress}] = {userId, token};
    return true;
  }
  std::optional<platform::KeptLogin> Lookup(const std::string& appId,
                                            const std::string& graphAddress) override {
    ++shelf_.calls;
    const auto found = shelf_.kept.find({appId, graphAddress});
    if (found == shelf_.kept.end()) return std::nullopt;
    return found->second;
  }
  void Clear(const std::string& appId, const std::string& graphAddress) override {
    ++shelf_.calls;
    shelf_.kept.erase({appId, graphAddress});
  }

 private:
  KeyringShelf& shelf_;
};

// A loopback address where nothing listens: the network cannot be reached.
std::string NobodyListening() {
  // The zeroed port has the kernel pick a free one at bind, and getsockname reads which. The
  // socket never listens and is closed again, so a connection to that port is refused as long as
  // nobody else takes it.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

struct Visit {
  long status = 0;
  std::string page;
};

// The write callback for curl, with the page's string as `out`. It may be called several times for
// one page, so it appends, and it must return the full byte count: any other value makes curl
// abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Runs `visit` on a thread of its own, as a browser or a raw client would, while the game runs
// its frames; returns once it is done.
void WhileTheGameRuns(platform::GraphSocial& network, const std::function<void()>& visit) {
  // The visit blocks until it is answered, so it cannot share the thread that runs the frames. The
  // flag is atomic because one thread sets it while the other reads it.
  std::atomic<bool> finished{false};
  std::thread other([&] {
    visit();
    finished = true;
  });
  for (int frame = 0; frame < 1000; ++frame) {
    network.WaitForAnswers(10);
    network.Poll();
    // Frame 6 is the first that may end the loop, so at least seven frames run even when the visit
    // is over at once, and what it brought gets polled.
    if (frame > 5 && finished) break;
  }
  // Needed even after 1000 frames have run out: the visit writes to its caller's locals, and
  // destroying a thread that is still joinable would end the program.
  other.join();
}

class GraphSocialFlows : public ::testing::Test {
 protected:
  // Sends the log to a file of this test's own, which LogText reads back to check what was and was
  // not written.
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::OpenFile(logDir_.path() / "log.txt");
  }
  // The log is shared by the whole program, so both settings are put back for the tests that
  // follow.
  void TearDown() override {
    engine::Log::CloseFile();
    engine::Log::SetEcho(true);
  }
  std::string LogText() {
    std::ifstream file(logDir_.path() / "log.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Builds a network with its own state on top of the fixture's fake server, browser record and
  // clock. Calling it twice gives two runs of the game with the same app id and addresses. An
  // empty graphAddress means the fake network serves both graph calls and dialogs; a test passes
  // another one to cut off the graph calls alone.
  std::unique_ptr<platform::GraphSocial> Network(const std::string& testUser = "",
                                                 const std::string& graphAddress = "") {
    platform::GraphSocialSettings settings;
    settings.graphAddress = settings.dialogAddress = fake_.base();
    if (!graphAddress.empty()) settings.graphAddress = graphAddress;
    settings.appId = "1000000000001";
    settings.testUser = testUser;
    return std::make_unique<platform::GraphSocial>(
        settings, std::make_unique<platform::CurlHttpClient>(),
        [this](const std::string& address) {
          // Stands in for the browser: the address is recorded, not visited. A test that wants the
          // page fetched calls Browse itself.
          opened_.push_back(address);
          return browserOpens_;
        },
        [this] { return now_; });
  }

  // Frames of the game until `done`; bounded.
  static void Pump(platform::GraphSocial& network, const std::function<bool()>& done) {
    // Tests `done` before each frame, so a condition that already holds costs no frame. It is
    // asked once more at the end and must give the same answer when repeated. The assertion there
    // ends Pump alone, not the test that called it.
    for (int frame = 0; frame < 1000 && !done(); ++frame) {
      network.WaitForAnswers(10);
      network.Poll();
    }
    ASSERT_TRUE(done());
  }

  // Init, and the frames until it reports done.
  static void Initialize(platform::GraphSocial& network) {
    bool ready = false;
    network.Init([&] { ready = true; });
    Pump(network, [&] { return ready; });
  }

  // A browser arriving at the game's loopback address while the game runs its frames.
  static Visit Browse(platform::GraphSocial& network, const std::string& address) {
    // The other thread fills this in, and it is read after the join in WhileTheGameRuns, so it
    // needs no lock. The status stays 0 when no HTTP answer came. Redirects are not followed,
    // which is curl's default.
    Visit visit;
    WhileTheGameRuns(network, [&] {
      CURL* easy = curl_easy_init();
      curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &visit.page);
      // Bounds the visit itself, since the join waits for it however long it takes.
      curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
      curl_easy_perform(easy);
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &visit.status);
      curl_easy_cleanup(easy);
    });
    return visit;
  }

  // The redirect address and state a login page was opened with.
  std::pair<std::string, std::string> Opened() const {
    // Takes the address opened last, so at least one page must have been opened. Both values come
    // back decoded, ready to be visited.
    const std::string& address = opened_.back();
    const std::string query = address.substr(address.find('?') + 1);
    return {Field(query, "redirect_uri"), Field(query, "state")};
  }

  TempDir logDir_;
  bool browserOpens_ = true;
  FakeNetwork fake_;
  std::vector<std::string> opened_;
  // The clock handed to each network. It moves when a test moves it, so a ten-minute limit can be
  // reached without waiting.
  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();
};

TEST_F(GraphSocialFlows, ATestUsersLoginProvesTheVerifierAndReadsTheIdBeforeItIsReported) {
  auto network = Network("ann");
  EXPECT_TRUE(network->approvesLoginsItself());
  std::optional<engine::SocialResult> login;
  network->LogInWithReadPermissions({"public_profile", "user_friends"},
                                    [&](const engine::SocialResult& r) {
                                      // Checked inside the callback, because the game may use the
                                      // login as soon as it is told: the id has to be known by
                                      // then, not some frames later.
                                      login = r;
                                      EXPECT_TRUE(network->isLoggedIn());
                                      EXPECT_EQ(network->userId(), "1001");
                                    });
  EXPECT_FALSE(login);  // never from inside the call
  Pump(*network, [&] { return login.has_value(); });
  EXPECT_EQ(login->error, "");
  EXPECT_EQ(login->rawText, R"({"granted":["public_profile","user_friends"]})");
  // The approval went through the HTTP client, so neither a page nor a listening port was needed.
  EXPECT_TRUE(opened_.empty());  // no browser
  EXPECT_EQ(network->listenerPort(), 0);

  std::optional<engine::SocialResult> name;
  network->GraphGet("/me?fields=first_name", [&](const engine::SocialResult& r) { name = r; });
  Pump(*network, [&] { return name.has_value(); });
  EXPECT_EQ(name->error, "");
  EXPECT_EQ(nlohmann::json::parse(name->rawText)["first_name"], "Ann");

  const auto seen = fake_.requests();
  // The four are the dialog, the code exchange, the id lookup and the first name asked for above.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_NE(seen[0].find("code_challenge_method=S256"), std::string::npos);
  // The space after "ann" is the one before "HTTP/1.1", so the test user is the last field and has
  // exactly this value.
  EXPECT_NE(seen[0].find("&test_user=ann "), std::string::npos);
  EXPECT_EQ(seen[0].find("Authorization"), std::string::npos);
  // A request line is what servers and proxies commonly log, so the token must travel in the
  // header and not in the address.
  for (const std::string& request : seen) {
    const std::string line = request.substr(0, request.find("\r\n"));
    EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  }
  // The secrets stay out of the log.
  const std::string log = LogText();
  EXPECT_NE(log.find("logged in as user 1001"), std::string::npos) << log;
  // 43 characters is the shortest verifier PKCE allows. The check also guards the search below: an
  // empty verifier would be found in whatever log there is.
  ASSERT_EQ(fake_.verifier().size(), 43u);
  for (const std::string& secret : {std::string(kToken), std::string(kCode), fake_.verifier()})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(GraphSocialFlows, TheBrowsersLoginAnswerCountsOnlyWithItsOwnState) {
  auto network = Network();
  std::optional<engine::SocialResult> login;
  network->LogInWithReadPermissions({"public_profile"},
                                    [&](const engine::SocialResult& r) { login = r; });
  // The page is opened by a frame, so opened_ is read after a Poll.
  network->Poll();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0].starts_with(fake_.base() + "dialog/oauth?client_id=1000000000001&"));
  const auto [redirect, state] = Opened();
  EXPECT_TRUE(redirect.starts_with("http://127.0.0.1:")) << redirect;
  EXPECT_EQ(state.size(), 22u);
  // This visit also gives the fake network the challenge. Without it the exchange at the end would
  // be refused even with the right code.
  EXPECT_EQ(Browse(*network, opened_[0]).status, 200);  // the person sees the login page

  // The right address with a wrong state is refused with 400. The next two use a wrong path and
  // get 404, one of them although its code and state are right.
  const Visit forged = Browse(*network, redirect + "?code=" + kCode + "&state=forged");
  EXPECT_EQ(forged.status, 400);
  const Visit stray = Browse(*network, redirect + "x?code=" + kCode + "&state=" + state);
  EXPECT_EQ(stray.status, 404);
  // Browsers ask for this icon by themselves, so such a request must not end the login.
  const Visit posted = Browse(*network, redirect.substr(0, redirect.rfind('/')) + "/favicon.ico");
  EXPECT_EQ(posted.status, 404);
  // None of the three requests reported a result or ended the flow, so the real answer can still
  // arrive.
  EXPECT_FALSE(login);
  EXPECT_EQ(network->Describe()["flowsWaiting"], nlohmann::json::array({"login"}));

  // Same address and code as the forged visit; the state alone makes the difference.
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
  // A refusal has to carry the flow's state too, just as a code does.
  Browse(*network, redirect + "?error=access_denied&error_reason=user_denied&state=" + state);
  Pump(*network, [&] { return cancelled.has_value(); });
  EXPECT_TRUE(cancelled->cancelled);
  EXPECT_EQ(cancelled->rawText, R"({"cancelled":true})");

  // A code the network does not take: the exchange fails and nothing is stored.
  network->LogInWithPublishPermissions({"publish_actions"},
                                       [&](const engine::SocialResult& r) { refused = r; });
  network->Poll();
  // The second login has its own address and state, so both are read again from the page opened
  // last.
  std::tie(redirect, state) = Opened();
  // "stale" is not the code the fake network issued, so the listener takes the answer but the
  // exchange gets a 400.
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
  // The dialog request itself is refused here, before there is a code to exchange, and the status
  // reaches the caller in the error text.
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
  // Both dialogs may wait at once because they are of different kinds; opened_ lists them in the
  // order of the calls.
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
  // The invite is answered first although it was opened second, so the two results show that the
  // address, not the order of arrival, decides which flow gets an answer. %5B0%5D is "[0]": the
  // entries to[0], to[1] and to[2] come back joined as "1002,1003,1004".
  EXPECT_EQ(Browse(*network, redirectOf(opened_[1]) +
                                 "?request=77&to%5B0%5D=1002&to%5B1%5D=1003&to%5B2%5D=1004")
                .status,
            200);
  EXPECT_EQ(Browse(*network, redirectOf(opened_[0]) + "?post_id=1001_7").status, 200);
  // shared and invited are separate optionals, so this waits until both callbacks have run.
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
  // At nine minutes the first share is still within its time, so the cancellation seen below comes
  // from the second share replacing it.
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
  // The port is still open for the second share, so the old address gets a 404 rather than a
  // refused connection.
  EXPECT_EQ(Browse(*network, redirectOf(opened_[0]) + "?post_id=1_1").status, 404);

  // Eighteen minutes since the start but nine since the second share, so its time is counted from
  // its own beginning and it still waits.
  now_ += std::chrono::minutes(9);
  network->Poll();
  EXPECT_FALSE(second);
  // Now exactly ten minutes old, and it ends: the limit itself already counts as too late.
  now_ += std::chrono::minutes(1);
  network->Poll();
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->cancelled);
  EXPECT_EQ(network->listenerPort(), 0);
  EXPECT_EQ(network->Describe()["flowsWaiting"], nlohmann::json::array());
}

// What a raw connection gets back from the listener while the game runs its frames.
std::string RawExchange(platform::GraphSocial& network, const std::string& bytes) {
  // Sends bytes as given, which lets a test send requests an HTTP library would not form, and
  // returns the status line without its line end. An empty result means there was no answer.
  std::string answer;
  // Read before the other thread starts, so the network is touched from the game's thread alone.
  const int port = network.listenerPort();
  WhileTheGameRuns(network, [&] {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      // The listener may refuse a long request and close before it has read everything. Without
      // MSG_NOSIGNAL, writing to that closed connection could raise SIGPIPE and end the whole test
      // program.
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      char buffer[4096];
      // An answer may come in pieces. Reading ends when the listener closes, after three seconds
      // of silence, or after 64 reads, at most 64 * 4096 = 262,144 bytes.
      for (int reads = 0; reads < 64; ++reads) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 3000) <= 0) break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answer.append(buffer, static_cast<size_t>(n));
      }
    }
    close(fd);
  });
  return answer.substr(0, answer.find("\r\n"));
}

TEST_F(GraphSocialFlows, TheListenerAnswersOnlyAShortGetAndKeepsWaiting) {
  auto network = Network();
  std::optional<engine::SocialResult> shared;
  network->ShareLink({}, [&](const engine::SocialResult& r) { shared = r; });
  network->Poll();
  ASSERT_NE(network->listenerPort(), 0);
  const std::string path = Field(opened_[0].substr(opened_[0].find('?') + 1), "redirect_uri")
                               .substr(std::string("http://127.0.0.1:").size());
  const std::string route = path.substr(path.find('/'));
  // Each request breaks one rule. The POST has the right path and a valid post_id, so its method
  // is what is refused. The long header and the long target are separate cases because they draw
  // different statuses, 431 and 414. The last has no target or version at all.
  struct Case {
    std::string bytes, statusLine;
  } cases[] = {
      {"POST " + route + "?post_id=1_1 HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"GET " + route + "?post_id=1_1 HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414 URI Too Long"},
      {"HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const Case& c : cases) EXPECT_EQ(RawExchange(*network, c.bytes), c.statusLine);
  // Four refusals have not used up the flow, and the well-formed GET below still completes it.
  EXPECT_FALSE(shared);
  EXPECT_EQ(RawExchange(*network, "GET " + route + "?post_id=1001_8 HTTP/1.1\r\n\r\n"),
            "HTTP/1.1 200 OK");
  Pump(*network, [&] { return shared.has_value(); });
  EXPECT_EQ(shared->rawText, R"({"postId":"1001_8"})");
}

TEST_F(GraphSocialFlows, APageNoBrowserCanShowEndsItsFlowAtOnce) {
  browserOpens_ = false;
  auto network = Network();
  std::optional<engine::SocialResult> login, shared;
  network->LogInWithReadPermissions({"public_profile"},
                                    [&](const engine::SocialResult& r) { login = r; });
  network->ShareLink({}, [&](const engine::SocialResult& r) { shared = r; });
  // The failure is held back until a frame runs, so a caller is not called back while it is still
  // making the request.
  EXPECT_FALSE(login || shared);
  // One frame reports both flows: with no page on screen there is nobody to wait for, and the
  // ten-minute limit plays no part.
  network->Poll();
  ASSERT_TRUE(login && shared);
  EXPECT_EQ(login->error, "no browser to open the page");
  EXPECT_EQ(shared->error, "no browser to open the page");
  EXPECT_EQ(network->listenerPort(), 0);
}

TEST_F(GraphSocialFlows, MalformedHugeOrDeepAnswersAreErrorsAndLeaveTheLoginAsItWas) {
  auto network = Network("ann");
  bool in = false;
  // A login comes first so that there is something to lose; the loop then checks after each bad
  // answer that it is still there.
  network->LogInWithReadPermissions({"public_profile"}, [&](const auto&) { in = true; });
  Pump(*network, [&] { return in; });
  ASSERT_TRUE(network->isLoggedIn());
  // The first three get status 200 with a bad body and "/unknown" gets a 404. The last two are bad
  // as paths: one lacks the leading slash and climbs with "..", the other contains a space.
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

TEST_F(GraphSocialFlows, ALoginIsKeptAndTheNextRunStartsLoggedInOnceTheNetworkTakesIt) {
  KeyringShelf shelf;
  {
    auto network = Network();
    network->KeepLoginsIn(std::make_unique<ShelfKeyring>(shelf));
    // The shelf is still empty, so Init finishes without a login.
    Initialize(*network);
    EXPECT_FALSE(network->isLoggedIn());
    std::optional<engine::SocialResult> login;
    network->LogInWithReadPermissions({"public_profile"},
                                      [&](const engine::SocialResult& r) { login = r; });
    network->Poll();
    const auto [redirect, state] = Opened();
    // Fetched so that the fake network learns the challenge, which the code exchange depends on.
    Browse(*network, opened_.back());  // the login page
    Browse(*network, redirect + "?code=" + kCode + "&state=" + state);
    Pump(*network, [&] { return login.has_value(); });
    ASSERT_EQ(login->error, "");
  }
  // The same app id and graph address Network() puts into its settings; the keyring is asked with
  // this pair.
  const auto key = std::make_pair(std::string("1000000000001"), fake_.base());
  // The first run's network is gone by now, so what is found here survived in the shelf and not in
  // the network.
  ASSERT_EQ(shelf.kept.count(key), 1u);
  EXPECT_EQ(shelf.kept[key].userId, "1001");
  EXPECT_EQ(shelf.kept[key].token, kToken);

  // The next run: Init reports only once the network has taken the token back, and a second
  // Init meanwhile is told with the first.
  auto network = Network();
  network->KeepLoginsIn(std::make_unique<ShelfKeyring>(shelf));
  int ready = 0;
  bool loggedInWhenReady = false;
  network->Init([&] {
    ++ready;
    // Recorded inside the callback: being logged in some frames later would not be enough for a
    // game that picks its first screen when Init reports.
    loggedInWhenReady = network->isLoggedIn();
  });
  network->Init([&] { ++ready; });
  // The kept token is still to be checked with the network, so neither call has finished Init yet.
  EXPECT_FALSE(network->isInitialized());
  Pump(*network, [&] { return ready == 2; });
  EXPECT_TRUE(loggedInWhenReady);
  EXPECT_EQ(network->userId(), "1001");
  std::optional<engine::SocialResult> name;
  // A graph call that needs the token shows that the restored login really works, not merely that
  // a user id was copied back.
  network->GraphGet("/me?fields=first_name", [&](const engine::SocialResult& r) { name = r; });
  Pump(*network, [&] { return name.has_value(); });
  EXPECT_EQ(name->error, "");
  // Taking the login back does not remove it, so a third run would find it too.
  EXPECT_EQ(shelf.kept.count(key), 1u);
  const std::string log = LogText();
  EXPECT_NE(log.find("the last run's login as user 1001 holds"), std::string::npos) << log;
  EXPECT_EQ(log.find(kToken), std::string::npos);
}

TEST_F(GraphSocialFlows, AKeptLoginTheNetworkRefusesIsForgottenAndOneItCannotCheckIsKept) {
  const struct {
    const char* name;
    platform::KeptLogin kept;
    bool reachable;
    bool forgotten;
  } cases[] = {
      {"an expired token", {"1001", "tok-expired"}, true, true},
      {"another person's token", {"1002", kToken}, true, true},
      {"no network", {"1001", kToken}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string graph = c.reachable ? fake_.base() : NobodyListening();
    KeyringShelf shelf;
    // Must use the address the network is built with; under another one the lookup would find
    // nothing and the case would prove nothing.
    shelf.kept[{"1000000000001", graph}] = c.kept;
    auto network = Network("", graph);
    network->KeepLoginsIn(std::make_unique<ShelfKeyring>(shelf));
    // Init has to finish in all three cases: a kept login that cannot be used must not keep the
    // game from starting.
    Initialize(*network);
    EXPECT_TRUE(network->isInitialized());
    EXPECT_FALSE(network->isLoggedIn());
    EXPECT_EQ(network->userId(), "");
    EXPECT_EQ(shelf.kept.empty(), c.forgotten);
    EXPECT_EQ(LogText().find(c.kept.token), std::string::npos);
  }
}

TEST_F(GraphSocialFlows, ATestUsersRunsNeverTouchTheKeyring) {
  KeyringShelf shelf;
  // Another person's login lies ready, so a run that looked in the keyring would find it and one
  // that stored its own would overwrite it.
  shelf.kept[{"1000000000001", fake_.base()}] = {"1002", "tok-someone-else"};
  auto network = Network("ann");
  network->KeepLoginsIn(std::make_unique<ShelfKeyring>(shelf));
  Initialize(*network);
  // The kept login was not picked up, although its app id and address match this network's.
  EXPECT_FALSE(network->isLoggedIn());
  std::optional<engine::SocialResult> login;
  network->LogInWithReadPermissions({"public_profile"},
                                    [&](const engine::SocialResult& r) { login = r; });
  Pump(*network, [&] { return login.has_value(); });
  EXPECT_EQ(login->error, "");
  EXPECT_EQ(network->userId(), "1001");
  // Covers both Init and the finished login: nothing was looked up, stored or cleared.
  EXPECT_EQ(shelf.calls, 0);
  EXPECT_EQ(shelf.kept.begin()->second.token, "tok-someone-else");
}

}  // namespace
