// The social back end against the real sandbox of trambolt-server over loopback: logins by a
// test user and through a person at a browser (social_browser), the graph calls, and the share
// and invite dialogs.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/BrowserCommand.h"
#include "platform/CurlHttpClient.h"
#include "platform/GraphSocial.h"
#include "support/ServiceProcess.h"
#include "support/TempDir.h"

// Each Sandbox test starts a server process of its own, points a GraphSocial at it and turns the
// callback calls into blocking ones, so that a test reads as a sequence of calls and answers. Call
// is where the network is pumped; Get and LogIn go through it. The person at the browser is
// steered by two files named in environment variables: a plan, which must be written before the
// call that opens the browser, and a log of the addresses opened. The last test runs the browser
// program directly, without a server, with many runs sharing one plan.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::SocialResult;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// GoogleTest builds a new fixture for each test, so scores and logins do not carry over. Members
// are destroyed in reverse order: service_ must stay declared after dir_, because the server's
// databases and log lie in that directory.
class Sandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    service_ = std::make_unique<score_test::ServiceProcess>(
        std::vector<std::string>{
            "--db", "sqlite:" + (dir_.path() / "s.sqlite").string(), "--rate-limit", "off",
            "--social-users", std::string(TRAMBOLT_SOURCE_DIR) + "/server/data/social_users.json",
            "--social-db", (dir_.path() / "social.sqlite").string()},
        (dir_.path() / "server.log").string());
    // A fatal failure here skips the test body, but TearDown still runs; unsetting variables that
    // were not set yet does no harm.
    ASSERT_TRUE(service_->running()) << service_->why();
    // The opener is given only the program's path, so the two files are named through this
    // process's environment. The final 1 replaces a value inherited from the shell.
    setenv("SOCIAL_BROWSER_LOG", log().c_str(), 1);
    setenv("SOCIAL_BROWSER_PLAN", plan().c_str(), 1);
  }
  // The environment belongs to the whole test process, so paths into this test's directory must
  // not remain for the next one.
  void TearDown() override {
    unsetenv("SOCIAL_BROWSER_LOG");
    unsetenv("SOCIAL_BROWSER_PLAN");
  }

  fs::path log() const { return dir_.path() / "browser.log"; }
  fs::path plan() const { return dir_.path() / "plan.txt"; }
  // The slash at the end is needed because paths are appended directly, as in address() +
  // "dialog/oauth".
  std::string address() const { return service_->baseAddress() + "social/"; }

  // A back end on the sandbox: approved by a test user, or with social_browser as the browser.
  std::unique_ptr<platform::GraphSocial> Network(const std::string& testUser = "") {
    platform::GraphSocialSettings settings;
    settings.graphAddress = settings.dialogAddress = address();
    settings.appId = "1000000000001";
    settings.testUser = testUser;
    auto browser = platform::BrowserCommandOpener(TRAMBOLT_SOCIAL_BROWSER);
    // The lambda holds its own copy of the opener, since the network outlives this function.
    return std::make_unique<platform::GraphSocial>(
        settings, std::make_unique<platform::CurlHttpClient>(),
        [browser](const std::string& address) { browser(address); });
  }

  // Starts a call and runs the game's frames until its answer; bounded.
  static SocialResult Call(platform::GraphSocial& network,
                           const std::function<void(engine::SocialCallback)>& start) {
    // An empty optional means no answer yet. A callback that runs inside start already fills it,
    // and then the loop body is not entered.
    std::optional<SocialResult> answer;
    start([&](const SocialResult& result) { answer = result; });
    for (int frame = 0; frame < 2000 && !answer; ++frame) {
      network.WaitForAnswers(10);
      network.Poll();
    }
    // ASSERT_TRUE cannot be used in a function that returns a value. The fallback result carries
    // an error text, so a caller that expects an empty error fails too.
    EXPECT_TRUE(answer);
    return answer.value_or(SocialResult{"no answer", false, "", nullptr});
  }

  static SocialResult Get(platform::GraphSocial& network, const std::string& query) {
    return Call(network, [&](auto done) { network.GraphGet(query, std::move(done)); });
  }

  static SocialResult LogIn(platform::GraphSocial& network) {
    return Call(network, [&](auto done) {
      network.LogInWithReadPermissions({"public_profile", "user_friends", "email"},
                                       std::move(done));
    });
  }

  TempDir dir_;
  std::unique_ptr<score_test::ServiceProcess> service_;
};

