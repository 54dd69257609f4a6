#pragma once

#include "engine/Component.h"

// An object addressed over the room service: its view id, and whether this client owns it.
class NetworkView : public engine::Component {
 public:
  int viewId = 0;
  bool isMine = false;
};
