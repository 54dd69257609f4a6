#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"

// The find-opponent box: connects, joins any waiting player (or waits as host), shows both
// pictures and counts 3, 2, 1, 0 before the host starts the race.
class MessageFindOpponent : public engine::Component {
 public:
  static constexpr int kCountFrom = 3;
  static constexpr float kCheckSeconds = 1.0f;

  engine::Weak<engine::Image> myAvatar;
  engine::Weak<engine::Image> enemyAvatar;
  engine::Weak<engine::GameObject> iconLoading;
  engine::Weak<engine::GameObject> numLoading;  // carries the countdown's label
  bool randomRoom = false;
  int countTime = kCountFrom;
  bool isClose = false;

  void Awake() override;
  void CallStart();
  void CheckRooms();
  void RunCountTime();
  void UpdateAvatarEnemy();
  void ButtonCloseBox();
  // The random join found no room: unless the box was closed, wait in a new room as host.
  void OnJoinRandomFailed();

 private:
  void ShowCount();
};