// The steps build on each other: the login supplies the user for "/me", and the score posted after
// the second login is the one read back at the end.
TEST_F(Sandbox, ATestUserLogsInAndReadsTheProfileThePictureAndTheScores) {
  auto network = Network("ann");
  const SocialResult login = LogIn(*network);
  ASSERT_EQ(login.error, "");
  // Three grants, one for each permission that LogIn asks for.
  EXPECT_EQ(nlohmann::json::parse(login.rawText)["granted"].size(), 3u);
  EXPECT_EQ(network->userId(), "1001");

  const SocialResult profile = Get(*network, "/me?fields=first_name");
  ASSERT_EQ(profile.error, "");
  // Comparing parsed values makes key order and spacing irrelevant. The id comes back although
  // only first_name was asked for.
  EXPECT_EQ(nlohmann::json::parse(profile.rawText),
            nlohmann::json::parse(R"({"first_name":"Ann","id":"1001"})"));
  for (const char* picture :
       {"/me/picture?type=square&height=128&width=128", "/1002/picture?g&width=128&height=128"}) {
    const SocialResult answer = Get(*network, picture);
    ASSERT_EQ(answer.error, "") << picture;
    ASSERT_TRUE(answer.texture) << picture;
    EXPECT_EQ(answer.texture->width, 128) << picture;
    EXPECT_EQ(answer.texture->height, 128) << picture;
  }
  EXPECT_NE(Get(*network, "/9999/picture?g&width=128&height=128").error, "");

  // Posting a score needs the publish permission: refused, then granted by a second login.
  const auto post = [&](const char* score) {
    // Both posts send the same score, so the publish permission gained in between is what changes
    // the outcome.
    return Call(*network, [&](auto done) {
      network->GraphPost("/me/scores", {{"score", score}}, std::move(done));
    });
  };
  const SocialResult refused = post("123");
  EXPECT_NE(refused.error.find("HTTP 403"), std::string::npos) << refused.error;
  // This 200 is the graph's own error code inside the body, not the HTTP status, which is 403. The
  // body must therefore survive in rawText on a failure.
  EXPECT_EQ(nlohmann::json::parse(refused.rawText)["error"]["code"], 200);
  const SocialResult publish = Call(*network, [&](auto done) {
    network->LogInWithPublishPermissions({"publish_actions"}, std::move(done));
  });
  ASSERT_EQ(publish.error, "");
  const SocialResult posted = post("123");
  ASSERT_EQ(posted.error, "");
  EXPECT_EQ(nlohmann::json::parse(posted.rawText)["success"], true);

  const auto mine = nlohmann::json::parse(Get(*network, "/me/scores").rawText);
  ASSERT_EQ(mine["data"].size(), 1u);
  EXPECT_EQ(mine["data"][0]["score"], 123);
  const auto board =
      nlohmann::json::parse(Get(*network, "/app/scores?fields=score,user.limit(30)").rawText);
  // The size is asserted because the next line indexes the first entry.
  ASSERT_GE(board["data"].size(), 2u);
  EXPECT_EQ(board["data"][0]["user"]["id"], "1002");  // Bo's 5200 leads
}

TEST_F(Sandbox, APersonAtTheBrowserLogsInOrCancels) {
  // The temporary stream closes at the end of the statement, so the plan is on disk before the
  // browser program reads it. The first login takes "login ann", the second "cancel ann".
  std::ofstream(plan()) << "login ann\ncancel ann\n";
  auto network = Network();
  EXPECT_FALSE(network->approvesLoginsItself());
  const SocialResult login = LogIn(*network);
  ASSERT_EQ(login.error, "");
  EXPECT_FALSE(login.cancelled);
  EXPECT_EQ(network->userId(), "1001");

  // A second back end starts without the first one's login, so isLoggedIn below tells only of the
  // cancelled attempt.
  auto other = Network();
  const SocialResult cancelled = LogIn(*other);
  // Cancelling is an outcome of its own: the flag is set and the error stays empty.
  EXPECT_EQ(cancelled.error, "");
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_FALSE(other->isLoggedIn());

  const std::string opened = ReadText(log());
  // One log line for each address opened, and two logins were made.
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 2);
  EXPECT_TRUE(opened.starts_with(address() + "dialog/oauth?client_id=1000000000001&")) << opened;
  EXPECT_EQ(ReadText(plan()), "");
}

