#pragma once

#include "game/progression/MissionDialog.h"

// The challenge dialog: the word whose letters to collect in order.
class ChallengeController : public MissionDialog {
 public:
  engine::Weak<engine::Text> textValueText;

  ChallengeController();
  void SetValueContent(const std::string& record) override;
  void GetValueChallenge() { StartFetch(); }
  void GetNewChallenge() { AcceptNew(); }
};
