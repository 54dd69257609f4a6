#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace score {

// `trambolt-server social users --social-users FILE`: one line per test user of the seed,
// LOGIN<TAB>ID<TAB>FULL NAME, in the file's order (the words after "social"). Returns the
// exit code: 0 done, 1 the file could not be read, 2 a bad command line.
int RunSocialCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace score
