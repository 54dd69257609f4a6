// The social features against a scripted network: the login and its bonus, the friends' score
// cycle and board, the opponents of friends mode, the share reward, the invite coins and the
// rate box, and answers from outside that must change nothing.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"
#include "game/services/FacebookController.h"
#include "game/services/LoadListEnemy.h"
#include "game/services/SocialHub.h"
#include "game/ui/MessageInviteFB.h"
#include "game/ui/MessageRate.h"
#include "game/ui/MessageShareFB.h"
#include "support/BoardTemplate.h"
#include "support/ScriptedSocial.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;

// Ann's friends as the network ranks them, Ann herself among them.
constexpr const char* kFriends = R"({"data":[
  {"score":5200,"user":{"name":"Bo Nguyen Van","id":"1002"}},
  {"score":1800,"user":{"name":"Chloé Martin","id":"1003"}},
  {"score":1000,"user":{"name":"Ann Lee","id":"1001"}},
  {"score":950,"user":{"name":"Dmitri Ivanov","id":"1004"}}]})";
// The scripted answers are keyed by the request's text, so these two have to match what the
// controller asks for character by character. The id in kOwnQuery is Ann's.
constexpr const char* kFriendsQuery = "/app/scores?fields=score,user.limit(30)";
constexpr const char* kOwnQuery = "/1001/scores";

std::string OwnScore(int score) {
  return R"({"data":[{"score":)" + std::to_string(score) +
         R"(,"user":{"name":"Ann Lee","id":"1001"}}]})";
}

// Runs the game's social code against a network that answers only when polled. The engine owns
// that network and net_ is a bare pointer to it, so a test that installs another one must not use
// net_ afterwards.
class SocialTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    RegisterGameComponents();
    auto network = std::make_unique<ScriptedSocial>();
    net_ = network.get();
    engine::SetSocialNetwork(std::move(network));
    // Loads the starting values the tests count from, such as no coins, the bonus not yet paid and
    // "Null" as the player's id.
    Modules::LoadDataSave();
  }
  void TearDown() override {
    // The log file lies in the test's own directory, so it is closed before the base class tears
    // the world down.
    engine::Log::CloseFile();
    TestWorld::TearDown();
    engine::SetSocialNetwork(nullptr);
  }

  FacebookController& Controller() {
    // Hands back the controller that already exists, so a test can call this as often as it likes
    // and keeps one state. A new controller gets the board template before its first tick.
    if (FacebookController* made = FacebookController::Find()) return *made;
    auto& engine = engine::Engine::Get();
    auto* controller =
        engine.CreateObject("FacebookController")->AddComponent<FacebookController>();
    controller->panelListFriend = BoardTemplate();
    return *controller;
  }
  // Network answers and timed calls, for that many seconds of game time.
  void Settle(float seconds = 0.2f) {
    // Polling comes before the tick, so that an answer is there for the code the tick runs. The
    // closing poll delivers what the last tick asked for.
    for (float t = 0.0f; t < seconds; t += 0.05f) {
      net_->Poll();
      engine::Engine::Get().Tick(0.05f);
    }
    net_->Poll();
  }
  void LogIn() {
    Controller().FBlogin();
    Settle();
  }
  // The scores read for the player's own stored score, then the friends'.
  void RunCycle() {
    // PostScore has to finish before the friends are read. The flag is then cleared by hand, so
    // that a later cycle's assertion cannot pass on this cycle's result. A failed assertion leaves
    // only this helper.
    FacebookController& controller = Controller();
    controller.PostScore(true);
    Settle();
    ASSERT_TRUE(controller.isPostDone);
    controller.isPostDone = false;
    controller.GetScores();
    Settle();
  }
  json Board() { return Controller().Describe()["rows"]; }
  std::string Stored(const char* key) { return SaveLoadData::LoadData(key, true); }
  void OpenLog() { engine::Log::OpenFile(dir_.path() / "log.txt"); }
  std::string LogText() {
    // Closing first puts every line into the file. Logging to it stops with that, so a test that
    // reads the log several times calls OpenLog again before each round.
    engine::Log::CloseFile();
    std::ifstream file(dir_.path() / "log.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  ScriptedSocial* net_ = nullptr;
};

TEST_F(SocialTest, TheFirstLoginPaysTheBonusOnceAndLoadsTheProfile) {
  net_->answers["/me?fields=first_name"] =
      ScriptedSocial::Text(R"({"first_name":"Ann","id":"1001"})");
  // Starting from 25 rather than 0 shows that the bonus is added and does not replace the coins:
  // 25 + 10000 = 10025. The second login below must leave that sum alone.
  Modules::totalCoin = 25;
  LogIn();
  EXPECT_EQ(Modules::totalCoin, 10025);
  EXPECT_EQ(Modules::bonusFacebook, "Yes");
  EXPECT_EQ(net_->publishLogins, 1);
  EXPECT_EQ(Modules::fbName, "Ann");
  EXPECT_EQ(Modules::fbID, "1001");
  EXPECT_EQ(Modules::fbLinkAvatar,
            std::string(ScriptedSocial::kGraph) + "1001/picture?g&width=128&height=128");
  // Stops the test before the picture is dereferenced.
  ASSERT_TRUE(Modules::fbMyAvatar);
  EXPECT_EQ(Modules::fbMyAvatar->width, 128);
  EXPECT_EQ(Modules::fbMyAvatar->height, 128);

  LogIn();
  EXPECT_EQ(Modules::totalCoin, 10025);
  // Saved at once: the next start has the coins and knows the bonus was paid.
  Restart();
  // The restarted game gets a fresh network that never logs in, so the coins and the "Yes" can
  // only come from the saved data.
  engine::SetSocialNetwork(std::make_unique<ScriptedSocial>());
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalCoin, 10025);
  EXPECT_EQ(Modules::bonusFacebook, "Yes");
}

