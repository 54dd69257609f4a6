/*
 * Implements the shared helpers that work on the static fields of Modules: resetting them, number
 * and time arithmetic, searches and changes over object trees, sounds, and small rewards and
 * messages. State lives in those fields between calls, so a helper's result can depend on earlier
 * ones, as with the coin pitch. Scene references are weak and are tested before use, so a helper
 * called while its panel or target is absent skips that part.
 */
#include "game/core/Modules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Template.h"
#include "game/track/ButtonItemBuy.h"

using engine::GameObject;
using engine::Log;

// These defaults are functions because the static fields of Modules call them in their
// initialisers; a global string might not be constructed yet at that moment.
std::string DefaultServiceAddress() {
  return "http://127.0.0.1:8080/";
}
std::string DefaultStorePage() {
  return "https://trambolt.example/store";
}
std::string DefaultIconAddress() {
  return "https://trambolt.example/Icons/Iconquenbury";
}

// Expands both field lists into assignments, so a field added to a list is reset without a change
// here. The two wiring references are outside the lists and need their own lines. The web links
// return to the default address too, undoing SetServiceAddress.
void Modules::ResetFields() {
#define MODULES_RESET(type, name, init) name = init;
  MODULES_SCALAR_FIELDS(MODULES_RESET)
  MODULES_OTHER_FIELDS(MODULES_RESET)
#undef MODULES_RESET
  trackPositionSource.reset();
  swipeThresholdTarget.reset();
}

void Modules::SetServiceAddress(const std::string& address) {
  linkPost = address + "PostScoreQZ.php";
  linkGet = address + "GetScoreQZ.php";
  linkGetCountry = address + "GetScoreCountryQZ.php";
  linkGetDataMultiplayer = address + "GetDataMultiplayerQZ.php";
  linkGetMissions = address + "GetMissions.php";
  linkGetChallenge = address + "GetChallenge.php";
}

// Builds the number digit by digit: "42" gives 4, then 4 * 10 + 2. Empty text gives 0. Characters
// are not checked, so the caller must pass digits only.
int Modules::IntParseFast(std::string_view value) {
  // Wraps on overflow like the 32-bit arithmetic saved numbers were written with, without
  // the undefined behaviour of signed overflow.
  unsigned result = 0;
  for (char c : value) {
    result = result * 10u + static_cast<unsigned>(static_cast<int>(c) - '0');
  }
  return static_cast<int>(result);
}

// A negative amount subtracts, and the floor is the smallest int, not zero. For example,
// 2147483000 + 1000 is held at 2147483647.
int Modules::SaturatingAdd(int value, long long amount) {
  constexpr long long lowest = std::numeric_limits<int>::min();
  constexpr long long highest = std::numeric_limits<int>::max();
  // Clamping the amount first keeps the sum itself inside long long.
  const long long sum = value + std::clamp(amount, lowest - highest, highest - lowest);
  return static_cast<int>(std::clamp(sum, lowest, highest));
}

int Modules::SecondsToTimePerFrame(int seconds) {
  const double steps = seconds / static_cast<double>(engine::time().fixedDeltaTime);
  // 0.02 is not exact in binary: 1 s must be 50 steps, not 51.
  const double nearest = std::nearbyint(steps);
  return static_cast<int>(std::abs(steps - nearest) < 1e-4 ? nearest : std::ceil(steps));
}

// Both ends of the item's base range grow by the same bonus: a magnet at level 2 with 3 added per
// level turns (5, 10) into (11, 16). Kinds without a case get the hoverboard's values set at the
// top.
glm::vec2 Modules::GetTimeItemUse(TypeItems codeItem) {
  glm::vec2 base = timeUseSkis;
  int level = levelUpgradeSkis;
  switch (codeItem) {
    case TypeItems::sneaker:
      base = timeUsePower;
      level = levelUpgradePower;
      break;
    case TypeItems::magnet:
      base = timeUseMagnet;
      level = levelUpgradeMagnet;
      break;
    case TypeItems::jetpack:
      base = timeUseRocket;
      level = levelUpgradeRocket;
      break;
    case TypeItems::xpoint:
      base = timeUseXPoint;
      level = levelUpgradeXPoint;
      break;
    case TypeItems::hoverbike:
      base = timeUseCable;
      level = levelUpgradeCable;
      break;
    default:
      break;
  }
  const float extra = timeAddPerLevel * static_cast<float>(level);
  return base + glm::vec2(extra, extra);
}

