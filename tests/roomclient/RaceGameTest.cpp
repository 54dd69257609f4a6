// Two real games race each other through the real room service on loopback, as two players
// on two machines would: the find box, the meeting, the race with each other's live picture,
// the result and its coins.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RoomsService.h"
#include "support/Command.h"
#include "support/SocialSandbox.h"
#include "support/TempDir.h"

namespace {

// Each wait on the other game is bounded; the games themselves stop after their seconds.
constexpr auto kLogWait = std::chrono::seconds(30);
constexpr const char* kGameTimeout = "timeout 90 ";

// One player's game: its own data folder, script and log.
class Player {
 public:
  Player(const std::string& name, const std::string& grants) : name_(name) {
    Run("--headless --grant gameGuide=NO --grant bonusFirst=1 " + grants, "");
  }

  // Plays `script` against the service at `rooms` for `seconds`, in the background.
  void Start(const std::string& rooms, int seed, const std::string& script, int seconds) {
    std::ofstream(dir_.path() / "script.txt") << script;
    const std::string args = extraArgs + " --headless --dump-state --seed " + std::to_string(seed) +
                             " --script '" + (dir_.path() / "script.txt").string() +
                             "' --seconds " + std::to_string(seconds);
    game_ = std::async(std::launch::async, [this, rooms, args] { return Run(args, rooms); });
  }

  // More of the game's options for Start, such as a social login.
  std::string extraArgs;

  // The game's state at its end, or null when it did not end well.
  nlohmann::json Finish() {
    const CommandRun run = game_.get();
    EXPECT_EQ(run.exitCode, 0) << name_ << ": " << Log().substr(0, 2000);
    return nlohmann::json::parse(run.out, nullptr, false);
  }

  // The state a fresh start of the game reads back from its store.
  nlohmann::json Saved() {
    return nlohmann::json::parse(Run("--headless --dump-state", "").out, nullptr, false);
  }

  // Waits until the game's log holds `text`; false when it did not come in time.
  bool WaitForLog(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + kLogWait;
    while (std::chrono::steady_clock::now() < deadline) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string Log() const {
    std::ifstream file(dir_.path() / "stderr.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  CommandRun Run(const std::string& args, const std::string& rooms) const {
    // Only the room service is real here; the other services are a closed loopback port.
    const std::string roomsAddress = rooms.empty() ? "ws://127.0.0.1:1/" : rooms;
    return RunCommand(std::string(kGameTimeout) +
                      "env LANG=C TRAMBOLT_SERVICE_ADDRESS=http://127.0.0.1:1/ "
                      "TRAMBOLT_GEOCODE_ADDRESS=http://127.0.0.1:1/ TRAMBOLT_ROOMS_ADDRESS=" +
                      roomsAddress + " " + TRAMBOLT_EXE + " --data-dir '" + dir_.path().string() +
                      "' " + args + " 2>'" + (dir_.path() / "stderr.txt").string() + "'");
  }

  std::string name_;
  TempDir dir_;
  std::future<CommandRun> game_;
};

class RaceGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::filesystem::path(TRAMBOLT_ROOMS_SERVICE).parent_path() /
                                 "node_modules"))
      GTEST_SKIP() << "server/rooms/node_modules is missing; run scripts/install-deps.sh";
    service_ = std::make_unique<rooms_test::RoomsService>();
    ASSERT_TRUE(service_->running()) << service_->why();
  }

  // The host opens the find box first and waits in its new room; the guest's random join
  // then finds it.
  void Meet(Player& host, const std::string& hostScript, Player& guest,
            const std::string& guestScript, int seconds) {
    host.Start(service_->address(), 7, hostScript, seconds);
    ASSERT_TRUE(host.WaitForLog("rooms: cretate")) << host.Log();
    guest.Start(service_->address(), 8, guestScript, seconds);
  }

  std::unique_ptr<rooms_test::RoomsService> service_;
};

