/*
 * Drives the social network through requests whose answers arrive in callbacks. Start leads to
 * AfterInit, which loads the profile or, for a test user, logs in first. A full score round is a
 * chain: PostScore(true) reads the player's stored score, TakeScores then calls PostScore(false),
 * and the finished post raises isPostDone. The chain pauses there until someone calls
 * GetScoresAfterPost, which fetches the friends' scores and ends with isGetDone. The flag
 * checkScore tells the shared steps which half of the round they are in, so two rounds must not
 * overlap.
 */
#include "game/services/FacebookController.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/core/ScorePoints.h"
#include "game/services/AvatarPicture.h"
#include "game/services/ScoreBoardPanel.h"

namespace {

const std::vector<std::string> kReadPermissions = {"user_friends", "public_profile", "email"};
const std::vector<std::string> kPublishPermissions = {"publish_actions"};
constexpr int kLoginBonus = 10000;
constexpr const char* kBoardTemplate = "RankingBoard";
// Starts with a slash because it is appended straight to a user id, both in the public address and
// in the graph request for a row's picture.
constexpr const char* kPictureQuery = "/picture?g&width=128&height=128";

// A weak handle, so Find gives null once the controller is destroyed instead of a dangling
// pointer.
engine::Weak<FacebookController> current;

bool Shown(const engine::Weak<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

// The ranking page keeps its coin counter; it refreshes it when it is up.
void RefreshRankingCoins() {
  engine::GameObject* page = Modules::containAchievement.get();
  if (!page || !page->activeInHierarchy()) return;
  if (engine::Transform* camera = page->transform().Find("MainCamera"))
    engine::CallOn(camera->gameObject(), {}, "UpdateTextCoin");
}

}  // namespace

std::string FriendPictureAddress(const std::string& userId) {
  return engine::social().graphAddress() + userId + kPictureQuery;
}

FacebookController* FacebookController::Find() {
  return current.get();
}

// Takes the holder by reference and fills it, so the caller's next call skips the hub. Gives null
// when the hub has no controller object either, or when the held object lacks this component.
FacebookController* FacebookController::On(engine::Weak<engine::GameObject>& holder) {
  if (!holder) holder = Modules::facebookController;
  engine::GameObject* object = holder.get();
  return object ? object->GetComponent<FacebookController>() : nullptr;
}

void FacebookController::Awake() {
  current = this;
  engine::Engine::Get().DontDestroyOnLoad(&gameObject());
  Modules::facebookController = &gameObject();
  // A template assigned beforehand wins; the named one is only the fallback. If neither exists,
  // BuildBoard logs a warning and makes no board.
  if (!panelListFriend) panelListFriend = engine::Engine::Get().templates.Find(kBoardTemplate);
}

void FacebookController::Start() {
  engine::SocialNetwork& network = engine::social();
  if (network.isInitialized()) {
    AfterInit();
    return;
  }
  // The answer may come after this component is gone, so the callback holds a weak handle and
  // checks it before use. The later requests that touch the controller do the same.
  engine::Weak<FacebookController> self(this);
  network.Init([self] {
    if (FacebookController* controller = self.get()) controller->AfterInit();
  });
}

void FacebookController::AfterInit() {
  engine::SocialNetwork& network = engine::social();
  network.ActivateApp();
  // A session that is already open goes straight to the profile. It bypasses LoginReadCallback,
  // and with it the login bonus.
  if (network.isLoggedIn()) {
    LoadProfile();
  } else if (network.approvesLoginsItself()) {
    // A test user approves the login: tests and demos start logged in.
    FBlogin();
  }
}

void FacebookController::OnApplicationPause(bool pauseStatus) {
  if (pauseStatus) return;
  engine::SocialNetwork& network = engine::social();
  if (network.isInitialized()) {
    network.ActivateApp();
    return;
  }
  // Only activates the app once initialised; unlike Start, it neither loads the profile nor logs
  // in.
  network.Init([] { engine::social().ActivateApp(); });
}

void FacebookController::FBlogin() {
  engine::Weak<FacebookController> self(this);
  engine::social().LogInWithReadPermissions(kReadPermissions,
                                            [self](const engine::SocialResult& result) {
                                              if (FacebookController* controller = self.get())
                                                controller->LoginReadCallback(result);
                                            });
}

void FacebookController::LoginReadCallback(const engine::SocialResult& result) {
  if (!result.error.empty()) {
    engine::Log::Warning("social login: ", result.error);
    return;
  }
  engine::SocialNetwork& network = engine::social();
  // An answer without an error is not taken as proof of a login, so the network's own state
  // decides.
  if (!network.isLoggedIn()) {
    engine::Log::Info("FB is not logged in");
    return;
  }
  engine::Log::Info("FB is logged in");
  // The result is ignored on purpose: the bonus and the profile below do not wait for the publish
  // permission or depend on it.
  network.LogInWithPublishPermissions(kPublishPermissions, [](const engine::SocialResult&) {});
  // Only the stored value "No" pays out. Saving "Yes" afterwards is what keeps later logins from
  // paying again.
  if (Modules::bonusFacebook == "No") {
    Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, kLoginBonus);
    Modules::SaveCoin();
    RefreshRankingCoins();
    Modules::bonusFacebook = "Yes";
    Modules::SaveBonusFacebook();
  }
  LoadProfile();
}