// No login call comes first: the plan lines name the person who answers each dialog, and the post
// id starts with Ann's 1001. The calls must keep the order of the plan lines.
TEST_F(Sandbox, AShareIsPostedOrCancelledAndAnInviteNamesTheFriendsTicked) {
  std::ofstream(plan()) << "share ann\ncancel ann\ninvite ann 3\n";
  auto network = Network();
  const engine::ShareContent link{"https://trambolt.example/store", "Trambolt", "I ran 5200 m", ""};
  const SocialResult shared =
      Call(*network, [&](auto done) { network->ShareLink(link, std::move(done)); });
  ASSERT_EQ(shared.error, "");
  EXPECT_TRUE(
      nlohmann::json::parse(shared.rawText)["postId"].get<std::string>().starts_with("1001_"))
      << shared.rawText;

  const SocialResult cancelled =
      Call(*network, [&](auto done) { network->ShareLink(link, std::move(done)); });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.rawText, R"({"cancelled":true})");

  const SocialResult invited = Call(*network, [&](auto done) {
    network->AppRequest({"Come and run with me", "Trambolt", "invite", 100}, std::move(done));
  });
  ASSERT_EQ(invited.error, "");
  const auto answer = nlohmann::json::parse(invited.rawText);
  EXPECT_FALSE(answer["request"].get<std::string>().empty());
  // The 3 in "invite ann 3" becomes three ids, joined by commas without spaces.
  EXPECT_EQ(answer["to"], "1002,1003,1004");
}

// Runs of the test person that overlap each take a line of their own.
TEST(SocialBrowserPlan, OverlappingRunsTakeEachLineOnce) {
  TempDir dir;
  const fs::path plan = dir.path() / "plan.txt", log = dir.path() / "log.txt";
  {
    // The inner block closes the stream, so the whole plan is written before any run starts.
    std::ofstream out(plan);
    out << "# comment lines and blank ones are skipped\n\n";
    for (int i = 0; i < 12; ++i) out << "ignore\n";
  }
  const std::string planVariable = "SOCIAL_BROWSER_PLAN=" + plan.string();
  const std::string logVariable = "SOCIAL_BROWSER_LOG=" + log.string();
  std::vector<pid_t> runs;
  for (int i = 0; i < 10; ++i) {
    // argv and envp take pointers to writable characters, hence the local strings. They need to
    // last only until posix_spawn returns.
    std::string program = TRAMBOLT_SOCIAL_BROWSER,
                address = "http://127.0.0.1:1/" + std::to_string(i);
    std::string planEnv = planVariable, logEnv = logVariable;
    char* argv[] = {program.data(), address.data(), nullptr};
    // The child sees just these two variables, not the test's own environment.
    char* envp[] = {planEnv.data(), logEnv.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp), 0);
    runs.push_back(pid);
  }
  // Waiting begins only after all ten are started; waiting inside the first loop would run them
  // one after another.
  for (pid_t pid : runs) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Twelve lines less ten runs leaves two. If two runs took the same line, three would remain. The
  // comment and blank lines are gone as well.
  EXPECT_EQ(ReadText(plan), "ignore\nignore\n");
  const std::string opened = ReadText(log);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), '\n'), 10);
  // Overlapping runs may log in any order, so each address is looked for by itself; the newline
  // shows that its line was ended properly.
  for (int i = 0; i < 10; ++i)
    EXPECT_NE(opened.find("http://127.0.0.1:1/" + std::to_string(i) + "\n"), std::string::npos);
}

}  // namespace
