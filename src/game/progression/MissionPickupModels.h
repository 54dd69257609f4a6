#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "game/core/Modules.h"

// The mission kinds and the letters A to Z as the track shows them: hidden models under holder,
// built once from the content templates "MissionPickup0".. and "LetterPickup", with the
// mission kinds' icons (one each, in order). Pickups copy them as they are restored.
std::vector<ListMissionsClass> BuildMissionModels(engine::GameObject* holder,
                                                  const std::vector<Picture>& icons);
std::vector<ListChallengeClass> BuildLetterModels(engine::GameObject* holder);
