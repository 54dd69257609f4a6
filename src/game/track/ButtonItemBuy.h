#pragma once

#include <string>

#include "engine/Component.h"

// A booster button of the run screen. Its item code says which booster it spends.
class ButtonItemBuy : public engine::Component {
 public:
  std::string codeItem;  // "headStart" or "scoreBooster"
};
