/*
 * Checks that a geocoding query yields a point only when latlng holds two finite numbers in range,
 * and that CheckRequest sends the geocoding path to that parser. The first test runs a table of
 * queries through ParseGeocodeQuery; the second goes through the whole request check, including
 * its status codes.
 */
#include "GeocodeQuery.h"

#include <gtest/gtest.h>

#include "Request.h"

namespace score {
namespace {

struct QueryCase {
  std::string query;
  bool valid;
  // Left at zero for refused queries, where they are not compared.
  double latitude = 0, longitude = 0;
};

TEST(GeocodeQueryTest, ReadsTwoFiniteNumbersInRangeAndRefusesTheRest) {
  // The limits themselves pass: 90,180 is valid and 90.0001 is not. A leading plus fails both
  // ways, as + decodes to a space and %2B to a real plus. The pad case has a good point and an
  // unknown key, so its length is what refuses it.
  const QueryCase cases[] = {
      {"latlng=48.8566,2.3522&sensor=true", true, 48.8566, 2.3522},
      {"sensor=true&latlng=-29.31,27.48", true, -29.31, 27.48},
      {"latlng=48.8566%2C2.3522", true, 48.8566, 2.3522},
      {"latlng=90,180", true, 90, 180},
      {"latlng=-90,-180&sensor=false", true, -90, -180},
      {"latlng=1e1,2E-1", true, 10, 0.2},
      {"latlng=0,0&key=abc", true, 0, 0},  // other keys are ignored
      {"", false},
      {"sensor=true", false},
      {"latlng=", false},
      {"latlng=48.8", false},
      {"latlng=48.8,", false},
      {"latlng=,2.3", false},
      {"latlng=48.8,2.3,1", false},
      {"latlng=90.0001,0", false},
      {"latlng=0,-180.5", false},
      {"latlng=nan,0", false},
      {"latlng=inf,0", false},
      {"latlng=0,1e400", false},
      {"latlng=+1,2", false},  // '+' is a space
      {"latlng=%2B1,2", false},
      {"latlng=1 ,2", false},
      {"latlng=0x10,2", false},
      {"latlng=1,2&sensor=maybe", false},
      {"latlng=1,2&latlng=3,4", false},
      {"latlng=%zz", false},
      {"latlng=" + std::string(62, '0') + "1,2", false},  // 65 bytes
      {"latlng=1,2&pad=" + std::string(600, 'x'), false},
  };
  for (const QueryCase& c : cases) {
    const auto point = ParseGeocodeQuery(c.query);
    // An assertion, because the lines below read the point and must not run on a wrong outcome.
    ASSERT_EQ(point.has_value(), c.valid) << c.query;
    if (!point) continue;
    EXPECT_DOUBLE_EQ(point->latitude, c.latitude) << c.query;
    EXPECT_DOUBLE_EQ(point->longitude, c.longitude) << c.query;
  }
}

TEST(GeocodeQueryTest, TheRequestCheckRoutesTheRootPathOutsideTheBasePath) {
  // The base path is /scores/, yet the geocoding path is matched from the root without it.
  const CheckedRequest ok =
      CheckRequest("GET", "/maps/api/geocode/xml?latlng=40.4,-3.7&sensor=true", "", "/scores/");
  ASSERT_EQ(ok.kind, RequestKind::Geocode);
  ASSERT_TRUE(ok.point.has_value());
  EXPECT_DOUBLE_EQ(ok.point->latitude, 40.4);

  const CheckedRequest noQuery = CheckRequest("GET", "/maps/api/geocode/xml", "", "/");
  EXPECT_EQ(noQuery.kind, RequestKind::Geocode);
  // The kind alone does not promise a point, so code handling a Geocode request has to test for
  // one.
  EXPECT_FALSE(noQuery.point.has_value());

  // A known path with the wrong method gives 405, while the json variant is an unknown path and
  // gives 404.
  EXPECT_EQ(CheckRequest("POST", "/maps/api/geocode/xml?latlng=1,2", "", "/").status, 405);
  EXPECT_EQ(CheckRequest("GET", "/maps/api/geocode/json?latlng=1,2", "", "/").status, 404);
}

}  // namespace
}  // namespace score