TEST_F(SocialTest, AFailedOrCancelledLoginChangesNothing) {
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "failed");
    // Back to a blank answer each round, so the error of the failed round is not still set in the
    // cancelled one.
    net_->loginAnswer = {};
    if (cancelled) {
      net_->loginAnswer.cancelled = true;
    } else {
      net_->loginAnswer.error = "status 400";
    }
    LogIn();
    EXPECT_EQ(Modules::totalCoin, 0);
    EXPECT_EQ(Modules::bonusFacebook, "No");
    EXPECT_EQ(Modules::fbID, "Null");
    // The request for publishing rights follows only a successful read login.
    EXPECT_EQ(net_->publishLogins, 0);
  }
}

TEST_F(SocialTest, AStartWithATestUserApprovingLogsInAtOnce) {
  // Has to be set before Controller() creates the component, because the login comes from its
  // start-up; this test never calls FBlogin. The 10000 coins show that such a login earns the
  // first-login bonus too.
  net_->approves = true;
  Controller();
  Settle();
  EXPECT_EQ(net_->readLogins, 1);
  EXPECT_EQ(net_->activations, 1);
  EXPECT_TRUE(net_->loggedIn);
  EXPECT_EQ(Modules::totalCoin, 10000);
}

TEST_F(SocialTest, EveryReturnFromTheBackgroundReportsTheGameActive) {
  FacebookController& controller = Controller();
  Settle();
  EXPECT_EQ(net_->activations, 1);  // the start-up's
  controller.OnApplicationPause(true);
  EXPECT_EQ(net_->activations, 1);
  // Each false counts, even the second one without a pause in between: 1 from the start-up plus 2
  // makes 3. Going into the background adds nothing.
  controller.OnApplicationPause(false);
  controller.OnApplicationPause(false);
  EXPECT_EQ(net_->activations, 3);
}

TEST_F(SocialTest, TheCyclePostsTheHigherOfTheStoredAndTheLocalBest) {
  const struct {
    const char* name;
    std::string stored;  // the own scores answer
    float best;
    std::string posted;
  } cases[] = {
      {"nothing stored", R"({"data":[]})", 120.4f, "120"},
      {"stored above the best", OwnScore(3000), 100.0f, "3000"},
      {"stored below the best", OwnScore(50), 100.0f, "100"},
      {"no data member", R"({"other":1})", 700.0f, "700"},
  };
  // The address of the player's own scores contains the id, which is known only after the login.
  LogIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    net_->posts.clear();
    net_->answers[kOwnQuery] = ScriptedSocial::Text(c.stored);
    Modules::totalScore = c.best;
    // Clears the stored score of the case before, so that 3000, for example, cannot decide a later
    // post.
    Controller().oldScore = 0;
    Controller().PostScore(true);
    Settle();
    ASSERT_EQ(net_->posts.size(), 1u);
    EXPECT_EQ(net_->posts[0].first, "/me/scores");
    // The posted text has no decimals, so a best of 120.4 goes out as "120". An object without a
    // data member counts as nothing stored, and the local best of 700 is posted.
    EXPECT_EQ(net_->posts[0].second, c.posted);
    EXPECT_TRUE(Controller().isPostDone);
  }
}

