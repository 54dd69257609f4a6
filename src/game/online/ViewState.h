#pragma once

#include <nlohmann/json.hpp>

// The race's live picture and result as a tester follows them: frames sent, taken in and
// refused, the last frame's size, and the result shown, if any.
nlohmann::json DescribeViewState();
