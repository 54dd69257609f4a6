#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace score {

// The limits of the seed file; a file past the first three is refused whole, an entry past
// the others is skipped.
struct SeedLimits {
  size_t maxBytes = 256 * 1024;
  int maxDepth = 6;
  size_t maxUsers = 500;
  size_t maxFriends = 100;  // each user's, after friendship is made mutual
  size_t maxLoginBytes = 32;
  size_t maxIdBytes = 20;
  size_t maxNameBytes = 100;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct SocialUser {
  std::string login;  // [a-z0-9._-]
  std::string id;     // digits
  std::string name;
  std::string firstName;
  std::optional<long long> score;    // the seeded score, applied when none is stored
  std::array<Rgb, 2> colours;        // the picture's background and figure
  std::vector<std::string> friends;  // ids, in the file's order
};

// The app and its test users, as the operator's seed file gives them.
struct SocialSeed {
  std::string appId;
  std::string appName;
  std::vector<SocialUser> users;

  const SocialUser* ByLogin(std::string_view login) const;
  const SocialUser* ById(std::string_view id) const;
  bool AreFriends(std::string_view id, std::string_view other) const;
};

// Reads the seed's text: nothing, with the reason in *error, when the file as a whole is
// unusable; entries that are not are left out, each with a line in *skipped.
std::optional<SocialSeed> ParseSocialSeed(std::string_view text, std::string* error,
                                          std::vector<std::string>* skipped,
                                          const SeedLimits& limits = {});

// Reads the file and logs each entry left out.
std::optional<SocialSeed> LoadSocialSeed(const std::string& path, std::string* error,
                                         const SeedLimits& limits = {});

}  // namespace score
