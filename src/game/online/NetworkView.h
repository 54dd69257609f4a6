#pragma once

#include "engine/Component.h"

// Marks an object that both copies of the game know by the same view id.
class NetworkView : public engine::Component {
 public:
  int viewId = 0;
  bool isMine = false;
};
