// The country lookup: the reading of the geocoding answer, and the start sequence with its
// waits against a position service and a web client that the test drives.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Location.h"
#include "game/core/GameSettings.h"
#include "game/services/GeocodeAnswer.h"
#include "game/services/GetCountryPlayer.h"
#include "support/RecordingHttp.h"
#include "support/TestWorld.h"

namespace {

// The status goes into the XML exactly as given, so a case can pass " OK" and have the leading
// space reach the reader. The results are raw XML placed after the status, and an empty string
// gives an answer with no result at all.
std::string Answer(const std::string& status, const std::string& results) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GeocodeResponse>\n <status>" + status +
         "</status>\n" + results + "</GeocodeResponse>\n";
}

std::string Component(const std::string& inside) {
  return "<address_component>" + inside + "</address_component>";
}

// Holds two type elements, so a reader has to accept "country" as one type among several. The
// short name stands before the types here; a case below turns that order round.
const std::string kFrance = Component(
    "<long_name>France</long_name><short_name>FR</short_name><type>country</type>"
    "<type>political</type>");

// Each result has a type of its own beside the components, which must not be mistaken for the type
// of an address component.
std::string Result(const std::string& inside) {
  return "<result><type>street_address</type>" + inside + "</result>";
}

TEST(GeocodeAnswerTest, TakesTheShortNameOfTheFirstCountryComponentOfTheFirstResult) {
  struct Case {
    const char* why;
    std::string xml;
    const char* code;  // "": the saved code stays
  };
  // The short name "Paris" belongs to a locality. Put before kFrance it must be passed over, and
  // on its own it must yield no code.
  const std::string paris =
      Component("<long_name>Paris</long_name><short_name>Paris</short_name><type>locality</type>");
  const std::vector<Case> cases = {
      {"the service's answer", Answer("OK", Result(kFrance)), "FR"},
      {"short_name after the types",
       Answer("OK", Result(Component("<type>country</type><type>political</type>"
                                     "<long_name>Spain</long_name><short_name>ES</short_name>"))),
       "ES"},
      {"a locality before the country", Answer("OK", Result(paris + kFrance)), "FR"},
      {"the walk stops at the first country",
       Answer("OK", Result(kFrance + Component("<short_name>DE</short_name><type>country</type>"))),
       "FR"},
      {"a character reference",
       Answer("OK", Result(Component("<short_name>F&#82;</short_name><type>country</type>"))),
       "FR"},
      {"status other than OK", Answer("ZERO_RESULTS", Result(kFrance)), ""},
      {"status with spaces", Answer(" OK", Result(kFrance)), ""},
      {"no status", "<GeocodeResponse>" + Result(kFrance) + "</GeocodeResponse>", ""},
      {"no country component", Answer("OK", Result(paris)), ""},
      {"no result", Answer("OK", ""), ""},
      {"the country only in the second result", Answer("OK", Result(paris) + Result(kFrance)), ""},
      {"a component nested deeper than a child of result",
       Answer("OK", "<result><x>" + kFrance + "</x></result>"), ""},
      {"a country without a two-letter code",
       Answer("OK", Result(Component("<short_name>France</short_name><type>country</type>"))), ""},
      {"a lower-case code",
       Answer("OK", Result(Component("<short_name>fr</short_name><type>country</type>"))), ""},
      {"not XML", "<GeocodeResponse><status>OK</status><result>", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const GeocodeReading reading = ReadGeocodeAnswer(c.xml);
    // The empty code doubles as the mark of a refusal, so one column gives both the expected flag
    // and the expected code. The refusal text is printed when the flag is wrong.
    EXPECT_EQ(reading.found, *c.code != '\0') << reading.refusal;
    EXPECT_EQ(reading.countryCode, c.code);
    // A refusal has to say why; the lookup's own description of a failed run is checked for a
    // reason prefix further down.
    if (!reading.found) {
      EXPECT_FALSE(reading.refusal.empty());
    }
  }
}

TEST(GeocodeAnswerTest, HostileAnswersAreRefusedWithoutHarm) {
  // Ten megabytes around a valid answer: refused unread.
  const std::string padded =
      Answer("OK", Result(kFrance) + "<pad>" + std::string(10 * 1024 * 1024, 'x') + "</pad>");
  EXPECT_FALSE(ReadGeocodeAnswer(padded).found);
  EXPECT_EQ(ReadGeocodeAnswer(padded).refusal, "the answer is too large");

  // Entity expansion: a billion laughs and an outside file.
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY l0 \"FR\">\n";
  // Each entity names the one before it twice: l1 is "&l0;&l0;", and so on up to l9. Expanded, l9
  // would be 2^9 = 512 copies of "FR", 1024 characters, doubling with every further level.
  for (int i = 1; i < 10; ++i)
    laughs += "<!ENTITY l" + std::to_string(i) + " \"" + std::string("&l") + std::to_string(i - 1) +
              ";&l" + std::to_string(i - 1) + ";\">\n";
  laughs +=
      "]>\n<GeocodeResponse><status>OK</status><result><address_component><short_name>"
      "&l9;</short_name><type>country</type></address_component></result></GeocodeResponse>";
  const std::string outside =
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
      Answer("OK", Result(Component("<short_name>&x;</short_name><type>country</type>")));
  // Both documents carry status OK and a country component, so checking the reason as well as the
  // flag shows that the declaration itself stopped them, and not a bad code found after expansion.
  for (const std::string& xml : {laughs, outside}) {
    const GeocodeReading reading = ReadGeocodeAnswer(xml);
    EXPECT_FALSE(reading.found);
    EXPECT_EQ(reading.refusal, "the answer has a document type declaration");
  }
  // An undeclared entity is not expanded either: the document is not XML.
  EXPECT_FALSE(
      ReadGeocodeAnswer(
          Answer("OK", Result(Component("<short_name>&x;</short_name><type>country</type>"))))
          .found);

  // Nesting 100000 deep, closed and unclosed, with the status at the bottom: walked, not
  // recursed into.
  const int depth = 100000;
  std::string open, close;
  for (int i = 0; i < depth; ++i) open += "<a>";
  for (int i = 0; i < depth; ++i) close += "</a>";
  // The status sits under 100000 open elements while the result is a direct child of the root, so
  // the reader must find the status at any depth and still come back up to the result.
  const std::string deep = "<GeocodeResponse>" + open + "<status>OK</status>" + close +
                           Result(kFrance) + "</GeocodeResponse>";
  // The nesting takes 3 + 4 bytes a level, about 700000 in all. Were that over the limit, the
  // answer would be refused for its size and the depth would go untested.
  ASSERT_LE(deep.size(), kMaxGeocodeAnswerBytes);
  EXPECT_EQ(ReadGeocodeAnswer(deep).countryCode, "FR");
  EXPECT_FALSE(ReadGeocodeAnswer("<GeocodeResponse>" + open + "<status>OK</status>").found);
  // Deep inside a document type declaration, where a parser might recurse: refused unread.
  std::string sections = "<!DOCTYPE r [";
  for (int i = 0; i < depth; ++i) sections += "<![";
  EXPECT_FALSE(ReadGeocodeAnswer(sections).found);
}

// A position service that starts after a given number of seconds, or never, or fails.
class ScriptedLocation : public engine::LocationService {
 public:
  bool enabled = true;
  float startsAfter = 0;  // seconds of game time; negative: never
  bool fails = false;
  int starts = 0;
  engine::LocationFix fix{48.8566, 2.3522};

  bool isEnabledByUser() const override { return enabled; }
  // The start time is taken from the engine's clock, so the delay passes with the ticks a test
  // makes and not with real time. A second Start begins the delay afresh.
  void Start() override {
    ++starts;
    startedAt_ = engine::time().time();
    running_ = true;
  }
  void Stop() override { running_ = false; }
  // The status is worked out anew on each call. Stopped comes first, so after Stop even a failing
  // service reads as stopped; failure comes before the delay, so a failing service never reads as
  // initializing.
  engine::LocationStatus status() const override {
    if (!running_) return engine::LocationStatus::Stopped;
    if (fails) return engine::LocationStatus::Failed;
    if (startsAfter < 0 || engine::time().time() - startedAt_ < startsAfter)
      return engine::LocationStatus::Initializing;
    return engine::LocationStatus::Running;
  }
  engine::LocationFix lastData() const override { return fix; }

 private:
  double startedAt_ = 0;
  bool running_ = false;
};

class CountryLookupTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::Engine::Get().SetHttpClient(std::make_unique<RecordingHttp>(&sent_));
    auto location = std::make_unique<ScriptedLocation>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The engine owns
    // the service from then on, and the tests steer it through location_.
    location_ = location.get();
    engine::Engine::Get().SetLocationService(std::move(location));
    // Starting from the applied settings changes the address alone and leaves the other values as
    // they were.
    GameSettings settings = GameSettings::Applied();
    settings.geocodeAddress = "http://geo.test/";
    settings.Apply();
    engine::device().OverrideSystemLanguage("Spanish");
  }

  // The service's script, the language and the saved code must be set before this call, because
  // the tick inside it already runs the lookup's start.
  GetCountryPlayer* Create() {
    engine::GameObject* object = engine::Engine::Get().CreateObject("GetCountryPlayer");
    auto* lookup = object->AddComponent<GetCountryPlayer>();
    engine::Engine::Get().Tick(0.02f);  // Start
    return lookup;
  }
  // Steps of 0.02 s let waits run frame by frame. The float sum can be a frame out, so tests check
  // well to either side of a deadline.
  void Seconds(float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) engine::Engine::Get().Tick(0.02f);
  }
  // Answers the one request sent, then runs half a second of frames for the lookup to take it in.
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void Finish(const std::string& answer, const std::string& failure = "") {
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_FALSE(sent_[0].post) << "the country lookup posts nothing";
    sent_[0].request->Finish(answer, failure);
    Seconds(0.5f);
  }

  ScriptedLocation* location_ = nullptr;
  std::vector<RecordingHttp::Sent> sent_;
};

