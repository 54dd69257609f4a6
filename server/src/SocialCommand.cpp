/*
 * Lists the test users of a seed file, writing the list and the error messages to separate
 * streams, so the list stays free of other text.
 */
#include "SocialCommand.h"

#include "SocialSeed.h"

namespace score {

int RunSocialCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The words are matched by position, so the file name must come last.
  if (args.size() != 3 || args[0] != "users" || args[1] != "--social-users") {
    err << "usage: trambolt-server social users --social-users FILE\n";
    return 2;
  }
  std::string error;
  const auto seed = LoadSocialSeed(args[2], &error);
  if (!seed) {
    err << "trambolt-server: " << error << "\n";
    return 1;
  }
  for (const SocialUser& user : seed->users)
    out << user.login << '\t' << user.id << '\t' << user.name << '\n';
  return 0;
}

}  // namespace score