// Searches depth first and never tests obj itself. With duplicate names, a match deep under an
// earlier child wins over a later direct child.
GameObject* Modules::GetChildObject(GameObject* obj, std::string_view name) {
  if (!obj) return nullptr;
  for (engine::Transform* child : obj->transform().children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (child->childCount() > 0) {
      if (GameObject* found = GetChildObject(&child->gameObject(), name)) return found;
    }
  }
  return nullptr;
}

GameObject* Modules::GetChildObject(GameObject* obj, int index) {
  engine::Transform* child = obj ? obj->transform().GetChild(index) : nullptr;
  return child ? &child->gameObject() : nullptr;
}

void Modules::SetLayer(GameObject* parent, std::string_view layerName, bool includeChildren) {
  if (!parent) return;
  const int layer = engine::layers().NameToLayer(layerName);
  // An unknown name leaves the whole tree as it was, because this return comes before the first
  // change.
  if (layer < 0) {
    Log::Warning("SetLayer: no layer named ", layerName, "; ", parent->name(), " keeps its layer");
    return;
  }
  parent->setLayer(layer);
  if (!includeChildren) return;
  for (engine::Transform* child : parent->transform().children()) {
    SetLayer(&child->gameObject(), layerName, true);
  }
}

void Modules::SetAllRenderer(GameObject* tran, const std::vector<std::string>& nameStop,
                             bool status) {
  if (!tran) return;
  if (auto* renderer = tran->GetComponent<engine::Renderer>()) renderer->setEnabled(status);
  for (engine::Transform* child : tran->transform().children()) {
    const std::string& name = child->gameObject().name();
    // A listed name shields its entire subtree, not just its own renderer. The object first passed
    // in is switched even if its name is listed.
    if (std::find(nameStop.begin(), nameStop.end(), name) != nameStop.end()) continue;
    SetAllRenderer(&child->gameObject(), nameStop, status);
  }
}

void Modules::PlayAudioClipFree(const Clip& audio, bool typeCoin) {
  if (!audio || volumeAction < 1) return;
  const auto now = static_cast<float>(engine::time().time());
  if (typeCoin) {
    // Coins closer than 0.1 s to the last one played are dropped before they touch the pitch.
    // After a gap of 0.5 s the pitch restarts at its minimum; otherwise it climbs one step: 0.75,
    // 0.79, 0.83, up to 0.95. An oldTime of 0 means no coin yet.
    if (now - oldTimePlayCoin < 0.1f) return;
    if (oldTime == 0.0f || now - oldTime >= 0.5f) {
      pitchCoin = minPitchCoin;
    } else {
      pitchCoin = std::min(pitchCoin + numChangePith, maxPitchCoin);
    }
    oldTime = now;
  }
  engine::AudioSource* player = nullptr;
  for (const auto& candidate : audioSource) {
    if (candidate && !candidate->isPlaying()) {
      player = candidate.get();
      break;
    }
  }
  // With every player busy, the first one is taken over and its current sound gives way.
  if (!player && !audioSource.empty()) player = audioSource.front().get();
  if (!player) return;
  player->clip = audio;
  if (typeCoin) {
    player->pitch = pitchCoin;
    oldTimePlayCoin = now;
  } else {
    // Players are shared, so the pitch left by an earlier coin has to be cleared.
    player->pitch = 1.0f;
  }
  player->Play();
}

