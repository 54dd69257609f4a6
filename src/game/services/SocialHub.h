#pragma once

#include <string>

#include "engine/Social.h"

// The invitation the menu sends: the localised message and title, up to 100 friends.
engine::AppRequestContent InviteRequest();

// What the share post says: the game, then the player's best score.
std::string ShareDescription();

// A score as the share post writes it: whole numbers without a point, others as they are.
std::string DefaultNumberText(float value);
