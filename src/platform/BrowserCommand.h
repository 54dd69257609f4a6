#pragma once

#include <functional>
#include <string>

namespace platform {

// An address opener that runs `program` with the address as its only argument, without a
// shell, as $BROWSER is used where there is no desktop. It does not wait for the program;
// a thread of its own reaps it. False when the program could not be started.
std::function<bool(const std::string&)> BrowserCommandOpener(std::string program);

}  // namespace platform