TEST_F(SocialTest, TheFriendsBoardListsFirstNamesRankedWithGreyRowsAndPictures) {
  LogIn();
  net_->answers[kOwnQuery] = ScriptedSocial::Text(OwnScore(1000));
  net_->answers[kFriendsQuery] = ScriptedSocial::Text(kFriends);
  RunCycle();
  FacebookController& controller = Controller();
  EXPECT_TRUE(controller.isGetDone);
  EXPECT_FALSE(controller.getEnemy);
  EXPECT_EQ(controller.oldScore, 1000);
  // Rows keep the order of the answer and take their rank from it. The name ends at the first
  // space, so "Bo Nguyen Van" shows as "Bo", and the even ranks are grey.
  EXPECT_EQ(Board(), json::parse(R"([
      {"rank": 1, "name": "Bo", "score": "5200", "grey": false, "picture": true},
      {"rank": 2, "name": "Chloé", "score": "1800", "grey": true, "picture": true},
      {"rank": 3, "name": "Ann", "score": "1000", "grey": false, "picture": true},
      {"rank": 4, "name": "Dmitri", "score": "950", "grey": true, "picture": true}])"));
  // The pictures are the network's own, one per friend.
  for (const char* id : {"1002", "1003", "1001", "1004"})
    EXPECT_NE(std::find(net_->gets.begin(), net_->gets.end(),
                        std::string("/") + id + "/picture?g&width=128&height=128"),
              net_->gets.end());
}

TEST_F(SocialTest, PicturesForABoardAlreadyReplacedGoNowhere) {
  LogIn();
  net_->answers[kFriendsQuery] = ScriptedSocial::Text(kFriends);
  FacebookController& controller = Controller();
  controller.checkScore = false;
  controller.GetScores();
  // A single poll is needed here: Settle would deliver the pictures too, and nothing would be left
  // to arrive late.
  net_->Poll();  // the board is built; its pictures are on their way
  net_->answers[kFriendsQuery] = ScriptedSocial::Text(R"({"data":[]})");
  // The empty answer replaces the four rows while their pictures are still due. When those arrive
  // during Settle they must find no row to fill and must not bring the old list back.
  controller.GetScores();
  Settle();
  EXPECT_EQ(Board(), json::array());
  EXPECT_TRUE(controller.listAvatarFriend.empty());
}

TEST_F(SocialTest, FriendsModeTakesTheFriendsAtOrAboveTheBestAsOpponents) {
  const struct {
    const char* name;
    int countryEnemy;
    float best;
    // The limit includes equality: a best of 950 takes Dmitri with 950. Ann is in the answer too
    // and her 1000 reaches the limit in the first two cases, yet she is missing, because players
    // do not race themselves.
    std::vector<std::string> names;
  } cases[] = {
      {"friends mode", 2, 1000.0f, {"Bo", "Chloé"}},
      {"friends mode, best equalled", 2, 950.0f, {"Bo", "Chloé", "Dmitri"}},
      {"friends mode, best above all", 2, 9000.0f, {}},
      {"country mode leaves the lists alone", 1, 1000.0f, {"Someone"}},
  };
  LogIn();
  net_->answers[kFriendsQuery] = ScriptedSocial::Text(kFriends);
  net_->answers[kOwnQuery] = ScriptedSocial::Text(OwnScore(1000));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Modules::countryEnemy = c.countryEnemy;
    Modules::totalScore = c.best;
    // Filled beforehand with a foreign entry. Friends mode has to replace it, even by an empty
    // list when the best is 9000, and country mode has to leave it in place.
    Modules::fbNameEnemy = {"Someone"};
    Modules::fbHighScore = {1.0f};
    Modules::fbAvatarEnemy = {"Null"};
    Controller().getEnemy = true;
    RunCycle();
    EXPECT_EQ(Modules::fbNameEnemy, c.names);
    // The three lists belong together by index, so they need equal lengths; the checks of element
    // 0 below rely on it.
    ASSERT_EQ(Modules::fbHighScore.size(), c.names.size());
    ASSERT_EQ(Modules::fbAvatarEnemy.size(), c.names.size());
    if (c.countryEnemy != 1 && !c.names.empty()) {
      EXPECT_EQ(Modules::fbHighScore[0], 5200.0f);
      EXPECT_EQ(Modules::fbAvatarEnemy[0],
                std::string(ScriptedSocial::kGraph) + "1002/picture?g&width=128&height=128");
    }
  }
}

