/*
 * Checks that progress written by the Modules save methods comes back at the next start, and what
 * replaces it when it cannot be accepted. A start is played by adding LoadDataGame to a new
 * object, which derives the cipher key from the device identifier and then fills the static
 * members of Modules. Restart stands between two starts, so values checked afterwards come from
 * the store. Tests that prepare a store by hand must set the cipher key and the save version
 * first, or the load rejects or discards their entries.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/core/LoadDataGame.h"
#include "game/core/Modules.h"
#include "game/core/ModulesState.h"
#include "game/core/SaveLoadData.h"
#include "game/services/GetCountryPlayer.h"
#include "support/TestWorld.h"

namespace {

class SavedProgressTest : public TestWorld {
 protected:
  // A start of the game: the launch counter and the whole load, as the loading scene runs it.
  void Start() { engine::Engine::Get().CreateObject("Loader")->AddComponent<LoadDataGame>(); }

  // Reads the stored text directly, without the twin check, so a test can see the exact format
  // written.
  std::string Clear(const char* key) { return engine::prefs().GetString(key); }
};

TEST_F(SavedProgressTest, FreshInstallLoadsTheStartingWallet) {
  Start();
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::totalSkis, 5);
  EXPECT_EQ(Modules::totalHeadStart, 3);
  EXPECT_EQ(Modules::totalScoreBooster, 0);
  EXPECT_EQ(Modules::totalScore, 100.0f);
  EXPECT_EQ(Modules::codeHeroUse, "001");
  EXPECT_EQ(Modules::codeSkisUse, "001");
  EXPECT_EQ(Modules::listHeroUnlock, std::vector<std::string>{"001"});
  EXPECT_EQ(Modules::listSkisUnlock, std::vector<std::string>{"001"});
  EXPECT_EQ(Modules::gameGuide, "YES");
  EXPECT_EQ(Modules::indexLanguage, 0);
  EXPECT_EQ(Modules::fbName, "No name");
  EXPECT_EQ(Modules::valueSensitivity, 60);
  EXPECT_TRUE(Modules::newMissions);
  // rfind with position 0 can match only at the very start, which makes this a "begins with"
  // check. The rest of the name is generated and not fixed.
  EXPECT_EQ(Modules::namePlayOnline.rfind("Play", 0), 0u);
  EXPECT_EQ(Modules::nameRoomOnline.rfind("Room", 0), 0u);
  // The day is stored as day;month;year, and the next start compares it with the current date to
  // notice a new day.
  EXPECT_EQ(Clear("SaveOldDay"), "23;12;2026");
  EXPECT_EQ(Clear("SaveCheckInviteFB"), "5000");
  EXPECT_EQ(engine::prefs().GetInt("SaveTotalUseGame"), 1);
  EXPECT_EQ(engine::prefs().GetInt("SaveVersionCode"), 2);
  // English maps to no interface language code, so detection is tried again next time.
  EXPECT_EQ(Modules::autoCheckLang, 1);
  EXPECT_FALSE(engine::prefs().HasKey("SaveSetLanguage"));
  // A generated online name is not stored until the player saves one.
  EXPECT_FALSE(engine::prefs().HasKey("NetworkNamePlay"));
}

// Memory is changed first and each Save method then writes its own group of values.
// SaveSettingValue covers both the volume and the language, and SaveBonusWinFirst packs its values
// into one text.
TEST_F(SavedProgressTest, EverySaveSurvivesARestart) {
  Start();
  Modules::totalKey = 7;
  Modules::totalCoin = 1234;
  Modules::totalScore = 1520.5f;  // stored rounded half to even
  Modules::codeHeroUse = "004";
  Modules::listHeroUnlock = {"001", "004"};
  Modules::levelUpgradeMagnet = 3;
  Modules::volumeBackground = 0;
  Modules::indexLanguage = 7;
  Modules::bonusFirst = 1;
  Modules::totalWin = 12;
  Modules::gameGuide = "NO";
  Modules::namePlayOnline = "Zed42";
  Modules::SaveKey();
  Modules::SaveCoin();
  Modules::SaveScore();
  Modules::SaveBodyHero();
  Modules::SaveListHeroUnlock();
  Modules::SaveLevelMagnet();
  Modules::SaveSettingValue();
  Modules::SaveBonusWinFirst();
  Modules::SaveGameGuide();
  Modules::SaveNetworkNamePlay();
  EXPECT_EQ(Clear("SaveScore"), "1520");
  EXPECT_EQ(Clear("SaveHeroUnlock"), "001;004");
  // The language is stored as a code and not as its index; loading turns "JP" back into 7.
  EXPECT_EQ(Clear("SaveSetLanguage"), "JP");
  EXPECT_EQ(Clear("SaveBonusWinFirst"), "1;0;12");

  Restart();
  Start();
  EXPECT_EQ(Modules::totalKey, 7);
  EXPECT_EQ(Modules::totalCoin, 1234);
  // The fraction is gone after the first save: 1520.5 lies halfway and goes to the even 1520,
  // where 1521.5 would go to 1522.
  EXPECT_EQ(Modules::totalScore, 1520.0f);
  EXPECT_EQ(Modules::codeHeroUse, "004");
  EXPECT_EQ(Modules::listHeroUnlock, (std::vector<std::string>{"001", "004"}));
  EXPECT_EQ(Modules::levelUpgradeMagnet, 3);
  EXPECT_EQ(Modules::volumeBackground, 0);
  EXPECT_EQ(Modules::indexLanguage, 7);
  // No Facebook name was set, so the placeholder follows the restored language.
  EXPECT_EQ(Modules::fbName, "名無し");
  EXPECT_EQ(Modules::bonusFirst, 1);
  EXPECT_EQ(Modules::totalWin, 12);
  EXPECT_EQ(Modules::gameGuide, "NO");
  EXPECT_EQ(Modules::namePlayOnline, "Zed42");
  EXPECT_EQ(engine::prefs().GetInt("SaveTotalUseGame"), 2);
}

TEST_F(SavedProgressTest, HandEditedOrForeignEntriesFallBackToDefaults) {
  Start();
  Modules::totalCoin = 300;
  Modules::SaveCoin();
  Modules::listSkisUnlock = {"001", "003"};
  Modules::SaveListSkisUnlock();
  // Written past SaveData, so the twins still belong to 300 and "001;003".
  engine::prefs().SetString("SaveCoin", "99999");
  engine::prefs().SetString("SaveSkisUnlock", "001;002;003;004");
  // Raw edits need their own flush to be on disk before the restart.
  engine::prefs().Flush();

  Restart();
  Start();
  // The rejected value falls back to the default of a fresh install; the 300 saved earlier is not
  // recovered.
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::listSkisUnlock, std::vector<std::string>{"001"});

  // The same store on another device: every guarded value is rejected.
  Modules::totalKey = 9;
  Modules::SaveKey();
  Restart();
  // Has to come before Start, which derives the cipher key from the identifier. The twin saved
  // under the old one then no longer matches.
  engine::device().SetUniqueIdentifier("ffffeeee");
  Start();
  EXPECT_EQ(Modules::totalKey, 0);
}

// A support grant is kept only when the next start loads it back exactly as given.
TEST_F(SavedProgressTest, GrantsAreRefusedUnlessTheyLoadBackAsGiven) {
  // A value is refused when its stored form would lose it. Positions are kept as an int of
  // thousandths, so 3000000 would need 3000000000, above the limit of 2147483647. "a b" and
  // "Ana_1" contain characters the cipher drops, so their twins would never agree. Mere rounding
  // is accepted: 12.5 comes back as 12, and 0.0001 is a tenth of a thousandth and comes back as 0.
  const struct {
    const char* field;
    const char* value;
    bool accepted;
    const char* loads = nullptr;  // as granted unless given
  } cases[] = {
      {"totalKey", "50", true},
      {"totalKey", "2147483647", true},
      {"totalKey", "-5", false},
      {"totalCoin", "0", true},
      {"totalCoin", "-1", false},
      {"totalSkis", "-2147483648", false},
      {"levelUpgradeMagnet", "3", true},
      {"totalScore", "2000", true},
      {"totalScore", "16777216", true},
      {"totalScore", "12.5", true, "12.0"},  // kept as a whole number, half to even
      {"totalScore", "-3", false},
      {"totalScore", "1e38", false},
      {"pointRunTerrain", "-0.25", true},
      {"pointHeroTerrain", "4.5", true},
      {"pointRunTerrain", "0.0001", true, "0.0"},  // kept in thousandths
      {"pointRunTerrain", "1e30", false},
      {"pointHeroTerrain", "-1e30", false},
      {"pointRunTerrain", "3000000", false},  // beyond what thousandths in an int hold
      {"indexLanguage", "4", true},
      {"indexLanguage", "11", false},
      {"indexLanguage", "-1", false},
      {"skyEffect", "1", false},  // saved but never read back
      {"codeHeroUse", "004", true},
      {"codeHeroUse", "", false},
      {"codeHeroUse", "a b", false},
      {"namePlayOnline", "Ana_1", false},
      {"namePlayOnline", "Ana1", true},
      {"gameGuide", "NO", true},
      {"listHeroUnlock", "001;004", true},
      {"listHeroUnlock", "", false},
      {"listCodeTerrain", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << "=" << c.value);
    Restart();
    Start();
    // Both snapshots are taken before the grant, so a refusal can be shown to leave the field in
    // memory and the whole store as they were.
    const nlohmann::json before = modules_state::Dump();
    const auto entries = engine::prefs().entries();
    std::string error;
    ASSERT_EQ(modules_state::Grant(c.field, c.value, error), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_NE(error.find("would not come back as given"), std::string::npos) << error;
      EXPECT_EQ(modules_state::Dump()[c.field], before[c.field]);
      EXPECT_EQ(engine::prefs().entries(), entries);
      continue;
    }
    // Taken before the restart: this is the value as granted, which the next start has to
    // reproduce unless the case names another.
    const std::string granted = modules_state::Dump()[c.field].dump();
    Restart();
    Start();
    // Compared as JSON text, so 12.0 and 12.5 differ without any float tolerance.
    EXPECT_EQ(modules_state::Dump()[c.field].dump(), c.loads ? c.loads : granted);
  }
}

TEST_F(SavedProgressTest, TrackPositionsAreKeptInThousandths) {
  const struct {
    const char* text;
    float value;
  } cases[] = {{"-250", -0.25f}, {"4500", 4.5f}, {"0", 0.0f}, {"--1000", -1.0f}};
  // The text is an int divided by 1000 on loading: "-250" gives -0.25. A doubled minus sign still
  // reads as a negative number.
  for (const auto& c : cases) {
    Restart();
    // The same five characters that Start takes from the identifier; with another key the guarded
    // value would be refused and 0 loaded.
    SaveLoadData::khoaBiMat = std::string(kDeviceId).substr(0, 5);
    // With an older version the load would discard the position before it could be checked.
    engine::prefs().SetInt("SaveVersionCode", 2);
    SaveLoadData::SaveData("SavePointRunTerrain", c.text, true);
    Start();
    EXPECT_FLOAT_EQ(Modules::pointRunTerrain, c.value) << c.text;
  }
  Modules::pointHeroTerrain = -0.0625f;
  Modules::SavePointHeroTerrain();
  EXPECT_EQ(Clear("SavePointHeroTerrain"), "-62");  // -62.5 rounds half to even
}

// Each number is stored as "3" with a valid twin, so the zeros below come from the version check
// and not from a rejected value. The height alone is kept and loads as 3 / 1000 = 0.003.
TEST_F(SavedProgressTest, OlderSaveVersionDiscardsTheResumeChainButKeepsTheGroundHeight) {
  SaveLoadData::khoaBiMat = std::string(kDeviceId).substr(0, 5);
  engine::prefs().SetInt("SaveVersionCode", 1);
  for (const char* key : {"SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain",
                          "SavePointHeroTerrain"}) {
    SaveLoadData::SaveData(key, "3", true);
  }
  SaveLoadData::SaveData("SaveCodeRunTerrain", "A01;B02", true);
  Start();
  EXPECT_EQ(Modules::indexTypeTerrain, 0);
  EXPECT_EQ(Modules::indexRunTerrain, 0);
  EXPECT_EQ(Modules::pointRunTerrain, 0.0f);
  EXPECT_EQ(Modules::listCodeTerrain, "");
  EXPECT_FLOAT_EQ(Modules::pointHeroTerrain, 0.003f);
  // The twin is removed from the store as well, not just ignored during this load.
  EXPECT_FALSE(engine::prefs().HasKey("SaveCodeRunTerrainmh"));
  // Raised to the current version, so that the next start does not discard a newly saved chain.
  EXPECT_EQ(engine::prefs().GetInt("SaveVersionCode"), 2);
}

// autoCheckLang at 0 means a language was found and stored; 1 means nothing was stored and the
// next start tries again. English, Basque and unknown languages all end at index 0 with detection
// still open.
TEST_F(SavedProgressTest, LanguageComesFromTheDeviceOnce) {
  const struct {
    const char* system;
    int index;
    int autoCheck;
  } cases[] = {
      {"Spanish", 4, 0},     {"Catalan", 4, 0}, {"Japanese", 7, 0}, {"Arabic", 6, 0},
      {"Vietnamese", 10, 0}, {"English", 0, 1}, {"Basque", 0, 1},   {"Unknown", 0, 1},
  };
  for (const auto& c : cases) {
    Restart();
    // Without this the language stored by the previous case would be loaded and the device not
    // asked.
    SaveLoadData::DeleteAllVar("");
    engine::device().OverrideSystemLanguage(c.system);
    Start();
    EXPECT_EQ(Modules::indexLanguage, c.index) << c.system;
    EXPECT_EQ(Modules::autoCheckLang, c.autoCheck) << c.system;
    EXPECT_EQ(engine::prefs().HasKey("SaveSetLanguage"), c.autoCheck == 0) << c.system;
  }
  // Once detected, the saved choice rules even if the device language changes.
  Restart();
  SaveLoadData::DeleteAllVar("");
  engine::device().OverrideSystemLanguage("Vietnamese");
  Start();
  Restart();
  engine::device().OverrideSystemLanguage("French");
  Start();
  EXPECT_EQ(Modules::indexLanguage, 10);
  EXPECT_EQ(Modules::fbName, "Không tên");
}

// The settings are saved while detection is still open, and that must not settle the language. The
// second start then detects German and stores it, without putting the default volume or
// sensitivity over the saved ones.
TEST_F(SavedProgressTest, DetectingTheLanguageKeepsTheOtherSettings) {
  Start();  // English device: no detection yet
  Modules::volumeBackground = 0;
  Modules::valueSensitivity = 85;
  Modules::SaveSettingValue();
  Restart();
  engine::device().OverrideSystemLanguage("German");
  Start();
  EXPECT_EQ(Modules::indexLanguage, 3);
  EXPECT_EQ(Modules::volumeBackground, 0);
  EXPECT_EQ(Modules::valueSensitivity, 85);
  EXPECT_EQ(Clear("SaveSensitivity"), "85");
  EXPECT_EQ(Clear("SaveSetLanguage"), "DE");
}

// A later start on the same date keeps the reduced invite allowance of 1200. On the next date it
// returns to 5000, and both the allowance and the new date are stored, so a further start that day
// would count as the same day.
TEST_F(SavedProgressTest, NewDayIsNoticedOnlyAtTheFirstStartOfTheDay) {
  Start();
  Modules::coinMaxInvite = 1200;
  Modules::SaveCheckInviteFB();

  Restart();
  Start();  // same day
  EXPECT_FALSE(Modules::newMissions);
  EXPECT_FALSE(Modules::newChallenge);
  EXPECT_EQ(Modules::coinMaxInvite, 1200);

  Restart();
  // Moved before Start, because the load compares the stored day with the clock.
  PinClock({2026, 12, 24, 8, 0, 0});
  Start();
  EXPECT_TRUE(Modules::newMissions);
  EXPECT_EQ(Modules::coinMaxInvite, 5000);
  EXPECT_EQ(Clear("SaveOldDay"), "24;12;2026");
  EXPECT_EQ(Clear("SaveCheckInviteFB"), "5000");
}

// The space makes the twin disagree, so the load treats the name as absent and generates one.
// "Den" consists of cipher characters only and is kept.
TEST_F(SavedProgressTest, NetworkNameWithASpaceIsReplacedByAGeneratedOne) {
  SaveLoadData::khoaBiMat = std::string(kDeviceId).substr(0, 5);
  SaveLoadData::SaveData("NetworkNamePlay", "Big Runner", true);
  SaveLoadData::SaveData("NetworkNameRoom", "Den", true);
  Start();
  EXPECT_EQ(Modules::namePlayOnline.rfind("Play", 0), 0u);
  // Skips the four letters of "Play"; what follows must be a number from 0 to 999.
  const int number = std::stoi(Modules::namePlayOnline.substr(4));
  EXPECT_GE(number, 0);
  EXPECT_LE(number, 999);
  EXPECT_EQ(Modules::nameRoomOnline, "Den");
}

// The first launch stores the current time for both free items. Later launches must leave it
// alone, or the waiting time would begin again with each start.
TEST_F(SavedProgressTest, LaunchCounterStartsTheFreeItemClocksOnceAndStopsAtAThousand) {
  Start();
  const auto first = Modules::LoadOldDateTime("GetSkis");
  EXPECT_EQ(first, (engine::LocalDateTime{2026, 12, 23, 10, 30, 0}));
  EXPECT_EQ(Modules::LoadOldDateTime("GetKey"), first);

  Restart();
  PinClock({2027, 1, 2, 9, 15, 30});
  Start();
  EXPECT_EQ(Modules::LoadOldDateTime("GetSkis"), first);  // not restarted on later launches
  EXPECT_EQ(Modules::totalUseGame, 2);

  // Placed at the limit directly; the next start must neither count on to 1001 nor begin again.
  engine::prefs().SetInt("SaveTotalUseGame", 1000);
  Start();
  EXPECT_EQ(Modules::totalUseGame, 1000);

  // Missing parts take the current local time.
  engine::prefs().DeleteKey("GetSkisHour");
  // The stored hour was 10, so 9 can only come from the clock pinned at 09:15:30.
  EXPECT_EQ(Modules::LoadOldDateTime("GetSkis").hour, 9);
}

// Stands in for the track. The four numbers of point are, in order, the terrain type, the segment
// index, the run position and the hero height. A negative index means that there is no segment to
// resume from.
class FakeTrack : public engine::Component, public TrackPositionSource {
 public:
  glm::vec4 point{0.0f};
  std::string codes;
  glm::vec4 GetPointRunTerrain() override { return point; }
  const std::string& ListCodeTerrain() const override { return codes; }
};

TEST_F(SavedProgressTest, ResumePointIsTakenFromTheTrackAndStored) {
  Start();
  Modules::UpdateIndexRunTerrain();  // no track yet: nothing happens
  EXPECT_FALSE(engine::prefs().HasKey("SaveIndexRunTerrain"));

  auto* track = engine::Engine::Get().CreateObject("Track")->AddComponent<FakeTrack>();
  Modules::trackPositionSource = track;
  // The index of -1 stops the update before anything is written, so an earlier resume point would
  // not be overwritten by an unusable one.
  track->point = {1.0f, -1.0f, 5.0f, 2.0f};  // no suitable segment
  Modules::UpdateIndexRunTerrain();
  EXPECT_FALSE(engine::prefs().HasKey("SaveIndexRunTerrain"));

  // Type and index are stored as whole numbers, the two positions in thousandths: 12.5 becomes
  // "12500" and -0.25 becomes "-250".
  track->point = {2.0f, 6.0f, 12.5f, -0.25f};
  track->codes = "S01;S02;S05";
  Modules::UpdateIndexRunTerrain();
  EXPECT_EQ(Modules::indexRunTerrain, 6);
  EXPECT_EQ(Clear("SaveIndexTypeTerrain"), "2");
  EXPECT_EQ(Clear("SaveIndexRunTerrain"), "6");
  EXPECT_EQ(Clear("SavePointRunTerrain"), "12500");
  EXPECT_EQ(Clear("SavePointHeroTerrain"), "-250");
  EXPECT_EQ(Clear("SaveCodeRunTerrain"), "S01;S02;S05");

  // The restart drops the fake track along with the old state, so the values below come from the
  // store alone.
  Restart();
  Start();
  EXPECT_EQ(Modules::indexTypeTerrain, 2);
  EXPECT_FLOAT_EQ(Modules::pointRunTerrain, 12.5f);
  EXPECT_FLOAT_EQ(Modules::pointHeroTerrain, -0.25f);
  EXPECT_EQ(Modules::listCodeTerrain, "S01;S02;S05");
}

// Several languages may share a code: Catalan goes with Spanish, Basque with English. An unknown
// or empty name gives the text "Null" and not an empty string, so callers have to compare with
// that word.
TEST(CountryCodeTest, SystemLanguagesMapToTheServiceCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"Spanish", "ES"},
      {"Catalan", "ES"},
      {"English", "US"},
      {"Basque", "US"},
      {"Czech", "HK"},
      {"Greek", "JR"},
      {"Chinese (traditional)", "CN"},
      {"Klingon", "Null"},
      {"", "Null"},
  };
  for (const auto& [language, code] : cases) {
    EXPECT_EQ(GetCountryPlayer::ToCountryCode(language), code) << language;
  }
}

}  // namespace
