// Saved progress: every entry the game keeps, its text form and its default.
// The keys and text forms are a stored format that later versions must keep reading.

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/core/RecordText.h"
#include "game/core/SaveLoadData.h"
#include "game/core/SavedNumbers.h"
#include "game/core/TextList.h"
#include "game/services/GetCountryPlayer.h"
#include "game/ui/AllLanguages.h"

namespace {

using saved_numbers::ParsePoint;
using saved_numbers::ParseScore;
using saved_numbers::PointText;
using saved_numbers::ScoreText;

// An identifier shorter than this is used whole. Changing the length changes the key, so twins
// already stored would no longer decipher to their values and guarded entries would load as their
// fallbacks.
constexpr int kCipherKeyLength = 5;
// The allowance CheckNewDay restores. The fallback for a store without the entry is written
// separately in LoadDataSave as "5000".
constexpr int kInviteCoinsPerDay = 5000;

// The text should use only characters of SaveLoadData's alphabet (digits, unaccented letters and ,
// - . / ;). The cipher drops others from the twin, so "a b" would be compared with "ab" on loading
// and come back as absent.
void SaveGuarded(std::string_view key, const std::string& text) {
  SaveLoadData::SaveData(key, text, true);
}

// The guarded value, or the fallback when it is absent or was not confirmed by its twin.
std::string LoadGuarded(std::string_view key, std::string_view fallback) {
  // LoadData answers with empty text both for a missing entry and for a mismatch, so a value saved
  // as empty text also loads as the fallback.
  std::string text = SaveLoadData::LoadData(key, true);
  return text.empty() ? std::string(fallback) : text;
}

// The fallback is text because it passes through the same parser as a stored value.
int LoadNumber(std::string_view key, std::string_view fallback) {
  return Modules::IntParseFast(LoadGuarded(key, fallback));
}

std::string NameWithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// Day, month, year without leading zeros: 5 March 2024 gives "5;3;2024". CheckNewDay splits and
// compares the parts in this order.
std::string DateText(const engine::LocalDateTime& date) {
  return std::to_string(date.day) + ";" + std::to_string(date.month) + ";" +
         std::to_string(date.year);
}

// Picks the interface language; true when it was taken from the device just now.
bool LoadLanguage() {
  // 1 means the language is still to be taken from the device, which is also the case when nothing
  // was saved.
  Modules::autoCheckLang = LoadNumber("SaveCheckLanguage", "1");
  bool fromDevice = false;
  if (Modules::autoCheckLang == 1) {
    const std::string code = GetCountryPlayer::ToCountryCode(engine::device().systemLanguage());
    const int index = AllLanguages::IndexOfShort(code);
    // The sign is tested first, because an unknown code gives a negative index that must not reach
    // listSupport.
    if (index >= 0 && AllLanguages::listSupport[static_cast<size_t>(index)]) {
      Modules::indexLanguage = index;
      // Ends detection for later starts, once LoadDataSave has stored the flag together with the
      // language.
      Modules::autoCheckLang = 0;
      fromDevice = true;
    }
  }
  if (!fromDevice) {
    // Reached when detection is off or the device's language is not supported. A code the table
    // doesn't know becomes language 0; a known but unsupported one leaves indexLanguage as it was.
    int index = AllLanguages::IndexOfShort(LoadGuarded("SaveSetLanguage", "EN"));
    if (index < 0) index = 0;
    if (index < AllLanguages::kLanguageCount &&
        AllLanguages::listSupport[static_cast<size_t>(index)]) {
      Modules::indexLanguage = index;
    }
  }
  // The index is used to address language tables here and elsewhere, so it is brought into range
  // before the first such use below.
  if (Modules::indexLanguage < 0 || Modules::indexLanguage >= AllLanguages::kLanguageCount) {
    Modules::indexLanguage = 0;
  }
  // "Null" marks a player without a name, who gets the chosen language's substitute. This has to
  // follow the choice of language.
  if (Modules::fbName == "Null") {
    Modules::fbName = AllLanguages::topNoName[static_cast<size_t>(Modules::indexLanguage)];
  }
  return fromDevice;
}

// Clears the saved track chain when the stored version differs from the running one. LoadDataSave
// must call it before reading those entries; afterwards they load as 0 and an empty code list.
void DeleteResumeEntriesOfOldVersions() {
  auto& store = engine::prefs();
  // The version is a plain integer without a twin. A missing entry reads as 0 and so differs from
  // any other version code.
  if (store.GetInt("SaveVersionCode", 0) == Modules::versionCode) return;
  store.SetInt("SaveVersionCode", Modules::versionCode);
  store.Flush();
  // The ground height keeps its meaning across versions; the chain layout does not.
  for (const char* key : {"SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain",
                          "SaveCodeRunTerrain"}) {
    // DeleteVar removes the twin along with the value.
    SaveLoadData::DeleteVar(key);
  }
}

// Compares the saved date with today's and, when they differ, raises the flags for new missions
// and a new challenge and renews the invite allowance. The test is for equality, so a clock set
// back also counts as a new day.
void CheckNewDay() {
  const engine::LocalDateTime today = engine::device().clock.Now();
  // The fallback date lies in the past, so a first start normally counts as a new day.
  const std::vector<std::string> parts = SplitList(LoadGuarded("SaveOldDay", "1;1;2000"), ';');
  // The count is tested first, so a damaged text with fewer parts is never indexed and simply
  // counts as another day.
  const bool sameDay = parts.size() == 3 && Modules::IntParseFast(parts[0]) == today.day &&
                       Modules::IntParseFast(parts[1]) == today.month &&
                       Modules::IntParseFast(parts[2]) == today.year;
  Modules::newMissions = !sameDay;
  Modules::newChallenge = !sameDay;
  if (sameDay) return;
  // Stored at once, so another start on the same date keeps the remaining allowance.
  SaveGuarded("SaveOldDay", DateText(today));
  Modules::coinMaxInvite = kInviteCoinsPerDay;
  Modules::SaveCheckInviteFB();
}

// A name that is missing, unconfirmed or made only of spaces is replaced by the prefix and a
// random number, such as "Play417". The drawn name is not stored here.
std::string LoadName(std::string_view key, const char* prefix) {
  std::string name = NameWithoutSpaces(SaveLoadData::LoadData(key, true));
  if (name.empty()) name = prefix + std::to_string(engine::random().Range(0, 1000));
  return name;
}

}  // namespace

