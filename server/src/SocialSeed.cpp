/*
 * Turns the operator's JSON seed into one app and its users, with friendships made mutual.
 * LoadSocialSeed reads the file and logs; ParseSocialSeed works on the text alone, in two passes.
 * ReadUser first checks each entry and sets its friends' logins aside, then LinkFriends resolves
 * those logins to ids once the accepted users are all known. A fault in the file's frame or in the
 * app fails the whole parse, while a bad user entry or an unknown friend is skipped with a line
 * saying why.
 */
#include "SocialSeed.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "LimitedJson.h"
#include "Log.h"
#include "MissionsFile.h"

namespace score {

namespace {

using nlohmann::json;

// Walks the text one character at a time: the lead byte tells how many continuation bytes follow,
// and each of those must look like 10xxxxxx. For "é", bytes c3 a9, c3 asks for one more, a9 & c0
// is 80, and i moves on by 2. Control bytes are refused, line breaks among them. Empty text
// passes, so IsName tests for that itself.
bool IsUtf8Text(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (byte < 0x20 || byte == 0x7f) return false;
    if (byte < 0x80)
      extra = 0;
    else if ((byte & 0xe0) == 0xc0 && byte >= 0xc2)
      extra = 1;
    else if ((byte & 0xf0) == 0xe0)
      extra = 2;
    else if ((byte & 0xf8) == 0xf0 && byte <= 0xf4)
      extra = 3;
    else
      return false;
    // The last continuation byte sits at i + extra, so that index must exist before the loop reads
    // it. A final c3 in a 5-byte text gives 4 + 1 >= 5 and is refused.
    if (extra > 0 && i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Returns a pointer into object, valid only while that JSON lives. Null covers both a missing key
// and a value of another type.
const std::string* StringMember(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

bool IsLogin(const std::string& text, size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
  });
}

// Ids stay text, so a leading zero is refused to give each number one spelling: "7" passes, "07"
// does not, and neither does "0".
bool IsDigits(const std::string& text, size_t maxBytes) {
  return !text.empty() && text.size() <= maxBytes && text[0] != '0' &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsName(const std::string* text, size_t maxBytes) {
  return text && !text->empty() && text->size() <= maxBytes && IsUtf8Text(*text);
}

std::optional<Rgb> ParseColour(const json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  unsigned packed = 0;
  // The end check makes all six characters count; without it "#12x456" would pass as 0x12. For
  // "#1e90ff" packed is 0x1e90ff, and the shifts with the cut to 8 bits give r 0x1e, g 0x90 and b
  // 0xff.
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, packed, 16);
  if (error != std::errc() || end != text.data() + 7) return std::nullopt;
  return Rgb{static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
             static_cast<std::uint8_t>(packed)};
}

// The highest score the graph takes.
constexpr long long kMaxScore = 2147483647;

// One user entry; its friends stay logins until every user is known. Empty: the reason.
std::string ReadUser(const json& entry, const SeedLimits& limits, SocialUser& user,
                     std::vector<std::string>& friendLogins) {
  if (!entry.is_object()) return "not an object";
  const std::string* login = StringMember(entry, "login");
  if (!login || !IsLogin(*login, limits.maxLoginBytes)) return "bad login";
  user.login = *login;
  const std::string* id = StringMember(entry, "id");
  if (!id || !IsDigits(*id, limits.maxIdBytes)) return "bad id";
  user.id = *id;
  const std::string* name = StringMember(entry, "name");
  if (!IsName(name, limits.maxNameBytes)) return "bad name";
  user.name = *name;
  const std::string* first = StringMember(entry, "first_name");
  if (first && !IsName(first, limits.maxNameBytes)) return "bad first_name";
  // Without first_name, the name up to its first space is used: "Ann Lee" gives "Ann". With no
  // space, find returns npos and substr keeps the whole name.
  user.firstName = first ? *first : user.name.substr(0, user.name.find(' '));
  // A missing or null score leaves the optional empty, which is not the same as 0:
  // SocialSandbox::Open seeds a 0 but passes over an empty score.
  if (const auto score = entry.find("score"); score != entry.end() && !score->is_null()) {
    if (!score->is_number_integer() || score->get<long long>() < 0 ||
        score->get<long long>() > kMaxScore)
      return "bad score";
    user.score = score->get<long long>();
  }
  const auto colours = entry.find("colours");
  if (colours == entry.end() || !colours->is_array() || colours->size() != 2)
    return "colours must be two \"#rrggbb\"";
  for (size_t i = 0; i < 2; ++i) {
    const auto colour = ParseColour((*colours)[i]);
    if (!colour) return "colours must be two \"#rrggbb\"";
    user.colours[i] = *colour;
  }
  if (const auto friends = entry.find("friends"); friends != entry.end()) {
    if (!friends->is_array() || friends->size() > limits.maxFriends) return "bad friends";
    for (const json& other : *friends) {
      if (!other.is_string()) return "bad friends";
      friendLogins.push_back(other.get<std::string>());
    }
  }
  return {};
}

// When two users name each other, the pair comes up twice; the search keeps the second time from
// adding the ids again.
void AddFriend(SocialUser& user, const std::string& id) {
  if (std::find(user.friends.begin(), user.friends.end(), id) == user.friends.end())
    user.friends.push_back(id);
}

// Friendship goes both ways, whichever side the file names it on.
void LinkFriends(SocialSeed& seed, const std::vector<std::vector<std::string>>& logins,
                 const SeedLimits& limits, std::vector<std::string>& skipped) {
  for (size_t i = 0; i < seed.users.size(); ++i) {
    for (const std::string& login : logins[i]) {
      SocialUser& user = seed.users[i];
      auto other = std::find_if(seed.users.begin(), seed.users.end(),
                                [&](const SocialUser& u) { return u.login == login; });
      if (other != seed.users.end() && other->id == user.id) {
        skipped.push_back("user " + user.login + ": is not a friend of their own");
        continue;
      }
      if (other == seed.users.end()) {
        // The name goes into a log line: only when it reads as a login.
        const std::string shown =
            IsLogin(login, limits.maxLoginBytes) ? "\"" + login + "\"" : "(malformed)";
        skipped.push_back("user " + user.login + ": friend " + shown + " is not a user");
        continue;
      }
      // A new link adds an id to both lists, so both must have room. A pair already linked passes
      // the limit check, because naming it again adds nothing.
      const bool known =
          std::find(user.friends.begin(), user.friends.end(), other->id) != user.friends.end();
      if (!known && (user.friends.size() >= limits.maxFriends ||
                     other->friends.size() >= limits.maxFriends)) {
        skipped.push_back("user " + user.login + ": friend " + login + " is past " +
                          std::to_string(limits.maxFriends) + " friends");
        continue;
      }
      AddFriend(user, other->id);
      AddFriend(*other, user.id);
    }
  }
}

}  // namespace

// The result points into users, so it is valid only until that vector is changed or destroyed.
// Null means no such login.
const SocialUser* SocialSeed::ByLogin(std::string_view login) const {
  for (const SocialUser& user : users)
    if (user.login == login) return &user;
  return nullptr;
}

const SocialUser* SocialSeed::ById(std::string_view id) const {
  for (const SocialUser& user : users)
    if (user.id == id) return &user;
  return nullptr;
}

// Looks only at id's own list, which is enough after LinkFriends has written each link on both
// sides. An unknown id gives false.
bool SocialSeed::AreFriends(std::string_view id, std::string_view other) const {
  const SocialUser* user = ById(id);
  return user &&
         std::find(user->friends.begin(), user->friends.end(), other) != user->friends.end();
}

std::optional<SocialSeed> ParseSocialSeed(std::string_view text, std::string* error,
                                          std::vector<std::string>* skippedOut,
                                          const SeedLimits& limits) {
  auto fail = [&](std::string why) -> std::optional<SocialSeed> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::string refusal;
  const auto read = ReadLimitedJson<json>(text, limits.maxBytes, limits.maxDepth, &refusal);
  if (!read) return fail(refusal);
  const json& root = *read;
  if (!root.is_object()) return fail("not a JSON object");
  SocialSeed seed;
  const auto app = root.find("app");
  if (app == root.end() || !app->is_object()) return fail("no \"app\" object");
  const std::string* appId = StringMember(*app, "id");
  const std::string* appName = StringMember(*app, "name");
  if (!appId || !IsDigits(*appId, limits.maxIdBytes)) return fail("bad app id");
  if (!IsName(appName, limits.maxNameBytes)) return fail("bad app name");
  seed.appId = *appId;
  seed.appName = *appName;
  const auto users = root.find("users");
  if (users == root.end() || !users->is_array()) return fail("no \"users\" list");
  if (users->size() > limits.maxUsers)
    return fail("more than " + std::to_string(limits.maxUsers) + " users");
  std::vector<std::string> skipped;
  std::vector<std::vector<std::string>> friendLogins;
  for (size_t i = 0; i < users->size(); ++i) {
    SocialUser user;
    std::vector<std::string> logins;
    std::string why = ReadUser((*users)[i], limits, user, logins);
    // Only accepted users are compared, so the first good entry keeps its login and id, and a
    // later one repeating either is left out.
    if (why.empty() && (seed.ByLogin(user.login) || seed.ById(user.id)))
      why = "repeats the login or id of an earlier user";
    if (!why.empty()) {
      const std::string label = user.login.empty() ? "" : " (" + user.login + ")";
      // The number is the entry's place in the file counted from 1, not its index in seed.users.
      // The label is fit for a log line because ReadUser sets login only after IsLogin has passed
      // it.
      skipped.push_back("user " + std::to_string(i + 1) + label + ": " + why + "; left out");
      continue;
    }
    // Both lists grow together, and only for accepted entries, because LinkFriends pairs them by
    // index.
    seed.users.push_back(std::move(user));
    friendLogins.push_back(std::move(logins));
  }
  if (seed.users.empty()) return fail("no usable user");
  LinkFriends(seed, friendLogins, limits, skipped);
  if (skippedOut) *skippedOut = std::move(skipped);
  return seed;
}

std::optional<SocialSeed> LoadSocialSeed(const std::string& path, std::string* error,
                                         const SeedLimits& limits) {
  const auto text = ReadSmallFile(path, limits.maxBytes, error);
  if (!text) return std::nullopt;
  std::vector<std::string> skipped;
  std::string why;
  auto seed = ParseSocialSeed(*text, &why, &skipped, limits);
  if (!seed) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  }
  // Reached only when the seed is usable; after a failed parse the caller gets the reason in error
  // and no entry is logged.
  for (const std::string& line : skipped) LogLine("social seed " + path + ": " + line);
  return seed;
}

}  // namespace score