TEST_F(RaceGameTest, TheCrasherLosesTheOtherWinsItsThirdRaceAndOkBanksTheRun) {
  Player host("host", "--grant totalWin=2 --grant totalSkis=3 --grant totalScore=1");
  Player guest("guest", "--grant totalWin=2 --grant totalScore=1");
  // Neither steers; the host rides a hoverboard through its first crash, so the guest's
  // first barrier ends the race.
  const std::string open = "4 press ButtonOnlineClick\n";
  // OK once the result is up; the second press is for a loaded machine's later start.
  const std::string okay = "19 press ButtonOkayClick\n23 press ButtonOkayClick\n";
  std::string boards;
  for (int second = 9; second <= 16; ++second) boards += std::to_string(second) + " doubletap\n";
  Meet(host, open + boards + okay, guest, open + okay, 23);
  nlohmann::json won = host.Finish();
  nlohmann::json lost = guest.Finish();
  ASSERT_TRUE(won.is_object() && lost.is_object());

  for (const auto* side : {&won, &lost}) {
    const nlohmann::json& state = *side;
    const nlohmann::json& online = state["online"];
    SCOPED_TRACE(online.dump());
    EXPECT_EQ(online["findBox"]["shownCount"], "0") << "the countdown ran out";
    EXPECT_EQ(online["findBox"]["state"], "closed");
    EXPECT_FALSE(online["inRoom"]);
    EXPECT_TRUE(online["listNamePlayer"].empty());
    EXPECT_FALSE(online["startViewOnline"]);
    // Every frame from the other side was a whole 60 × 80 JPEG: a frame of another size is
    // dropped, not counted as received.
    const nlohmann::json& view = state["view"];
    EXPECT_GE(view["framesSent"], 10) << view.dump();
    EXPECT_GE(view["framesReceived"], 10) << view.dump();
    EXPECT_EQ(view["framesDropped"], 0) << view.dump();
    EXPECT_FALSE(view["resultBox"]) << "OK closed it";
    EXPECT_EQ(state["statusGame"], 0) << "back on the menu";
    EXPECT_EQ(state["failNow"], 0);
    // OK banked the run: its score beats the granted best of 1 and is in the store.
    EXPECT_GT(state["totalScore"], 1);
  }
  EXPECT_TRUE(host.Log().find("rooms: the race starts") != std::string::npos);
  EXPECT_TRUE(guest.Log().find("rooms: the race starts") != std::string::npos);

  EXPECT_EQ(won["view"]["result"], "win");
  EXPECT_EQ(won["winNow"], 1);
  EXPECT_EQ(won["loseNow"], 0);
  EXPECT_EQ(won["totalWin"], 3);
  EXPECT_EQ(won["bonusWin"], 1);
  EXPECT_GT(won["totalCoin"], 1000) << "the 3-win bonus and the run's coins";

  EXPECT_EQ(lost["view"]["result"], "lose");
  EXPECT_EQ(lost["winNow"], 0);
  EXPECT_EQ(lost["loseNow"], 1);
  EXPECT_EQ(lost["totalWin"], 2);
  EXPECT_EQ(lost["bonusWin"], 0);
  EXPECT_GT(lost["totalCoin"], 0) << "the run's coins";
  EXPECT_LT(lost["totalCoin"], 1000);

  // Saved, not only shown.
  for (auto [player, state] : {std::pair{&host, &won}, std::pair{&guest, &lost}}) {
    const nlohmann::json saved = player->Saved();
    EXPECT_EQ(saved["totalCoin"], (*state)["totalCoin"]);
    // The best score is kept in whole points.
    EXPECT_EQ(saved["totalScore"], std::round((*state)["totalScore"].get<double>()));
    EXPECT_EQ(saved["totalWin"], (*state)["totalWin"]);
    EXPECT_EQ(saved["bonusWin"], (*state)["bonusWin"]);
  }
}

TEST_F(RaceGameTest, LoggedInPlayersSeeEachOthersPictureInTheFindBox) {
  TempDir socialFolder;
  SocialSandbox sandbox(socialFolder.path());
  ASSERT_TRUE(sandbox.running()) << sandbox.why();
  Player host("host", "");
  Player guest("guest", "");
  host.extraArgs = "--social-address " + sandbox.address() + " --social-user ann";
  guest.extraArgs = "--social-address " + sandbox.address() + " --social-user bo";
  const std::string open = "4 press ButtonOnlineClick\n";
  Meet(host, open, guest, open, 9);
  for (Player* player : {&host, &guest}) {
    const nlohmann::json state = player->Finish();
    ASSERT_TRUE(state.is_object()) << player->Log();
    EXPECT_TRUE(state["social"]["loggedIn"]);
    const nlohmann::json& box = state["online"]["findBox"];
    EXPECT_TRUE(box["myPicture"]) << box.dump();
    EXPECT_TRUE(box["enemyPicture"]) << "the other player's picture came through the room";
  }
}