// Fills the shared Modules state from the store at start-up. Steps depend on earlier ones: the
// cipher key comes first, old track entries go before the track is read, and the day check follows
// the invite allowance.
void Modules::LoadDataSave() {
  const std::string& id = engine::device().uniqueIdentifier();
  // Must precede every guarded load, since LoadData deciphers the twins with this key.
  SaveLoadData::khoaBiMat = id.substr(0, kCipherKeyLength);

  // Without a saved score the present one is kept, though rounded to whole points by its trip
  // through text: 12.5 becomes "12" and loads as 12.
  totalScore = ParseScore(LoadGuarded("SaveScore", ScoreText(totalScore)));
  totalCoin = LoadNumber("SaveCoin", "0");
  totalKey = LoadNumber("SaveKey", "0");
  totalSkis = LoadNumber("SaveSkis", "5");
  totalHeadStart = LoadNumber("SaveHeadStart", "3");
  totalScoreBooster = LoadNumber("SaveScoreBooster", "0");
  codeHeroUse = LoadGuarded("SaveBodyHero", "001");
  codeSkisUse = LoadGuarded("SaveSkisHero", "001");
  levelUpgradeRocket = LoadNumber("SaveLevelRocket", "0");
  levelUpgradePower = LoadNumber("SaveLevelPower", "0");
  levelUpgradeMagnet = LoadNumber("SaveLevelMagnet", "0");
  levelUpgradeXPoint = LoadNumber("SaveLevelXPoint", "0");
  levelUpgradeCable = LoadNumber("SaveLevelCable", "0");
  levelUpgradeSkis = LoadNumber("SaveLevelSkis", "0");
  listHeroUnlock = SplitList(LoadGuarded("SaveHeroUnlock", "001"), ';');
  listSkisUnlock = SplitList(LoadGuarded("SaveSkisUnlock", "001"), ';');

  bonusFacebook = LoadGuarded("SaveBonusFacebook", "No");

  const bool languageFromDevice = LoadLanguage();

  volumeBackground = LoadNumber("SaveSetVolumeBG", "1");
  volumeAction = LoadNumber("SaveSetVolumeAT", "1");
  reducedEffect = LoadNumber("SaveReducedEffect", "0");
  valueSensitivity = LoadNumber("SaveSensitivity", "60");
  countryEnemy = LoadNumber("SaveCountryEnemy", "1");
  curvedWorld = LoadNumber("SaveCurvedWorld", "1");
  clickRate = LoadNumber("SaveRateGame", "0");
  coinMaxInvite = LoadNumber("SaveCheckInviteFB", "5000");
  // Saved only now, after the other settings were read, so detecting the language never
  // overwrites the player's music, sound or sensitivity choices with defaults.
  if (languageFromDevice) {
    // Stores the cleared detection flag, so the next start reads the saved language instead of
    // asking the device again.
    SaveCheckLanguage();
    SaveSettingValue();
  }

  DeleteResumeEntriesOfOldVersions();
  indexTypeTerrain = LoadNumber("SaveIndexTypeTerrain", "0");
  indexRunTerrain = LoadNumber("SaveIndexRunTerrain", "0");
  // Stored in thousandths: "-1500" loses its sign, parses as 1500 and becomes -1.5.
  pointRunTerrain = ParsePoint(LoadGuarded("SavePointRunTerrain", "0"));
  pointHeroTerrain = ParsePoint(LoadGuarded("SavePointHeroTerrain", "0"));
  // No fallback is needed, as an absent list is simply empty.
  listCodeTerrain = SaveLoadData::LoadData("SaveCodeRunTerrain", true);

  gameGuide = LoadGuarded("SaveGameGuide", "YES");

  // Has to run after coinMaxInvite was loaded above, or yesterday's remainder would overwrite the
  // renewed allowance.
  CheckNewDay();

  // FromStore undoes the ForStore conversion applied by the matching save methods, so the two must
  // change together.
  dataMissionsUse = record_text::FromStore(SaveLoadData::LoadData("SaveDataMissions", true));
  dataChallengeUse = record_text::FromStore(SaveLoadData::LoadData("SaveDataChallenge", true));
  dataMissionsOld = record_text::FromStore(SaveLoadData::LoadData("SaveDataMissionsOld", true));
  dataChallengeOld = record_text::FromStore(SaveLoadData::LoadData("SaveDataChallengeOld", true));

  namePlayOnline = LoadName("NetworkNamePlay", "Play");
  nameRoomOnline = LoadName("NetworkNameRoom", "Room");

  const std::vector<std::string> wins = SplitList(LoadGuarded("SaveBonusWinFirst", "0;0;0"), ';');
  // Parts missing from a short text count as 0: "4" gives bonusFirst 4 and 0 for the other two.
  auto winPart = [&](size_t i) { return i < wins.size() ? IntParseFast(wins[i]) : 0; };
  bonusFirst = winPart(0);
  bonusWin = winPart(1);
  totalWin = winPart(2);
}