void FacebookController::LoadProfile() {
  engine::SocialNetwork& network = engine::social();
  if (!network.isLoggedIn()) return;
  // Both profile callbacks write only to Modules, so they capture nothing and need no living
  // controller. The two answers are independent: a missing name does not hold back the picture.
  network.GraphGet("/me?fields=first_name", [](const engine::SocialResult& result) {
    std::string why = result.error;
    std::optional<std::string> name;
    if (why.empty()) name = ReadFirstName(result.rawText, &why);
    if (!name) {
      engine::Log::Warning("social profile: no first name: ", why);
      return;
    }
    Modules::fbName = *name;
  });
  network.GraphGet("/me/picture?type=square&height=128&width=128",
                   [](const engine::SocialResult& result) {
                     if (!result.error.empty() || !result.texture) {
                       engine::Log::Warning("social profile: no picture: ", result.error);
                       return;
                     }
                     auto corner = LowerLeftCorner(*result.texture);
                     if (!corner) {
                       engine::Log::Warning("social profile: the picture is damaged");
                       return;
                     }
                     Modules::fbMyAvatar = std::move(corner);
                     Modules::fbLinkAvatar = FriendPictureAddress(engine::social().userId());
                   });
  // Set without waiting for either answer, since BuildBoard compares entry ids with it to leave
  // the player out of the opponents.
  Modules::fbID = network.userId();
}

// With check true nothing is posted yet: the stored score is read first, and TakeScores calls back
// here with false once it knows which score to send.
void FacebookController::PostScore(bool check) {
  checkScore = check;
  if (check) {
    GetScores();
    return;
  }
  // Something is posted in either case. With a stored 120 and a totalScore of 150 the new score
  // goes out as points; with a totalScore of 90 the stored 120 is sent again, so the record is not
  // lowered.
  const long long score = postNewScore ? ScorePoints(Modules::totalScore) : oldScore;
  engine::Weak<FacebookController> self(this);
  engine::social().GraphPost(
      "/me/scores", {{"score", std::to_string(score)}}, [self](const engine::SocialResult& result) {
        engine::Log::Info("Post score ", result.rawText,
                          result.error.empty() ? std::string() : " (" + result.error + ")");
        // Done either way: the friends' board still comes, with what the network holds.
        if (FacebookController* controller = self.get()) controller->isPostDone = true;
      });
}

void FacebookController::GetScores() {
  engine::SocialNetwork& network = engine::social();
  const std::string query = checkScore ? "/" + network.userId() + "/scores"
                                       : std::string("/app/scores?fields=score,user.limit(30)");
  engine::Weak<FacebookController> self(this);
  network.GraphGet(query, [self](const engine::SocialResult& result) {
    if (FacebookController* controller = self.get()) controller->TakeScores(result);
  });
}

bool FacebookController::GetScoresAfterPost() {
  if (!isPostDone) return false;
  // Lowered before asking, so one finished post leads to one request even when the caller keeps
  // trying.
  isPostDone = false;
  GetScores();
  return true;
}

