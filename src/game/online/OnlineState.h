#pragma once

#include <nlohmann/json_fwd.hpp>

// The online race as a tester follows it: the connection, the room and its players, the find
// box's search and countdown, the lobby and the race flag.
nlohmann::json DescribeOnline();

// A headless game keeps to the wall clock from the moment a player goes online (the find box,
// the lobby or a room panel shown) and while connected: a connection being made takes real
// time, in which a game running free would play its whole script.
bool OnlineNeedsWallClock();
