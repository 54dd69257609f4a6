// The geocoding answer of the real program, from the country boundaries Debian ships.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HttpTestClient.h"
#include "support/ServiceProcess.h"
#include "support/TempDir.h"

namespace score_test {
namespace {

constexpr const char* kBoundaries = "/usr/share/gmt-dcw/dcw-gmt.nc";

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  if (start == std::string::npos) return "";
  const size_t end = text.find(close, start + open.size());
  return end == std::string::npos ? ""
                                  : text.substr(start + open.size(), end - start - open.size());
}

std::string Target(const std::string& latlng) {
  return "/maps/api/geocode/xml?latlng=" + latlng + "&sensor=true";
}

class GeocodeServiceTest : public ::testing::Test {
 protected:
  std::string Db() const { return "sqlite:" + (folder_.path() / "scores.sqlite").string(); }
  TempDir folder_{"trambolt-geocode-test"};
};

struct PointCase {
  const char* place;
  const char* latlng;
  const char* code;  // "": no country there
};

TEST_F(GeocodeServiceTest, AnswersTheCountryOfEachPoint) {
  if (!std::filesystem::exists(kBoundaries)) GTEST_SKIP() << "gmt-dcw is not installed";
  // The boundaries are still loading when the first request arrives: it waits for them.
  ServiceProcess service({"--db", Db(), "--geocode-data", kBoundaries, "--base-path", "/s/"});
  ASSERT_TRUE(service.running()) << service.why();
  HttpTestClient client(service.port());
  const PointCase cases[] = {
      {"Paris", "48.8566,2.3522", "FR"},
      {"Madrid", "40.4168,-3.7038", "ES"},
      {"Berlin", "52.52,13.405", "DE"},
      {"Maseru, inside South Africa's outline", "-29.31,27.48", "LS"},
      {"Cape Town", "-33.92,18.42", "ZA"},
      {"Moscow", "55.7558,37.6173", "RU"},
      {"Chukotka, east of 180 in the file", "64.73,177.5", "RU"},
      {"Suva", "-18.14,178.44", "FJ"},
      {"Wellington", "-41.29,174.78", "NZ"},
      {"Anchorage", "61.22,-149.9", "US"},
      {"Buenos Aires", "-34.6,-58.38", "AR"},
      {"Tokyo", "35.68,139.69", "JP"},
      {"mid-Atlantic", "30,-40", ""},
      {"Gulf of Guinea", "0,0", ""},
  };
  for (const PointCase& c : cases) {
    const Answer answer = client.Request("GET", Target(c.latlng), "");
    ASSERT_EQ(answer.status, 200) << c.place;
    const std::string status = Between(answer.body, "<status>", "</status>");
    if (*c.code == '\0') {
      EXPECT_EQ(status, "ZERO_RESULTS") << c.place << ": " << answer.body;
      EXPECT_EQ(answer.body.find("<result>"), std::string::npos) << c.place;
      continue;
    }
    EXPECT_EQ(status, "OK") << c.place << ": " << answer.body;
    const std::string component =
        Between(answer.body, "<address_component>", "</address_component>");
    EXPECT_EQ(Between(component, "<short_name>", "</short_name>"), c.code) << c.place;
    EXPECT_NE(component.find("<type>country</type>"), std::string::npos) << c.place;
    EXPECT_NE(component.find("<type>political</type>"), std::string::npos) << c.place;
  }
  const Answer paris = client.Request("GET", Target("48.8566,2.3522"), "");
  EXPECT_EQ(Between(paris.body, "<long_name>", "</long_name>"), "France");
  EXPECT_EQ(Between(paris.body, "<formatted_address>", "</formatted_address>"), "France");
  EXPECT_EQ(paris.body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>", 0),
            0u)
      << paris.body;

  for (const std::string& bad : std::vector<std::string>{
           "/maps/api/geocode/xml", "/maps/api/geocode/xml?sensor=true", Target("91,0"),
           Target("abc"), Target("48.8"), Target("1,2,3"), Target("nan,1"), Target("1%2C")}) {
    const Answer answer = client.Request("GET", bad, "");
    EXPECT_EQ(answer.status, 200) << bad;
    EXPECT_EQ(Between(answer.body, "<status>", "</status>"), "INVALID_REQUEST") << bad;
  }
  // The score scripts keep their base path; the geocoding path is at the root only.
  EXPECT_EQ(client.Request("GET", "/s/maps/api/geocode/xml?latlng=1,2", "").status, 404);
  EXPECT_EQ(client.Request("POST", Target("1,2"), "").status, 405);
}

TEST_F(GeocodeServiceTest, WithoutBoundariesItSaysSoAndTheScoresStillWork) {
  for (const std::string& data :
       std::vector<std::string>{"off", (folder_.path() / "missing.nc").string()}) {
    ServiceProcess service({"--db", Db(), "--geocode-data", data});
    ASSERT_TRUE(service.running()) << service.why();
    HttpTestClient client(service.port());
    const Answer answer = client.Request("GET", Target("48.8566,2.3522"), "");
    EXPECT_EQ(Between(answer.body, "<status>", "</status>"), "UNKNOWN_ERROR") << data;
    EXPECT_EQ(Between(client.Request("GET", Target("x"), "").body, "<status>", "</status>"),
              "INVALID_REQUEST");
    EXPECT_EQ(client.Post("/PostScoreQZ.php", PostForm("dev", "Ann", 5)).body, "Done") << data;
  }
}

}  // namespace
}  // namespace score_test
