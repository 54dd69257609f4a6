#pragma once

// The game's small pictures, drawn by code: the power-up icons of the timer panels (hoverboard,
// sneakers, magnet, jetpack, multiplier, hoverbike), the two booster icons and the empty avatar.
// Published to Modules; a second call keeps the first set.
void CreateGameIcons();

#include <memory>
#include <vector>

#include "engine/Texture.h"

// The mystery box, and the glow behind what it holds.
std::shared_ptr<const engine::Texture> GiftBoxIcon();
std::shared_ptr<const engine::Texture> GlowIcon();

// A small flag for each language of the interface, in the order of the language table.
std::vector<std::shared_ptr<const engine::Texture>> LanguageFlags();

// The ranking buttons' cup.
std::shared_ptr<const engine::Texture> TrophyIcon();

// The settings button's cog.
std::shared_ptr<const engine::Texture> GearIcon();

// A white padlock, over a booster that cannot be used yet.
std::shared_ptr<const engine::Texture> LockIcon();

// The key of the menu's key counter.
std::shared_ptr<const engine::Texture> KeyIcon();

// A white ring, for radial countdowns.
std::shared_ptr<const engine::Texture> RingIcon();

// A cross on a round badge: closes or turns down a box.
std::shared_ptr<const engine::Texture> CloseIcon();

// A gold arrow pointing left, turned anticlockwise by quarter turns (1 down, 2 right, 3 up).
std::shared_ptr<const engine::Texture> ArrowIcon(int quarterTurns);

// The mission kinds' pickups, by kind (trophy, gem, heart, crown, star), and the menu's
// missions and challenge buttons.
std::vector<std::shared_ptr<const engine::Texture>> MissionKindIcons();
std::shared_ptr<const engine::Texture> MissionsButtonIcon();
std::shared_ptr<const engine::Texture> ChallengeButtonIcon();

// The menu's share, invite and rate buttons.
std::shared_ptr<const engine::Texture> ShareButtonIcon();
std::shared_ptr<const engine::Texture> InviteButtonIcon();
std::shared_ptr<const engine::Texture> RateButtonIcon();