TEST_F(SocialTest, TheRunsLoaderInFriendsModeWaitsForTheLoginThenFillsTheLists) {
  Modules::countryEnemy = 2;
  Modules::totalScore = 1000.0f;
  net_->answers[kFriendsQuery] = ScriptedSocial::Text(kFriends);
  net_->answers[kOwnQuery] = ScriptedSocial::Text(OwnScore(1000));
  Controller();
  auto* loader = engine::Engine::Get().CreateObject("Loader")->AddComponent<LoadListEnemy>();
  loader->CallStart();
  // Long enough for several tries of the loader. Without a login none of them may post a score.
  Settle(2.5f);
  EXPECT_TRUE(net_->posts.empty());  // not logged in: only retries
  LogIn();
  // Nobody calls the controller's cycle here. The loader notices the login by itself and runs it,
  // and the tries made before must not add up to more than one post.
  Settle(2.5f);
  EXPECT_EQ(Modules::fbNameEnemy, (std::vector<std::string>{"Bo", "Chloé"}));
  EXPECT_EQ(net_->posts.size(), 1u);
}

TEST_F(SocialTest, TheShareUnlocksTheRewardCharacterWhateverTheDialogSays) {
  engine::SocialResult posted = ScriptedSocial::Text(R"({"postId":"1001_7"})");
  engine::SocialResult cancelled = ScriptedSocial::Text(R"({"cancelled":true})");
  // A cancelled dialog reports itself both in the text and in this flag, so both are filled in.
  cancelled.cancelled = true;
  engine::SocialResult failed;
  failed.error = "no browser";
  const struct {
    const char* name;
    engine::SocialResult answer;
  } cases[] = {{"posted", posted}, {"cancelled", cancelled}, {"failed", failed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the reward character away again, so each of the three answers has to unlock it anew.
    Modules::listHeroUnlock = {"001"};
    net_->shareAnswer = c.answer;
    net_->shares.clear();
    Modules::totalScore = 1234.0f;
    Modules::ClickShareFB();
    EXPECT_FALSE(Modules::CheckReceivedFB());  // only once the dialog reports back
    Settle();
    EXPECT_TRUE(Modules::CheckReceivedFB());
    EXPECT_EQ(Stored("SaveHeroUnlock"), "001;002");
    ASSERT_EQ(net_->shares.size(), 1u);
    const engine::ShareContent& share = net_->shares[0];
    EXPECT_EQ(share.title, "Quenbury");
    EXPECT_EQ(share.contentAddress, Modules::linkChange + Modules::linkStoreGame);
    EXPECT_EQ(share.pictureAddress, Modules::linkIconGame);
    // The score of 1234.0 appears without decimals, and the leading ". " shows that another
    // sentence stands before it.
    EXPECT_NE(share.description.find(". I scored 1234 points"), std::string::npos)
        << share.description;
  }
  // A second share keeps one entry.
  Modules::ClickShareFB();
  Settle();
  EXPECT_EQ(Stored("SaveHeroUnlock"), "001;002");
}

TEST_F(SocialTest, InvitesPayPerFriendWithinTheDaysAllowanceWhichANewDayRestores) {
  const struct {
    const char* answer;
    int coins;      // after the answer
    int allowance;  // left after it
  } steps[] = {
      {R"({"request":"7","to":"1002,1003,1004"})", 900, 100},
      {R"({"request":"8","to":"1002,1003,1004"})", 1000, 0},
      {R"({"request":"9","to":"1005"})", 1000, 0},
  };
  // A friend is worth 300 coins. Three friends earn 900 and leave 100 of this allowance, the next
  // three would earn 900 but get the remaining 100, and the last one gets nothing.
  Modules::coinMaxInvite = 1000;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.answer);
    Modules::RewardInviteFB(step.answer);
    EXPECT_EQ(Modules::totalCoin, step.coins);
    EXPECT_EQ(Modules::coinMaxInvite, step.allowance);
  }
  Restart();
  Modules::LoadDataSave();
  // The used-up allowance is saved along with the coins, so restarting the game does not refill
  // it.
  EXPECT_EQ(Modules::coinMaxInvite, 0);  // the same day
  EXPECT_EQ(Modules::totalCoin, 1000);
  // With the clock on another day the load restores the full 5000, not the 1000 this test had set.
  PinClock({2026, 12, 24, 9, 0, 0});
  Restart();
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::coinMaxInvite, 5000);
}