TEST_F(RaceGameTest, ALostServiceDuringTheRaceCountsOneFailureAndALossOnBothSides) {
  Player host("host", "");
  Player guest("guest", "");
  const std::string open = "4 press ButtonOnlineClick\n";
  Meet(host, open, guest, open, 14);
  ASSERT_TRUE(host.WaitForLog("rooms: the race starts")) << host.Log();
  ASSERT_TRUE(guest.WaitForLog("rooms: the race starts")) << guest.Log();
  service_->Kill();
  for (Player* player : {&host, &guest}) {
    const nlohmann::json state = player->Finish();
    ASSERT_TRUE(state.is_object());
    SCOPED_TRACE(state["online"].dump());
    EXPECT_FALSE(state["online"]["connected"]);
    EXPECT_EQ(state["failNow"], 1);
    EXPECT_EQ(state["loseNow"], 1);
    EXPECT_EQ(state["winNow"], 0);
    EXPECT_EQ(state["view"]["result"], "lose");
    EXPECT_TRUE(state["online"]["listNamePlayer"].empty());
    // The run stopped at the result, which waits for OK; no game over came after it.
    EXPECT_TRUE(state["view"]["resultBox"]);
    EXPECT_EQ(state["statusGame"], 7);
    EXPECT_FALSE(state["screen"]["rankingPage"]);
  }
}

// Lobby players: the host makes a named room, the guest joins it from the room list.
TEST_F(RaceGameTest, TheHostsKickMakesBothLeaveTheNamedRoom) {
  // The guest's name holds the list separator; the kick still names it whole.
  Player host("host", "--grant namePlayOnline=Host --grant nameRoomOnline=Track");
  Player guest("guest", "--grant 'namePlayOnline=Ann;Bo'");
  // The lobby waits for the find box's connection.
  const std::string lobby = "4 press ButtonOnlineClick\n4 press OpenLobby\n";
  // Kicks until the guest is in; before that the kick has nobody to send off.
  std::string kicks;
  for (int second = 9; second <= 14; ++second)
    kicks += std::to_string(second) + " press ButtonKick RoomBox\n";
  host.Start(service_->address(), 7, lobby + "6 press ButtonCreateRoom\n" + kicks, 16);
  ASSERT_TRUE(host.WaitForLog("rooms: cretate")) << host.Log();
  // The row list fills at the lobby's refresh 3 s after it opened.
  guest.Start(service_->address(), 8, lobby + "7.5 press ClickButton ContentListRoom\n", 13);
  ASSERT_TRUE(guest.WaitForLog("rooms: join room")) << guest.Log();

  for (Player* player : {&host, &guest}) {
    const nlohmann::json state = player->Finish();
    ASSERT_TRUE(state.is_object());
    const nlohmann::json& online = state["online"];
    SCOPED_TRACE(online.dump());
    EXPECT_TRUE(online["connected"]);
    EXPECT_FALSE(online["inRoom"]);
    EXPECT_TRUE(online["listNamePlayer"].empty());
    EXPECT_FALSE(online["roomPanelShown"]);
    EXPECT_TRUE(online["lobbyShown"]);
  }
  // The guest was sent off, and the host left on seeing it go.
  EXPECT_NE(guest.Log().find("rooms: left room"), std::string::npos) << guest.Log();
  EXPECT_NE(host.Log().find("rooms: dis room"), std::string::npos) << host.Log();
  EXPECT_NE(host.Log().find("rooms: left room"), std::string::npos) << host.Log();
}

// A closes its find box right after asking for a random room: its refused join makes no room.
// B then finds none either and makes its own; A's next search joins it as a guest whose name
// holds the list separator.
TEST_F(RaceGameTest, AClosedSearchLeavesNoRoomAndASeparatorInANameMakesTwoEntries) {
  Player closer("closer", "--grant 'namePlayOnline=Ann;Bo'");
  Player host("host", "--grant namePlayOnline=Host");
  const std::string open = " press ButtonOnlineClick\n";
  const std::string close = " press ButtonCloseBox FindOpponentsBox\n";
  // The first search only connects (kept open till then, as an idle game runs ahead of the
  // clock); the second asks for a random room and is closed in the same frame.
  closer.Start(service_->address(), 7,
               "4" + open + "4.9" + close + "6" + open + "6" + close + "11" + open, 13);
  ASSERT_TRUE(closer.WaitForLog("rooms: request refused")) << closer.Log();
  // Stays on past the closer's end, so the closer ends in the room.
  host.Start(service_->address(), 8, "4" + open, 13);
  ASSERT_TRUE(host.WaitForLog("rooms: cretate")) << host.Log();
  EXPECT_NE(host.Log().find("rooms: request refused"), std::string::npos)
      << "no room of the closed search to join: " << host.Log();

  const nlohmann::json guest = closer.Finish();
  ASSERT_TRUE(guest.is_object());
  const nlohmann::json& online = guest["online"];
  SCOPED_TRACE(online.dump());
  EXPECT_EQ(closer.Log().find("rooms: cretate"), std::string::npos) << closer.Log();
  EXPECT_TRUE(online["inRoom"]);
  EXPECT_FALSE(online["master"]);
  EXPECT_EQ(online["listNamePlayer"], nlohmann::json({"Host", "Ann", "Bo"}));
  EXPECT_TRUE(host.Finish().is_object());
}

}  // namespace
