/*
 * Gives code outside the game a by-name view of the Modules statics. One table maps a field name
 * to a typed pointer, another maps a saved field name to the operation that stores it. Dump walks
 * the first table and turns each value into JSON. Grant needs the name in both tables: it parses
 * the text into a copy, predicts what a restart would load from that copy, and only then writes
 * the field and runs its save operation. Both work directly on the live statics, with no state of
 * their own beyond the two constant tables.
 */
#include "game/core/ModulesState.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"
#include "game/core/SavedNumbers.h"
#include "game/core/TextList.h"
#include "game/ui/AllLanguages.h"

namespace {

// float -> the shortest decimal that reads back as the same float, so 0.78f dumps as 0.78.
double Shortest(float value) {
  // JSON has no form for NaN or infinity, so such a value is reported as 0 and the entry stays a
  // number.
  if (!std::isfinite(value)) return 0.0;
  char text[32];
  // Widening 0.78f directly to double would dump 0.7799999713897705. Printing the float in its
  // shortest form and parsing that text as a double gives 0.78.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  double out = 0.0;
  std::from_chars(text, end, out);
  return out;
}

using FieldRef =
    std::variant<int*, float*, bool*, std::string*, StatusGame*, std::vector<std::string>*>;

// Built once, on the first call. The keys are string literals, so the string_views stay valid, and
// the values point at the statics themselves, so a lookup sees the current value.
const std::map<std::string_view, FieldRef>& Fields() {
  static const std::map<std::string_view, FieldRef> fields = [] {
    std::map<std::string_view, FieldRef> table;
#define MODULES_REF(type, name, init) table.emplace(#name, &Modules::name);
    // The field list macro supplies the scalar entries, so a field added there appears here
    // without another edit. Its type must be one of the FieldRef alternatives, or this stops
    // compiling.
    MODULES_SCALAR_FIELDS(MODULES_REF)
#undef MODULES_REF
    table.emplace("listHeroUnlock", &Modules::listHeroUnlock);
    table.emplace("listSkisUnlock", &Modules::listSkisUnlock);
    return table;
  }();
  return fields;
}

// Each saved field and the operation that writes its entry.
const std::map<std::string_view, void (*)()>& SaveOperations() {
  // Several names may share one operation: granting volumeAction runs SaveSettingValue, which also
  // serves indexLanguage and curvedWorld. A field absent from this table can be dumped but not
  // granted.
  static const std::map<std::string_view, void (*)()> ops = {
      {"totalKey", Modules::SaveKey},
      {"totalCoin", Modules::SaveCoin},
      {"totalScore", Modules::SaveScore},
      {"totalSkis", Modules::SaveSkis},
      {"totalHeadStart", Modules::SaveHeadStart},
      {"totalScoreBooster", Modules::SaveScoreBooster},
      {"codeHeroUse", Modules::SaveBodyHero},
      {"codeSkisUse", Modules::SaveSkisHero},
      {"levelUpgradeRocket", Modules::SaveLevelRocket},
      {"levelUpgradePower", Modules::SaveLevelPower},
      {"levelUpgradeMagnet", Modules::SaveLevelMagnet},
      {"levelUpgradeXPoint", Modules::SaveLevelXPoint},
      {"levelUpgradeCable", Modules::SaveLevelCable},
      {"levelUpgradeSkis", Modules::SaveLevelSkis},
      {"listHeroUnlock", Modules::SaveListHeroUnlock},
      {"listSkisUnlock", Modules::SaveListSkisUnlock},
      {"gameGuide", Modules::SaveGameGuide},
      {"indexLanguage", Modules::SaveSettingValue},
      {"volumeBackground", Modules::SaveSettingValue},
      {"volumeAction", Modules::SaveSettingValue},
      {"reducedEffect", Modules::SaveSettingValue},
      {"skyEffect", Modules::SaveSettingValue},
      {"valueSensitivity", Modules::SaveSettingValue},
      {"countryEnemy", Modules::SaveSettingValue},
      {"curvedWorld", Modules::SaveSettingValue},
      {"autoCheckLang", Modules::SaveCheckLanguage},
      {"clickRate", Modules::SaveRateGame},
      {"bonusFirst", Modules::SaveBonusWinFirst},
      {"bonusWin", Modules::SaveBonusWinFirst},
      {"totalWin", Modules::SaveBonusWinFirst},
      {"bonusFacebook", Modules::SaveBonusFacebook},
      {"coinMaxInvite", Modules::SaveCheckInviteFB},
      {"namePlayOnline", Modules::SaveNetworkNamePlay},
      {"nameRoomOnline", Modules::SaveNetworkNameRoom},
      {"dataMissionsUse", Modules::SaveDataMissions},
      {"dataChallengeUse", Modules::SaveDataChallenge},
      {"dataMissionsOld", Modules::SaveDataMissionsOld},
      {"dataChallengeOld", Modules::SaveDataChallengeOld},
      {"indexTypeTerrain", Modules::SaveIndexTypeTerrain},
      {"indexRunTerrain", Modules::SaveIndexRunTerrain},
      {"pointRunTerrain", Modules::SavePointRunTerrain},
      {"pointHeroTerrain", Modules::SavePointHeroTerrain},
      {"listCodeTerrain", Modules::SaveCodeRunTerrain},
  };
  return ops;
}

// The number must fill the whole text. "12" passes, while "12x", " 12", "+12", an empty text and a
// value too large for T are refused.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Visitor that parses the text according to the type of the field it is given. It writes the field
// only once the text has been accepted, and returns false otherwise.
struct Assign {
  std::string_view text;
  bool operator()(int* field) const {
    int value = 0;
    if (!ParseNumber(text, value)) return false;
    *field = value;
    return true;
  }
  bool operator()(float* field) const {
    float value = 0.0f;
    // from_chars accepts "inf" and "nan" as floats, so they have to be turned away separately.
    if (!ParseNumber(text, value) || !std::isfinite(value)) return false;
    *field = value;
    return true;
  }
  bool operator()(bool* field) const {
    // Only these exact spellings count; "True" or "yes" is refused.
    if (text == "true" || text == "1")
      *field = true;
    else if (text == "false" || text == "0")
      *field = false;
    else
      return false;
    return true;
  }
  bool operator()(std::string* field) const {
    *field = std::string(text);
    return true;
  }
  bool operator()(StatusGame* field) const {
    int value = 0;
    // Checked before the cast, so the enum never receives a number below 0 or above
    // StatusGame::stop.
    if (!ParseNumber(text, value) || value < 0 || value > static_cast<int>(StatusGame::stop)) {
      return false;
    }
    *field = static_cast<StatusGame>(value);
    return true;
  }
  bool operator()(std::vector<std::string>* field) const {
    *field = SplitList(text);
    return true;
  }
};

// Texts whose empty value the load keeps; every other text falls back to a default when empty.
bool KeepsEmptyText(std::string_view field) {
  static const std::set<std::string_view> fields = {"listCodeTerrain", "dataMissionsUse",
                                                    "dataChallengeUse", "dataMissionsOld",
                                                    "dataChallengeOld"};
  return fields.contains(field);
}

std::string FloatText(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// What the next start would load for the field as it now stands, when that is not the field's
// value: a grant must come back as given (numbers up to the step their saved form keeps).
struct Reload {
  std::string_view field;

  // The two special fields are settled by name first; any other int is judged by printing it and
  // reading it back with the game's own parser.
  std::optional<std::string> operator()(const int* value) const {
    if (field == "indexLanguage") {
      // The range test must come first, because the value is used as an index into listSupport.
      const bool offered = *value >= 0 && *value < AllLanguages::kLanguageCount &&
                           AllLanguages::listSupport[static_cast<size_t>(*value)];
      if (offered) return std::nullopt;
      return "the first language (" + std::to_string(*value) + " is not a language on offer)";
    }
    // Returned whatever the value is, so Grant refuses this field even for 0.
    if (field == "skyEffect") return "0 (it is saved but never read back)";
    const int loaded = Modules::IntParseFast(std::to_string(*value));
    if (loaded == *value) return std::nullopt;
    return std::to_string(loaded) + " (saved numbers carry no sign)";
  }
  std::optional<std::string> operator()(const float* value) const {
    using namespace saved_numbers;
    const bool isScore = field == "totalScore";
    const float loaded = isScore ? ParseScore(ScoreText(*value)) : ParsePoint(PointText(*value));
    // Rounding to the kept step (a whole point, a thousandth) is the saved form itself.
    const double step = isScore ? 1.0 : 0.001;
    // The difference may be half a step, plus a sliver for float error at the exact midpoint. A
    // score of 12.4 that loads as 12 is off by 0.4, within 0.50005, and passes; a value cut down
    // to the int limit is off by far more and is reported.
    if (std::abs(static_cast<double>(loaded) - *value) <= step * 0.5 * 1.0001) return std::nullopt;
    return FloatText(loaded) +
           (isScore ? " (the best score is kept as a whole number up to " +
                          std::to_string(std::numeric_limits<int>::max()) + ")"
                    : " (positions are kept in thousandths, up to " +
                          FloatText(std::numeric_limits<int>::max() / 1000.0f) + ")");
  }
  std::optional<std::string> operator()(const std::string* value) const { return Text(*value); }
  std::optional<std::string> operator()(const std::vector<std::string>* value) const {
    // A list is judged by its joined text, so an empty list meets the same empty-text rule as a
    // string.
    return Text(JoinList(*value));
  }
  // Grant's visitor is compiled for each FieldRef alternative, so bool and StatusGame need an
  // overload too. The non-template overloads win for the types they name.
  template <class T>
  std::optional<std::string> operator()(const T*) const {
    return std::nullopt;  // no saved field has this type
  }

  std::optional<std::string> Text(const std::string& text) const {
    // Tested before the round trip, since an empty text can be lost at load for a reason unrelated
    // to its characters.
    if (text.empty() && !KeepsEmptyText(field)) return "its default (an empty text is not kept)";
    const std::string& key = SaveLoadData::khoaBiMat;
    // Encodes and decodes with the same key. A character that the cipher drops or changes makes
    // the result differ from the input, which shows the text could not be restored.
    if (SaveLoadData::GiaiMaVigenere(SaveLoadData::MaHoaVigenere(text, key), key) == text) {
      return std::nullopt;
    }
    return "its default (only digits, Latin letters and , - . / ; can be kept)";
  }
};

}  // namespace

namespace modules_state {

nlohmann::json Dump() {
  nlohmann::json state = nlohmann::json::object();
  // The table is a sorted map, so fields are visited in name order.
  for (const auto& [name, ref] : Fields()) {
    std::visit(
        [&, key = std::string(name)](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
          // Floats and the enum need a conversion first; int, bool, string and string list go to
          // the JSON library as they are, the list becoming an array.
          if constexpr (std::is_same_v<T, float>) {
            state[key] = Shortest(*field);
          } else if constexpr (std::is_same_v<T, StatusGame>) {
            state[key] = static_cast<int>(*field);
          } else {
            state[key] = *field;
          }
        },
        ref);
  }
  return state;
}

// On refusal the field keeps its value, nothing is saved and error holds the reason. On success
// error is left untouched.
bool Grant(std::string_view field, std::string_view value, std::string& error) {
  const auto& fields = Fields();
  const auto& ops = SaveOperations();
  auto ref = fields.find(field);
  auto save = ops.find(field);
  if (ref == fields.end() || save == ops.end()) {
    error = "not a saved field: " + std::string(field);
    return false;
  }
  // Parsed into a copy, so a refused value leaves the field as it was.
  const bool assigned = std::visit(
      [&](auto* target) {
        auto candidate = *target;
        // Parsing has to come before the reload check, which judges the parsed candidate rather
        // than the raw text.
        if (!Assign{value}(&candidate)) {
          error = "value \"" + std::string(value) + "\" does not fit " + std::string(field);
          return false;
        }
        if (const auto loaded = Reload{field}(&candidate)) {
          error = "value \"" + std::string(value) +
                  "\" would not come back as given at the next start; it would load as " + *loaded;
          return false;
        }
        *target = std::move(candidate);
        return true;
      },
      ref->second);
  if (!assigned) return false;
  // Save operations take no arguments, so the field must already hold the new value here. They
  // return nothing either: true means the operation was run, not that a write was confirmed.
  save->second();
  return true;
}

}  // namespace modules_state