void Modules::PlayAudioClipLoop(const Clip& audio, GameObject* tran) {
  if (!tran) return;
  auto* player = tran->GetComponent<engine::AudioSource>();
  // The added source stays on the object, so later calls reuse it instead of stacking another.
  if (!player) player = tran->AddComponent<engine::AudioSource>();
  player->clip = audio;
  player->volume = static_cast<float>(volumeBackground);
  player->loop = true;
  player->Play();
}

// A setting of 50 is neutral and every 10 points shift the thresholds by 2 the other way: 60 gives
// -2, 0 gives 10.
int Modules::SensitivityOffset(int sensitivity) {
  return static_cast<int>(std::nearbyint((50.0 - sensitivity) / 10.0 * 2.0));
}

void Modules::UpdateValueSensitivity() {
  // The reference is held as a plain Component, so the cast finds the interface; it yields null
  // when the component is gone or does not implement it.
  auto* target = dynamic_cast<SwipeThresholdTarget*>(swipeThresholdTarget.get());
  if (target) target->ApplySensitivityOffset(SensitivityOffset(valueSensitivity));
}

void Modules::SetAllowHoverbike(bool valueSet) {
  if (valueSet == allowUseHoverbike) return;
  // Stored before the buttons are looked up, so the setting holds even when no shop panel exists.
  allowUseHoverbike = valueSet;
  GameObject* holder = containButtonBuy.get();
  if (!holder) return;
  for (engine::Transform* buttonNode : holder->transform().children()) {
    auto* button = buttonNode->gameObject().GetComponent<ButtonItemBuy>();
    if (!button || button->codeItem != "headStart") continue;
    engine::Transform* lock = buttonNode->Find("IconLock");
    if (!lock) continue;
    if (auto* picture = lock->gameObject().GetComponent<engine::Image>()) {
      // The lock node itself stays active: only its picture and its children are switched.
      picture->setEnabled(!allowUseHoverbike);
    }
    for (engine::Transform* part : lock->children())
      part->gameObject().SetActive(!allowUseHoverbike);
  }
}

void Modules::ShowPanelEffectAddPoint(int pointAdd, const glm::vec3& location, GameObject* parent,
                                      float timeDestroy) {
  GameObject* original = panelEffectAddPoint.get();
  if (!original) return;
  // A "+n" that has floated away waits hidden for the next one, so points in play build nothing.
  GameObject* copy =
      engine::Engine::Get().TakeKeptAsNew(parent, *original, location, glm::quat(1, 0, 0, 0));
  if (copy) {
    copy->SetActive(true);
  } else {
    copy = engine::Instantiate(original, location, glm::quat(1, 0, 0, 0), parent);
  }
  if (!copy) return;
  // Set on every use, since a reused copy still carries the number of its previous showing.
  if (GameObject* label = GetChildObject(copy, "TextXPoint")) {
    if (auto* text = label->GetComponent<engine::Text>())
      text->text = "+" + std::to_string(pointAdd);
  }
  engine::Engine::Get().Recycle(copy, timeDestroy);
}

void Modules::RewardKeysSkis() {
  auto draw = [](glm::vec2 range) {
    return engine::random().Range(static_cast<int>(std::nearbyint(range.x)),
                                  static_cast<int>(std::nearbyint(range.y)));
  };
  if (itemBonusViewAds == "Skis") {
    // Hoverboards are also capped at maxHoverboard, while keys are bounded only by the int range.
    // An itemBonusViewAds other than these two pays nothing.
    totalSkis = std::min(SaturatingAdd(totalSkis, draw(numberSkisBonus)), maxHoverboard);
    SaveSkis();
  } else if (itemBonusViewAds == "Key") {
    totalKey = SaturatingAdd(totalKey, draw(numberKeyBonus));
    SaveKey();
  }
}

void Modules::ShowMessageBonusRoad(int typeMessage) {
  // Recorded before the banner is activated, so code that runs on activation can already read the
  // type.
  oldTypeMessage = typeMessage;
  if (GameObject* banner = panelTextEffectBonus.get()) banner->SetActive(true);
  PlayAudioClipFree(audioBonusText, false);
}
