#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace score {

// `trambolt-server missions show|set ...`: the operator's view and edit of the schedule file
// (the words after "missions"). Returns the exit code: 0 done, 1 the file could not be read or
// written, 2 a bad command line or record.
int RunMissionsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace score