TEST_F(CountryLookupTest, TheFirstStartSavesTheLanguagesCodeAndALaterOneKeepsTheSavedCode) {
  location_->enabled = false;
  struct Case {
    const char* language;
    const char* saved;  // before the start
    const char* after;
  };
  // An empty code and "Null" both count as nothing saved, so English replaces "Null" with "US". A
  // real code such as "ES" stays, whatever the language.
  for (const Case& c :
       {Case{"Spanish", "", "ES"}, Case{"Catalan", "", "ES"}, Case{"English", "", "US"},
        Case{"Basque", "", "US"}, Case{"Klingon", "", "Null"}, Case{"English", "Null", "US"},
        Case{"English", "ES", "ES"}}) {
    SCOPED_TRACE(std::string(c.language) + " over \"" + c.saved + "\"");
    GetCountryPlayer::SaveCountryCode(c.saved);
    engine::device().OverrideSystemLanguage(std::string(c.language));
    const GetCountryPlayer* lookup = Create();
    EXPECT_EQ(GetCountryPlayer::LoadCountryCode(), c.after);
    EXPECT_EQ(lookup->DescribeLookup(), "no permission");
  }
  // Without permission the service is not even started, in any of the runs above.
  EXPECT_EQ(location_->starts, 0);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(CountryLookupTest, WithThePositionItAsksOnceAndSavesTheCountryFound) {
  // About 3 s in, the service is still initializing and the lookup waits; about 4.5 s in, the 3.5
  // s have passed and the request must be out.
  location_->startsAfter = 3.5f;
  location_->fix = {-29.31, 27.48};
  const GetCountryPlayer* lookup = Create();
  // The language's code is saved at the start, before any position is known, and stands until an
  // answer replaces it.
  EXPECT_EQ(GetCountryPlayer::LoadCountryCode(), "ES");
  Seconds(3.0f);
  EXPECT_EQ(lookup->DescribeLookup(), "waiting");
  EXPECT_TRUE(sent_.empty());
  Seconds(1.5f);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].url, "http://geo.test/maps/api/geocode/xml?latlng=-29.31,27.48&sensor=true");
  EXPECT_EQ(lookup->DescribeLookup(), "request sent");
  // The lookup stops the service itself once it has the position.
  EXPECT_EQ(location_->status(), engine::LocationStatus::Stopped);
  Finish(Answer("OK", Result(Component("<short_name>LS</short_name><type>country</type>"))));
  EXPECT_EQ(GetCountryPlayer::LoadCountryCode(), "LS");
  EXPECT_EQ(lookup->DescribeLookup(), "found LS");
  EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(CountryLookupTest, EveryFailureLeavesTheSavedCodeAsItWas) {
  struct Case {
    const char* why;
    float startsAfter;
    bool fails;
    std::string answer, failure;
    bool asks;
  };
  // The late service would be running after 21.5 s, within the roughly 22.5 s each case runs, so
  // an empty list shows that the lookup had given up by then. The failed request carries a valid
  // French answer as well, which must be ignored.
  const std::vector<Case> cases = {
      {"the service never starts", -1, false, "", "", false},
      {"the service starts too late", 21.5f, false, "", "", false},
      {"the service fails", 0, true, "", "", false},
      {"the request fails", 0, false, Answer("OK", Result(kFrance)), "Couldn't connect", true},
      {"status not OK", 0, false, Answer("OVER_QUERY_LIMIT", Result(kFrance)), "", true},
      {"no country", 0, false,
       Answer("OK", Result(Component("<short_name>Paris</short_name><type>locality</type>"))), "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The list grows across cases, and Finish accepts exactly one request.
    sent_.clear();
    // "DE" is neither the language's "ES" nor the "FR" in the answers, so an overwrite from either
    // source would show.
    GetCountryPlayer::SaveCountryCode("DE");
    location_->startsAfter = c.startsAfter;
    location_->fails = c.fails;
    const GetCountryPlayer* lookup = Create();
    Seconds(19.5f);
    if (!c.asks) {
      EXPECT_TRUE(sent_.empty());
    }
    Seconds(3.0f);
    ASSERT_EQ(sent_.size(), c.asks ? 1u : 0u);
    if (c.asks) Finish(c.answer, c.failure);
    EXPECT_EQ(GetCountryPlayer::LoadCountryCode(), "DE");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(lookup->DescribeLookup().rfind("refused: ", 0), 0u) << lookup->DescribeLookup();
  }
}

}  // namespace
