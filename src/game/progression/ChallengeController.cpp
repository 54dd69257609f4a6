/*
 * Gives the shared dialog what is particular to the challenge. A static table of hub fields, save
 * and reset functions, record check and texts goes to the base constructor, and the base calls
 * SetValueContent to turn a record into the word on show.
 */
#include "game/progression/ChallengeController.h"

#include "game/core/Modules.h"
#include "game/progression/MissionRecords.h"

namespace {

const MissionDialog::Kind& ChallengeKind() {
  // A function-local static, because the dialog keeps a reference to it and not a copy: the table
  // has to outlive the dialog.
  static const MissionDialog::Kind kind{
      "challenge",
      "ChallengeiRun",
      "GetValueChallenge",
      &Modules::dataChallengeUse,
      &Modules::dataChallengeNew,
      &Modules::dataChallengeOld,
      &Modules::newChallenge,
      &Modules::autoGetChallenge,
      &Modules::linkGetChallenge,
      &Modules::SaveDataChallenge,
      &Modules::ResetChallenge,
      [](std::string_view record) { return ParseChallengeRecord(record).has_value(); },
      &AllLanguages::menuChallenge,
      &AllLanguages::menuTitleChallenge,
      &AllLanguages::menuNoteChallenge,
      &AllLanguages::menuNoChallenge};
  return kind;
}

}  // namespace

ChallengeController::ChallengeController() : MissionDialog(ChallengeKind()) {}

void ChallengeController::SetValueContent(const std::string& record) {
  const auto challenge = ParseChallengeRecord(record);
  if (!challenge) return;
  std::string word;
  for (const std::string& letter : challenge->letters) word += letter;
  if (engine::Text* label = textValueText.get()) label->text = word;
}
