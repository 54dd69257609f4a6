#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Social.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "game/services/SocialAnswers.h"

// Every call to the social network: start-up and resume, the login with its one-time bonus,
// the player's name and picture, and the friends' score cycle that builds the friends' board
// and, in friends mode, the opponents to beat. One object for the whole game.
class FacebookController : public engine::Component {
 public:
  std::shared_ptr<const engine::Template> panelListFriend;  // the board copied for each answer
  engine::Weak<engine::GameObject> panelGetInfo;            // the board built last
  bool isPostDone = false;
  bool isGetDone = false;
  bool getEnemy = true;    // the next board also fills the opponents to beat
  bool checkScore = true;  // the next score read is the player's own stored score
  int oldScore = 0;
  bool postNewScore = true;
  std::vector<FriendScore> scoresList;
  // The pictures of the current board's rows, by place; null until one arrives.
  std::vector<std::shared_ptr<const engine::Texture>> listAvatarFriend;

  // The one in the game, or null.
  static FacebookController* Find();
  // The one on `holder`, which takes the hub's controller object when it is not set yet.
  static FacebookController* On(engine::Weak<engine::GameObject>& holder);

  void Awake() override;
  void Start() override;
  // Back from the background (true going there, which changes nothing).
  void OnApplicationPause(bool pauseStatus);

  void FBlogin();
  void LoginReadCallback(const engine::SocialResult& result);
  void PostScore(bool check);
  void GetScores();
  // Once the score post is done: clears that and asks for the friends' scores. False while
  // the post is still out, for the caller to try again.
  bool GetScoresAfterPost();

  // The controller's flags and its board's rows, as a tester reads them.
  nlohmann::json Describe() const;

 private:
  void AfterInit();
  void LoadProfile();
  void TakeScores(const engine::SocialResult& result);
  void BuildBoard(const std::vector<FriendScore>& entries);
  void AskRowPicture(const FriendScore& entry, engine::GameObject& row, size_t place);

  int boardNumber_ = 0;  // tells a late picture which board it was for
};

// The public address of a user's picture on the network.
std::string FriendPictureAddress(const std::string& userId);
