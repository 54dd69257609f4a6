/*
 * Binds the shared dialog to the hub's mission fields and draws a mission record as two pairs of
 * icon and number, what is required and what it pays. MissionsKind supplies the table the base
 * class works from, and the base calls SetValueContent when a record is to be shown.
 */
#include "game/progression/MissionsController.h"

#include "game/core/Modules.h"
#include "game/progression/MissionRecords.h"

namespace {

// Declared ahead for the constructor; the definition further down is in the same unnamed
// namespace.
const MissionDialog::Kind& MissionsKind();

}  // namespace

MissionsController::MissionsController() : MissionDialog(MissionsKind()) {}

void MissionsController::SetValueContent(const std::string& record) {
  const auto mission = ParseMissionRecord(record);
  // A malformed record leaves the display as it was. A parsed one has both indexes checked against
  // the hub's lists, so the lookups below need no range check.
  if (!mission) return;
  if (engine::Image* icon = iconRequire.get())
    icon->sprite = Modules::listMissions[static_cast<std::size_t>(mission->kind)].icon;
  if (engine::Text* count = numRequire.get()) count->text = "x" + std::to_string(mission->count);
  if (engine::Image* icon = iconResult.get())
    icon->sprite = Modules::listIconBonus[static_cast<std::size_t>(mission->rewardKind)];
  // Coins are paid in whole hundreds: the dialog promises what the player will get.
  const int paid = mission->rewardKind == 0 ? Modules::CoinsPaidFor(mission->rewardAmount)
                                            : mission->rewardAmount;
  if (engine::Text* amount = numResult.get()) amount->text = "x" + std::to_string(paid);
}

namespace {

const MissionDialog::Kind& MissionsKind() {
  static const MissionDialog::Kind kind{
      "missions",
      "MissionsiRun",
      "GetValueMissions",
      &Modules::dataMissionsUse,
      &Modules::dataMissionsNew,
      &Modules::dataMissionsOld,
      &Modules::newMissions,
      &Modules::autoGetMissions,
      &Modules::linkGetMissions,
      &Modules::SaveDataMissions,
      &Modules::ResetMissions,
      [](std::string_view record) { return ParseMissionRecord(record).has_value(); },
      &AllLanguages::menuMissions,
      &AllLanguages::menuTitleMissions,
      &AllLanguages::menuNoteMissions,
      &AllLanguages::menuNoMissions};
  return kind;
}

}  // namespace