TEST_F(SocialTest, TheInviteBoxSendsTheRequestAndItsAnswerPays) {
  const struct {
    const char* name;
    engine::SocialResult answer;
    int coins;
  } cases[] = {
      {"three friends", ScriptedSocial::Text(R"({"request":"7","to":"1002,1003,1004"})"), 900},
      {"cancelled", ScriptedSocial::Text(R"({"cancelled":true})"), 0},
      {"no ids", ScriptedSocial::Text(R"({"request":"7","to":",,"})"), 0},
  };
  auto* box = engine::Engine::Get().CreateObject("InviteFBBox")->AddComponent<MessageInviteFB>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Coins and allowance start afresh each round, so the expected sums do not depend on the order
    // of the cases. The last case names only empty ids between its commas, which count as no
    // friends.
    Modules::totalCoin = 0;
    Modules::coinMaxInvite = 5000;
    net_->appRequestAnswer = c.answer;
    // Every answer closes the box, paid or not, so it has to be shown again before the next click.
    box->gameObject().SetActive(true);
    box->ButtonInviteClick();
    Settle();
    EXPECT_EQ(Modules::totalCoin, c.coins);
    if (c.coins) {
      EXPECT_EQ(Stored("SaveCoin"), std::to_string(c.coins));
    }
    EXPECT_FALSE(box->gameObject().activeSelf());
  }
  ASSERT_EQ(net_->appRequests.size(), 3u);
  EXPECT_EQ(net_->appRequests[0].maxRecipients, 100);
  EXPECT_EQ(net_->appRequests[0].data, "");
  EXPECT_EQ(net_->appRequests[0].title, AllLanguages::menuTitleInvite.Now());
}

TEST_F(SocialTest, TheRateButtonOpensTheStorePageAndRemembersIt) {
  auto* box = engine::Engine::Get().CreateObject("RateBox")->AddComponent<MessageRate>();
  box->StartShowMessage();
  box->ButtonRateClick();
  EXPECT_EQ(engine::device().lastOpenedAddress(), Modules::linkChange + Modules::linkStoreGame);
  EXPECT_EQ(Modules::clickRate, 1);
  EXPECT_EQ(Stored("SaveRateGame"), "1");
  EXPECT_FALSE(box->gameObject().activeSelf());
}

TEST_F(SocialTest, AnswersFromOutsideThatCannotBeReadChangeNothingAndAreLogged) {
  std::string deep;
  // Opens 200 objects and 200 arrays within each other and closes none, which tests the limit on
  // depth before the end of the text is reached.
  for (int i = 0; i < 200; ++i) deep += R"({"data":[)";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"malformed", R"({"data":[{"score":5,)"},
      {"not an object", "[1,2,3]"},
      {"huge", R"({"data":[], "pad":")" + std::string(2 * 1024 * 1024, 'x') + "\"}"},
      {"deeply nested", deep},
  };
  net_->answers["/me?fields=first_name"] = ScriptedSocial::Text(R"({"first_name":"Ann"})");
  LogIn();
  net_->answers[kOwnQuery] = ScriptedSocial::Text(OwnScore(1000));
  net_->answers[kFriendsQuery] = ScriptedSocial::Text(kFriends);
  Modules::countryEnemy = 2;
  Modules::totalScore = 1000.0f;
  Controller().getEnemy = true;
  // One good cycle first, so that there are a board, opponents and a name which a bad answer could
  // damage.
  RunCycle();
  const json before = Controller().Describe();
  const std::vector<std::string> enemies = Modules::fbNameEnemy;
  const int coins = Modules::totalCoin;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLog();
    FacebookController& controller = Controller();
    // The same unreadable text answers all three reads of this round, and the invite reward below
    // gets it directly.
    net_->answers[kOwnQuery] = ScriptedSocial::Text(c.text);
    net_->answers[kFriendsQuery] = ScriptedSocial::Text(c.text);
    net_->answers["/me?fields=first_name"] = ScriptedSocial::Text(c.text);
    LogIn();  // the profile read again
    controller.getEnemy = true;
    net_->posts.clear();
    controller.PostScore(true);
    controller.checkScore = false;
    controller.GetScores();
    Settle();
    Modules::RewardInviteFB(c.text);
    // The round itself turned this on, so it is turned back before the state is compared with the
    // one from before.
    controller.getEnemy = false;
    EXPECT_EQ(controller.Describe(), before);
    // An unreadable answer is not the same as nothing stored: posting the local best here could
    // overwrite a higher score on the network.
    EXPECT_TRUE(net_->posts.empty());
    EXPECT_EQ(Modules::fbNameEnemy, enemies);
    EXPECT_EQ(Modules::totalCoin, coins);
    EXPECT_EQ(Modules::fbName, "Ann");
    const std::string log = LogText();
    EXPECT_NE(log.find("social scores: the answer is not used"), std::string::npos) << log;
    EXPECT_NE(log.find("invite: the answer is not used"), std::string::npos) << log;
    EXPECT_NE(log.find("social profile: no first name"), std::string::npos) << log;
  }
}

}  // namespace
