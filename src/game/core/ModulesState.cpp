#include "game/core/ModulesState.h"

#include <charconv>
#include <cmath>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "game/core/Modules.h"
#include "game/core/TextList.h"

namespace {

// float -> the shortest decimal that reads back as the same float, so 0.78f dumps as 0.78.
double Shortest(float value) {
  if (!std::isfinite(value)) return 0.0;
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  double out = 0.0;
  std::from_chars(text, end, out);
  return out;
}

using FieldRef =
    std::variant<int*, float*, bool*, std::string*, StatusGame*, std::vector<std::string>*>;

const std::map<std::string_view, FieldRef>& Fields() {
  static const std::map<std::string_view, FieldRef> fields = [] {
    std::map<std::string_view, FieldRef> table;
#define MODULES_REF(type, name, init) table.emplace(#name, &Modules::name);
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

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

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
    if (!ParseNumber(text, value) || !std::isfinite(value)) return false;
    *field = value;
    return true;
  }
  bool operator()(bool* field) const {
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

}  // namespace

namespace modules_state {

nlohmann::json Dump() {
  nlohmann::json state = nlohmann::json::object();
  for (const auto& [name, ref] : Fields()) {
    std::visit(
        [&, key = std::string(name)](auto* field) {
          using T = std::remove_pointer_t<decltype(field)>;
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

bool Grant(std::string_view field, std::string_view value, std::string& error) {
  const auto& fields = Fields();
  const auto& ops = SaveOperations();
  auto ref = fields.find(field);
  auto save = ops.find(field);
  if (ref == fields.end() || save == ops.end()) {
    error = "not a saved field: " + std::string(field);
    return false;
  }
  if (!std::visit(Assign{value}, ref->second)) {
    error = "value \"" + std::string(value) + "\" does not fit " + std::string(field);
    return false;
  }
  save->second();
  return true;
}

}  // namespace modules_state
