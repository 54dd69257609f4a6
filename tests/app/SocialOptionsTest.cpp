// The game's social flags and its browser when headless, through the real executable.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

namespace {

// Most checks read the state dumped by a run; the refused logins and the browser need the exit
// code or a custom environment, so they start the game more directly.
class SocialOptionsTest : public GameProcess {};

TEST_F(SocialOptionsTest, TheAddressFlagWinsOverTheEnvironmentAndSetsBothAddresses) {
  struct Case {
    const char* env;
    const char* flag;
    const char* used;
  };
  // The last two rows show that an address with a wrong scheme or without its final '/' is dropped
  // for the one in the settings.
  for (const Case& c : {
           Case{"", "", "http://127.0.0.1:8080/social/"},  // content/settings.json
           Case{"http://env.test:81/social/", "", "http://env.test:81/social/"},
           Case{"http://env.test/", "https://flag.test/s/", "https://flag.test/s/"},
           Case{"ws://env.test/", "", "http://127.0.0.1:8080/social/"},
           Case{"", "http://flag.test", "http://127.0.0.1:8080/social/"},  // no final '/'
       }) {
    SCOPED_TRACE(std::string(c.env) + " | " + c.flag);
    const std::string env = std::string("LANG=C TRAMBOLT_SOCIAL_ADDRESS='") + c.env + "'";
    // An empty flag in the table means the option is not passed at all, which differs from passing
    // an empty value.
    const std::string flag = *c.flag ? std::string("--social-address '") + c.flag + "'" : "";
    const nlohmann::json network = State(flag, env)["socialNetwork"];
    EXPECT_EQ(network["graphAddress"], c.used);
    EXPECT_EQ(network["dialogAddress"], c.used);
    EXPECT_EQ(network["appId"], "1000000000001");
    EXPECT_EQ(network["loggedIn"], false);
    EXPECT_EQ(network["approvesLoginsItself"], false);
    EXPECT_EQ(network["flowsWaiting"], nlohmann::json::array());
  }
}

TEST_F(SocialOptionsTest, ATestUserIsAPlainLoginOrTheGameDoesNotStart) {
  EXPECT_EQ(State("--social-user ann.lee_2-b")["socialNetwork"]["approvesLoginsItself"], true);
  // The quotes are for the shell, so that the space, ';' and '&' reach the game inside one
  // argument. The 65 letters are valid characters, so their number alone is what gets them
  // refused.
  for (const std::string& bad :
       std::vector<std::string>{"''", "'ann lee'", "'ann;rm'", "'ann&x=1'", std::string(65, 'a')}) {
    // Run directly because the game must stop with exit code 2 and leaves no state to read; 2>&1
    // brings its error text into out.
    const GameRun run = RunCommand(std::string(TRAMBOLT_EXE) + " --headless --data-dir '" +
                                   data_.string() + "' --social-user " + bad + " 2>&1");
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_NE(run.out.find("trambolt: --social-user needs a test user's login"), std::string::npos)
        << run.out;
  }
}

// Headless, $BROWSER opens what the game opens (here the privacy page of the settings box),
// and the run lists it.
TEST_F(SocialOptionsTest, HeadlessTheBrowserProgramIsRunWithTheAddress) {
  const std::string log = (data_ / "browser.log").string();
  // This run checks the list of opened addresses; the second one checks that the program is really
  // started.
  const nlohmann::json state = Play(
      "6 press ButtonSettingClick\n6.5 press ButtonPrivacyPolicy\n7 press ButtonCloseMessage\n",
      "--seconds 1");
  EXPECT_EQ(state["device"]["openedAddresses"],
            nlohmann::json::array({"https://trambolt.example/privacy"}));

  const auto file = scripts_.path() / "script.txt";
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before the game reads it.
  std::ofstream(file) << "6 press ButtonSettingClick\n6.5 press ButtonPrivacyPolicy\n";
  const GameRun run = Game("--headless --seed 7 --script '" + file.string() + "'",
                           std::string("LANG=C BROWSER='") + TRAMBOLT_SOCIAL_BROWSER +
                               "' SOCIAL_BROWSER_LOG='" + log + "'");
  EXPECT_EQ(run.exitCode, 0);
  // The game does not wait for its browser: the line arrives when that program has run.
  std::string opened;
  // Waits at most 500 times 10 ms, five seconds in all, and stops at the first text found.
  for (int tries = 0; tries < 500 && opened.empty(); ++tries) {
    // Opened anew for each try, since the log may not exist yet; a failed open just leaves the
    // text empty.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    opened = text.str();
    if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(opened, "https://trambolt.example/privacy\n");
}

}  // namespace