namespace {
// Key endings, in the same order as the values array in SaveNewDateTime.
const char* const kDateParts[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
}

// Writes the present moment as six plain integers, without twins, under keys made of firstSave and
// a part's name, then flushes once for all of them.
void Modules::SaveNewDateTime(const std::string& firstSave) {
  const engine::LocalDateTime now = engine::device().clock.Now();
  const int values[] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
  auto& store = engine::prefs();
  for (size_t i = 0; i < std::size(kDateParts); ++i)
    store.SetInt(firstSave + kDateParts[i], values[i]);
  store.Flush();
}

// Each part that is missing is taken from the present moment, so a date that was never saved comes
// back as now.
engine::LocalDateTime Modules::LoadOldDateTime(const std::string& firstSave) {
  const engine::LocalDateTime now = engine::device().clock.Now();
  const auto& store = engine::prefs();
  auto part = [&](const char* name, int fallback) {
    return store.GetInt(firstSave + name, fallback);
  };
  return {part("Year", now.year), part("Month", now.month),   part("Day", now.day),
          part("Hour", now.hour), part("Minute", now.minute), part("Second", now.second)};
}

// Copies the running track's position into Modules and stores it for a later resume. The point
// carries the terrain type in x, the run index in y, the run position in z and the hero's in w.
void Modules::UpdateIndexRunTerrain() {
  auto* source = dynamic_cast<TrackPositionSource*>(trackPositionSource.get());
  if (!source) return;
  const glm::vec4 point = source->GetPointRunTerrain();
  // A negative index leaves the earlier position in memory and in the store untouched. The rounded
  // value is tested, so -0.4 counts as 0 and is accepted.
  if (std::lrint(point.y) < 0) return;
  indexTypeTerrain = static_cast<int>(std::lrint(point.x));
  indexRunTerrain = static_cast<int>(std::lrint(point.y));
  pointRunTerrain = point.z;
  pointHeroTerrain = point.w;
  listCodeTerrain = source->ListCodeTerrain();
  SaveIndexTypeTerrain();
  SaveIndexRunTerrain();
  SavePointRunTerrain();
  SavePointHeroTerrain();
  SaveCodeRunTerrain();
}

void Modules::SaveScore() {
  // Only the stored text is rounded; totalScore keeps its fraction in memory.
  SaveGuarded("SaveScore", ScoreText(totalScore));
}
void Modules::SaveCoin() {
  SaveGuarded("SaveCoin", std::to_string(totalCoin));
}
void Modules::SaveKey() {
  SaveGuarded("SaveKey", std::to_string(totalKey));
}
void Modules::SaveSkis() {
  SaveGuarded("SaveSkis", std::to_string(totalSkis));
}
void Modules::SaveHeadStart() {
  SaveGuarded("SaveHeadStart", std::to_string(totalHeadStart));
}
void Modules::SaveScoreBooster() {
  SaveGuarded("SaveScoreBooster", std::to_string(totalScoreBooster));
}
// Stores the four item counts a run can change, each with its own flush. Score and coins have
// their own calls.
void Modules::SavePickedUpItems() {
  SaveKey();
  SaveSkis();
  SaveHeadStart();
  SaveScoreBooster();
}
// Hero and skis codes stay text, since a number would lose the leading zeros of "001".
void Modules::SaveBodyHero() {
  SaveGuarded("SaveBodyHero", codeHeroUse);
}
void Modules::SaveSkisHero() {
  SaveGuarded("SaveSkisHero", codeSkisUse);
}
void Modules::SaveLevelRocket() {
  SaveGuarded("SaveLevelRocket", std::to_string(levelUpgradeRocket));
}
void Modules::SaveLevelPower() {
  SaveGuarded("SaveLevelPower", std::to_string(levelUpgradePower));
}
void Modules::SaveLevelMagnet() {
  SaveGuarded("SaveLevelMagnet", std::to_string(levelUpgradeMagnet));
}
void Modules::SaveLevelXPoint() {
  SaveGuarded("SaveLevelXPoint", std::to_string(levelUpgradeXPoint));
}
void Modules::SaveLevelCable() {
  SaveGuarded("SaveLevelCable", std::to_string(levelUpgradeCable));
}
void Modules::SaveLevelSkis() {
  SaveGuarded("SaveLevelSkis", std::to_string(levelUpgradeSkis));
}
// A code must not contain ';', which separates the entries. An empty list is stored as empty text
// and therefore loads as "001".
void Modules::SaveListHeroUnlock() {
  SaveGuarded("SaveHeroUnlock", JoinList(listHeroUnlock));
}
void Modules::SaveListSkisUnlock() {
  SaveGuarded("SaveSkisUnlock", JoinList(listSkisUnlock));
}
void Modules::SaveGameGuide() {
  SaveGuarded("SaveGameGuide", gameGuide);
}

void Modules::SaveSettingValue() {
  // An index out of range is saved as language 0 rather than used to address the table.
  const int language =
      indexLanguage >= 0 && indexLanguage < AllLanguages::kLanguageCount ? indexLanguage : 0;
  // The short code is stored, not the index, because LoadLanguage looks the language up by code.
  SaveGuarded("SaveSetLanguage", AllLanguages::listLangShort[static_cast<size_t>(language)]);
  SaveGuarded("SaveSetVolumeBG", std::to_string(volumeBackground));
  SaveGuarded("SaveSetVolumeAT", std::to_string(volumeAction));
  SaveGuarded("SaveReducedEffect", std::to_string(reducedEffect));
  SaveGuarded("SaveSkyEffect", std::to_string(skyEffect));
  SaveGuarded("SaveSensitivity", std::to_string(valueSensitivity));
  SaveGuarded("SaveCountryEnemy", std::to_string(countryEnemy));
  SaveGuarded("SaveCurvedWorld", std::to_string(curvedWorld));
}

void Modules::SaveCheckLanguage() {
  SaveGuarded("SaveCheckLanguage", std::to_string(autoCheckLang));
}
void Modules::SaveRateGame() {
  SaveGuarded("SaveRateGame", std::to_string(clickRate));
}
// The order must match winPart in LoadDataSave: 1, 0 and 4 are stored as "1;0;4".
void Modules::SaveBonusWinFirst() {
  SaveGuarded("SaveBonusWinFirst", std::to_string(bonusFirst) + ";" + std::to_string(bonusWin) +
                                       ";" + std::to_string(totalWin));
}
void Modules::SaveBonusFacebook() {
  SaveGuarded("SaveBonusFacebook", bonusFacebook);
}
void Modules::SaveCheckInviteFB() {
  SaveGuarded("SaveCheckInviteFB", std::to_string(coinMaxInvite));
}
void Modules::SaveNetworkNamePlay() {
  SaveGuarded("NetworkNamePlay", namePlayOnline);
}
void Modules::SaveNetworkNameRoom() {
  SaveGuarded("NetworkNameRoom", nameRoomOnline);
}
void Modules::SaveDataMissions() {
  SaveGuarded("SaveDataMissions", record_text::ForStore(dataMissionsUse));
}
void Modules::SaveDataChallenge() {
  SaveGuarded("SaveDataChallenge", record_text::ForStore(dataChallengeUse));
}
void Modules::SaveDataMissionsOld() {
  SaveGuarded("SaveDataMissionsOld", record_text::ForStore(dataMissionsOld));
}
void Modules::SaveDataChallengeOld() {
  SaveGuarded("SaveDataChallengeOld", record_text::ForStore(dataChallengeOld));
}
void Modules::SaveIndexTypeTerrain() {
  SaveGuarded("SaveIndexTypeTerrain", std::to_string(indexTypeTerrain));
}
void Modules::SaveIndexRunTerrain() {
  SaveGuarded("SaveIndexRunTerrain", std::to_string(indexRunTerrain));
}
// Three decimals survive: 12.3456 is stored as "12346" and loads as 12.346.
void Modules::SavePointRunTerrain() {
  SaveGuarded("SavePointRunTerrain", PointText(pointRunTerrain));
}
void Modules::SavePointHeroTerrain() {
  SaveGuarded("SavePointHeroTerrain", PointText(pointHeroTerrain));
}
void Modules::SaveCodeRunTerrain() {
  SaveGuarded("SaveCodeRunTerrain", listCodeTerrain);
}
