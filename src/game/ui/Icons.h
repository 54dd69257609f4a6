#pragma once

// The game's small pictures, drawn by code: the power-up icons of the timer panels (hoverboard,
// sneakers, magnet, jetpack, multiplier, hoverbike), the two booster icons and the empty avatar.
// Published to Modules; a second call keeps the first set.
void CreateGameIcons();
