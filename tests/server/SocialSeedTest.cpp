/*
 * Checks the reading of the sandbox's user file and the picture drawn from a user's two colours.
 * ParseSocialSeed has two grades of failure, and the tests follow them: a file unusable as a whole
 * gives no seed and one error, while a bad entry is left out, named in the skipped list, and the
 * rest is kept. Limits can be passed in, so small ones let short texts go past them. The picture
 * test unpacks the PNG with zlib and looks at single pixels.
 */
#include "SocialSeed.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "SocialPicture.h"

namespace score {
namespace {

// A file that cannot be opened gives an empty text here; the failure then shows in the parse.
std::string Shipped() {
  std::ifstream file(std::string(TRAMBOLT_SOURCE_DIR) + "/server/data/social_users.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Puts the text into the list as it stands, so callers write the commas between entries themselves
// and can pass broken ones.
std::string WithUsers(const std::string& users) {
  return R"({"app": {"id": "7", "name": "App"}, "users": [)" + users + "]}";
}

// Goes first in the list, which is why the entry under test is "user 2" in the messages.
const std::string kGood =
    R"({"login": "ok", "id": "1", "name": "Ok User", "colours": ["#000000", "#ffffff"]})";

TEST(SocialSeedTest, TheShippedUsersAreThoseEveryoneReliesOn) {
  std::string error;
  std::vector<std::string> skipped;
  const auto seed = ParseSocialSeed(Shipped(), &error, &skipped);
  ASSERT_TRUE(seed) << error;
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(skipped.empty()) << skipped.front();
  EXPECT_EQ(seed->appId, "1000000000001");
  EXPECT_EQ(seed->appName, "Trambolt");
  // A missing score is nullopt, which is not the same as a score of 0. Friends are ids in
  // ascending order.
  struct Expected {
    std::string login, id, name, first;
    std::optional<long long> score;
    std::vector<std::string> friends;
  };
  const Expected expected[] = {
      {"ann", "1001", "Ann Lee", "Ann", std::nullopt, {"1002", "1003", "1004", "1005"}},
      {"bo", "1002", "Bo Nguyen Van", "Bo", 5200, {"1001", "1003"}},
      {"chloe", "1003", "Chloé Martin", "Chloé", 1800, {"1001", "1002"}},
      {"dmitri", "1004", "Dmitri Ivanov", "Dmitri", 950, {"1001"}},
      {"emma", "1005", "Emma Stone Walker", "Emma", std::nullopt, {"1001"}},
      {"farah", "1006", "Farah Haddad", "Farah", 3000, {"1007"}},
      {"gus", "1007", "Gus Park", "Gus", 250000, {"1006"}},
  };
  ASSERT_EQ(seed->users.size(), std::size(expected));
  for (size_t i = 0; i < seed->users.size(); ++i) {
    const SocialUser& user = seed->users[i];
    const Expected& want = expected[i];
    EXPECT_EQ(user.login, want.login);
    EXPECT_EQ(user.id, want.id);
    EXPECT_EQ(user.name, want.name);
    EXPECT_EQ(user.firstName, want.first);
    EXPECT_EQ(user.score, want.score) << user.login;
    // Sorted in a copy, since the order in which friendships are recorded does not matter here.
    std::vector<std::string> friends = user.friends;
    std::sort(friends.begin(), friends.end());
    EXPECT_EQ(friends, want.friends) << user.login;
  }
}

TEST(SocialSeedTest, RefusesAFileThatIsUnusableAsAWhole) {
  SeedLimits small;
  small.maxBytes = 600;
  small.maxUsers = 2;
  // The outer object and ten arrays make 11 levels, past the 6 allowed.
  const std::string deep = "{\"app\":" + std::string(10, '[') + std::string(10, ']') + "}";
  struct Case {
    std::string text, why;
  };
  // Errors are compared whole. The row of three good entries also repeats a login, yet the count
  // is what gets reported; the padded row is good JSON whose trailing spaces alone take it past
  // 600 bytes.
  const Case cases[] = {
      {"{", "not JSON"},
      {"[]", "not a JSON object"},
      {deep, "nested deeper than 6 levels"},
      {WithUsers(kGood) + std::string(600, ' '), "larger than 600 bytes"},
      {R"({"users": []})", "no \"app\" object"},
      {R"({"app": {"id": "07", "name": "A"}, "users": []})", "bad app id"},
      {R"({"app": {"id": "7", "name": ""}, "users": []})", "bad app name"},
      {R"({"app": {"id": "7", "name": "A"}, "users": {}})", "no \"users\" list"},
      {WithUsers(kGood + "," + kGood + "," + kGood), "more than 2 users"},
      {WithUsers(R"({"login": "x"})"), "no usable user"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseSocialSeed(c.text, &error, nullptr, small)) << c.why;
    EXPECT_EQ(error, c.why);
  }
}

TEST(SocialSeedTest, LeavesOutEachMalformedEntryAndNamesIt) {
  struct Case {
    std::string entry, why;
  };
  const Case cases[] = {
      {R"("ann")", "user 2: not an object"},
      {R"({"login": "Ann", "id": "2", "name": "A", "colours": ["#000000", "#ffffff"]})",
       "user 2: bad login"},
      {R"({"login": "a", "id": "2x", "name": "A", "colours": ["#000000", "#ffffff"]})",
       "user 2 (a): bad id"},
      {R"({"login": "a", "id": "2", "name": "A\u0001", "colours": ["#000000", "#ffffff"]})",
       "user 2 (a): bad name"},
      {R"({"login": "a", "id": "2", "name": "A", "score": -1, "colours": ["#000000", "#ffffff"]})",
       "user 2 (a): bad score"},
      {R"({"login": "a", "id": "2", "name": "A", "score": 2147483648, "colours": ["#000000", "#ffffff"]})",
       "user 2 (a): bad score"},
      {R"({"login": "a", "id": "2", "name": "A", "colours": ["#000000"]})",
       "user 2 (a): colours must be"},
      {R"({"login": "a", "id": "2", "name": "A", "colours": ["#00000g", "#ffffff"]})",
       "user 2 (a): colours must be"},
      {R"({"login": "a", "id": "2", "name": "A", "colours": ["#000000", "#ffffff"], "friends": [1]})",
       "user 2 (a): bad friends"},
      {R"({"login": "ok", "id": "2", "name": "A", "colours": ["#000000", "#ffffff"]})",
       "user 2 (ok): repeats the login"},
      {R"({"login": "a", "id": "2", "name": "A", "colours": ["#000000", "#ffffff"], "friends": ["ghost"]})",
       "user a: friend \"ghost\" is not a user"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<std::string> skipped;
    const auto seed = ParseSocialSeed(WithUsers(kGood + "," + c.entry), &error, &skipped);
    ASSERT_TRUE(seed) << c.why << ": " << error;
    EXPECT_NE(seed->ByLogin("ok"), nullptr) << c.why;
    ASSERT_EQ(skipped.size(), 1u) << c.why;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(skipped[0].rfind(c.why, 0), 0u) << skipped[0];
  }
}

TEST(SocialSeedTest, FriendshipIsMutualAndBounded) {
  SeedLimits limits;
  limits.maxFriends = 1;
  std::vector<std::string> skipped;
  // "b" names "ok", which makes 1 and 2 friends both ways and fills the single place of each. When
  // "c" then names "b", there is no place left, so that friendship is dropped and reported.
  const auto seed = ParseSocialSeed(
      WithUsers(
          kGood +
          R"(, {"login": "b", "id": "2", "name": "B", "colours": ["#000000", "#ffffff"], "friends": ["ok"]},
                           {"login": "c", "id": "3", "name": "C", "colours": ["#000000", "#ffffff"], "friends": ["b"]})"),
      nullptr, &skipped, limits);
  ASSERT_TRUE(seed);
  EXPECT_TRUE(seed->AreFriends("1", "2"));
  EXPECT_TRUE(seed->AreFriends("2", "1"));
  EXPECT_FALSE(seed->AreFriends("2", "3")) << "past the bound of one friend";
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(skipped[0].find("past 1 friends"), std::string::npos) << skipped[0];
}

// Unpacks the picture's pixels to check what it shows.
TEST(SocialSeedTest, APictureShowsTheFigureOnTheBackground) {
  const std::string png = DrawUserPicture({Rgb{0x20, 0x40, 0x80}, Rgb{0xff, 0xee, 0xdd}});
  // In a PNG chunk the four bytes before the type hold the data length, big-endian, and the data
  // follows the type. Only the first IDAT is read, so all pixels must be in one chunk.
  const size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  const auto length = static_cast<uLongf>((static_cast<unsigned char>(png[idat - 4]) << 24) |
                                          (static_cast<unsigned char>(png[idat - 3]) << 16) |
                                          (static_cast<unsigned char>(png[idat - 2]) << 8) |
                                          static_cast<unsigned char>(png[idat - 1]));
  // Each row is a filter byte and three bytes per pixel: for 128 pixels that is 1 + 384 = 385
  // bytes, and 49280 for the 128 rows.
  std::string raw(kPictureSize * (1 + kPictureSize * 3), '\0');
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                       reinterpret_cast<const Bytef*>(png.data() + idat + 4), length),
            Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  // Takes the bytes as they stand, which gives colours only for rows with filter type 0. For
  // example, pixel (64, 50) starts at 50 * 385 + 1 + 192 = 19443.
  const auto pixel = [&](int x, int y) {
    const size_t at = static_cast<size_t>(y) * (1 + kPictureSize * 3) + 1 + x * 3;
    return Rgb{static_cast<std::uint8_t>(raw[at]), static_cast<std::uint8_t>(raw[at + 1]),
               static_cast<std::uint8_t>(raw[at + 2])};
  };
  // The two colours differ in all three channels, so one channel is enough to tell figure from
  // background.
  const Rgb corner = pixel(127, 127), head = pixel(64, 50), shoulder = pixel(64, 120);
  EXPECT_EQ(corner.b, 0x80) << "the lower corner is the background";
  EXPECT_EQ(head.r, 0xff);
  EXPECT_EQ(head.b, 0xdd);
  EXPECT_EQ(shoulder.g, 0xee);
}

}  // namespace
}  // namespace score
