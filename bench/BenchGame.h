#pragma once

#include <filesystem>
#include <string_view>

#include "support/TempDir.h"

// The loading screen run into the game scene with the real content, seeded so every run of a
// benchmark sees the same track. With `play`, a run starts and goes on for a few seconds, so
// the chain is full of barriers and pickups. False when the game scene was not reached.
bool EnterGame(bool play);