// Handles both halves of the round. An error or unreadable answer returns early, leaving the list,
// the board and the flags as they were, so isGetDone is not raised.
void FacebookController::TakeScores(const engine::SocialResult& result) {
  std::string why = result.error;
  std::optional<std::vector<FriendScore>> entries;
  if (why.empty()) entries = ReadScoresAnswer(result.rawText, &why);
  if (!entries) {
    engine::Log::Warning("social scores: the answer is not used: ", why);
    return;
  }
  scoresList = std::move(*entries);
  BuildBoard(scoresList);
  if (checkScore) {
    // BuildBoard has just put the stored score into oldScore, so this comparison has to follow it.
    // An empty answer leaves oldScore at its earlier value, 0 at first.
    postNewScore = static_cast<float>(oldScore) < Modules::totalScore;
    PostScore(false);
  } else {
    isGetDone = true;
    // Opponents are gathered once; another friends' answer leaves them alone until getEnemy is set
    // again.
    getEnemy = false;
  }
}

void FacebookController::BuildBoard(const std::vector<FriendScore>& entries) {
  // The opponents are left untouched while the player's own score is being read, as that answer
  // holds no friends to beat.
  const bool enemies = getEnemy && Modules::countryEnemy != 1 && !checkScore;
  if (enemies) {
    Modules::fbNameEnemy.clear();
    Modules::fbHighScore.clear();
    Modules::fbAvatarEnemy.clear();
  }
  if (engine::GameObject* old = panelGetInfo.get()) engine::Destroy(old);
  panelGetInfo = nullptr;
  listAvatarFriend.clear();
  // Raised even if no new board follows, so pictures still on their way for the old one no longer
  // match.
  ++boardNumber_;
  if (!panelListFriend) {
    engine::Log::Warning("social scores: no board template");
    return;
  }
  engine::GameObject* panel = engine::Instantiate(panelListFriend, nullptr);
  BoardRows board = OpenBoard(*panel);
  if (!board.panel) return;
  panel->SetActive(false);  // until the ranking page places it
  panelGetInfo = panel;
  const std::string& me = Modules::fbID;
  for (size_t i = 0; i < entries.size(); ++i) {
    const FriendScore& entry = entries[i];
    const std::string name = FirstWord(entry.name);
    engine::GameObject* row =
        AddBoardRow(board, static_cast<int>(i) + 1, name, std::to_string(entry.score));
    if (checkScore) oldScore = entry.score;
    // The player's own entry is a record to beat, not an opponent.
    if (enemies && static_cast<float>(entry.score) >= Modules::totalScore && entry.id != me) {
      // The three lists grow together, so one index describes one opponent. A tie counts: against
      // a totalScore of 150, a friend with 150 is listed and one with 149 is not.
      Modules::fbNameEnemy.push_back(name);
      Modules::fbHighScore.push_back(static_cast<float>(entry.score));
      Modules::fbAvatarEnemy.push_back(FriendPictureAddress(entry.id));
    }
    // The empty place must exist before the request goes out, because the callback drops a picture
    // whose place lies beyond the list.
    listAvatarFriend.push_back(nullptr);
    AskRowPicture(entry, *row, i);
  }
  FinishBoard(board);
}

void FacebookController::AskRowPicture(const FriendScore& entry, engine::GameObject& row,
                                       size_t place) {
  engine::Weak<engine::Image> avatar(RowAvatar(row));
  engine::Weak<FacebookController> self(this);
  const int number = boardNumber_;
  engine::social().GraphGet("/" + entry.id + kPictureQuery,
                            [self, avatar, number, place](const engine::SocialResult& result) {
                              engine::Image* image = avatar.get();
                              if (!result.error.empty() || !result.texture || !image)
                                return;  // the row went
                              auto corner = LowerLeftCorner(*result.texture);
                              if (!corner) return;
                              FacebookController* controller = self.get();
                              // Place 2 of an old board and place 2 of the new one are different
                              // people, so the number must match before the picture is stored.
                              if (controller && controller->boardNumber_ == number &&
                                  place < controller->listAvatarFriend.size())
                                controller->listAvatarFriend[place] = corner;
                              // The list took its shared copy above; moving the pointer out has to
                              // come last.
                              image->sprite = std::move(corner);
                            });
}

nlohmann::json FacebookController::Describe() const {
  const engine::GameObject* board = panelGetInfo.get();
  nlohmann::json rows = DescribeScoreBoard(board, nullptr, listAvatarFriend)["rows"];
  return {{"isPostDone", isPostDone},
          {"isGetDone", isGetDone},
          {"getEnemy", getEnemy},
          {"checkScore", checkScore},
          {"oldScore", oldScore},
          {"postNewScore", postNewScore},
          {"board", board != nullptr},
          {"boardPlaced", Shown(panelGetInfo)},
          {"rows", rows}};
}
