#pragma once

#include "game/progression/MissionDialog.h"

// The missions dialog: what to collect ("x10" beside the pickup's icon) and what it pays
// ("x200" beside the reward's icon).
class MissionsController : public MissionDialog {
 public:
  engine::Weak<engine::Image> iconRequire;
  engine::Weak<engine::Text> numRequire;
  engine::Weak<engine::Image> iconResult;
  engine::Weak<engine::Text> numResult;

  MissionsController();
  void SetValueContent(const std::string& record) override;
  void GetValueMissions() { StartFetch(); }
  void GetNewMissions() { AcceptNew(); }
};
