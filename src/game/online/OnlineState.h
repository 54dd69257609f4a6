#pragma once

#include <nlohmann/json_fwd.hpp>

// The online race as a tester follows it: the connection, the room and its players, the find
// box's search and countdown, the lobby and the race flag.
nlohmann::json DescribeOnline();
