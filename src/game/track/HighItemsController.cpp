/*
 * Keeps a coin trail going ahead of a hero who is using the jumper, rocket or cable. FixedUpdate
 * places one pooled coin at a time, spaced from the last one, and counts it towards the current
 * stretch; partway through a stretch PlacePowerUps may fill the other lanes, and at its end the
 * trail changes lane. Coins and items are reused by being hidden and shown again, so an inactive
 * object is a free one. The effect pools are served separately, through IdleEffect, to callers
 * that want a pickup effect.
 */
#include "game/track/HighItemsController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/ParticleSystem.h"
#include "game/core/Modules.h"
#include "game/scenery/PlayParticle.h"
#include "game/track/ItemInformation.h"
#include "game/track/TerrainController.h"

namespace {

using Pool = std::vector<engine::Weak<engine::GameObject>>;

bool IsHidden(const engine::Weak<engine::GameObject>& object) {
  return object && !object->activeSelf();
}

int CoinToss() {
  return engine::random().Range(0, 2);
}

// An effect that has stopped: its PlayParticle tells when it has one, else its particles.
engine::GameObject* IdleEffect(const Pool& pool) {
  // Objects that are gone are skipped, and one with neither component is never offered.
  for (const auto& object : pool) {
    if (!object) continue;
    if (const auto* play = object->GetComponent<PlayParticle>()) {
      if (!play->IsPlay()) return object.get();
    } else if (const auto* effect = object->GetComponent<engine::ParticleSystem>()) {
      if (!effect->isPlaying()) return object.get();
    }
  }
  return nullptr;
}

void PlayEffect(engine::GameObject& effect, bool typeCoin) {
  effect.SetActive(true);
  if (auto* play = effect.GetComponent<PlayParticle>())
    play->Play(typeCoin);
  else if (auto* particles = effect.GetComponent<engine::ParticleSystem>())
    particles->Play();
}

// Appends to the pool without clearing it first.
void Fill(const engine::FieldReader& fields, const char* key, Pool& pool) {
  for (engine::GameObject* object : fields.Objects(key)) pool.emplace_back(object);
}

// The first idle effect of the pool, moved to the point and played; none when all are busy.
void PlayEffectAt(const Pool& pool, const glm::vec3& point, bool typeCoin) {
  if (engine::GameObject* effect = IdleEffect(pool)) {
    effect->transform().setPosition(point);
    PlayEffect(*effect, typeCoin);
  }
}

}  // namespace

HighItemsController* HighItemsController::Find() {
  engine::GameObject* pool = Modules::poolOthers.get();
  return pool ? pool->GetComponent<HighItemsController>() : nullptr;
}

void HighItemsController::ReadFields(const engine::FieldReader& fields) {
  heighItems = fields.Float("heighItems", heighItems);
  farMaxItems = fields.Float("farMaxItems", farMaxItems);
  rangeChange = fields.Vec2("rangeChange", rangeChange);
  percentItems = fields.Int("percentItems", percentItems);
  distance = fields.Float("distance", distance);
  Fill(fields, "listCoins", listCoins);
  Fill(fields, "listItems", listItems);
  Fill(fields, "listParCoins", listParCoins);
  Fill(fields, "listParEatCoins", listParEatCoins);
  Fill(fields, "listParEatItems", listParEatItems);
}

void HighItemsController::Awake() {
  engine::Engine::Get().DontDestroyOnLoad(&gameObject());
  candidates_.reserve(64);  // more than the air power-ups there are
  DefineOperation("ResetAllItems", [this] { ResetAllItems(); });
}

void HighItemsController::ResetAllItems() {
  // The effect pools are left alone, so effects already playing run to their end.
  for (auto* pool : {&listCoins, &listItems}) {
    for (auto& object : *pool) {
      if (object) object->SetActive(false);
    }
  }
}

void HighItemsController::Place(engine::GameObject* pickup, float x) {
  // Air pickups travel with the newest segment, so the track carries them towards the hero.
  TerrainController* track = TerrainController::Find();
  engine::GameObject* newest =
      track && !track->listShowTerrain.empty() ? track->listShowTerrain.back().get() : nullptr;
  pickup->transform().SetParent(newest ? &newest->transform() : nullptr, false);
  // Set after the parent, so that the pickup lands on this world point wherever the new parent
  // stands.
  pickup->transform().setPosition({x, heighItems, farMaxItems});
  pickup->SetActive(true);
  // Must come last: CallStart checks the pickup's position and may hide it again, which a later
  // SetActive(true) would undo.
  if (auto* item = pickup->GetComponent<ItemInformation>()) item->CallStart();
}

void HighItemsController::FixedUpdate() {
  if (Modules::statusGame != StatusGame::play) return;
  if (!Modules::useJumper && !Modules::useRocket && !Modules::useCable) {
    // The latch hides the pools once when the flight ends instead of at every physics step.
    if (!lockAllItem) {
      ResetAllItems();
      lockAllItem = true;
    }
    return;
  }
  lockAllItem = false;
  // Also protects the clamp below, whose upper bound would be -1 for an empty pool.
  if (listCoins.empty()) return;
  oldIndexCoins = std::clamp(oldIndexCoins, 0, static_cast<int>(listCoins.size()) - 1);
  engine::GameObject* last = listCoins[static_cast<size_t>(oldIndexCoins)].get();
  if (!last) return;
  // An inactive last coin cannot serve as the mark to measure spacing from, so it is placed again
  // itself and a new stretch begins with it.
  if (!last->activeSelf()) {
    Place(last, kLaneWidth * static_cast<float>(indexLane));
    NewStretch();
    return;
  }
  // With the defaults, the next coin waits until the last one has come from 50 to 45 or nearer,
  // which keeps them at least 5 apart.
  if (last->transform().position().z > farMaxItems - distance) return;

  auto next = std::find_if(listCoins.begin(), listCoins.end(), IsHidden);
  // With every coin in use the trail pauses, and the next step tries again.
  if (next == listCoins.end()) return;
  float x = kLaneWidth * static_cast<float>(indexLane);
  if (oldLane != indexLane) {
    // One coin halfway between the lanes marks the change.
    x = 0.5f * kLaneWidth * static_cast<float>(indexLane != 0 ? indexLane : oldLane);
    oldLane = indexLane;
  }
  Place(next->get(), x);
  ++runCoinLane;
  oldIndexCoins = static_cast<int>(next - listCoins.begin());

  // The rest follows a placed coin, so each coin of a stretch is counted once.
  if (runCoinLane == static_cast<int>(std::nearbyint(rangeChange.x * 0.5f))) PlacePowerUps();
  if (runCoinLane < totalCoinLane) return;
  ChangeLane();
  NewStretch();
}

void HighItemsController::PlacePowerUps() {
  // The jumper always gets power-ups; the rocket and cable get them only when the roll is below
  // percentItems.
  if (!(engine::random().Range(0, 100) < percentItems || Modules::useJumper)) return;
  std::vector<engine::GameObject*>& candidates = candidates_;
  candidates.clear();
  if (candidates.capacity() < listItems.size()) candidates.reserve(listItems.size());
  for (const auto& object : listItems) {
    if (!IsHidden(object)) continue;
    const auto* item = object->GetComponent<ItemInformation>();
    // The jetpack and hoverbike are offered only to a hero on the jumper.
    const bool flight =
        item && (item->typeItem == TypeItems::jetpack || item->typeItem == TypeItems::hoverbike);
    if (!flight || Modules::useJumper) candidates.push_back(object.get());
  }
  std::array<int, 2> lanes{};
  size_t laneCount = 2;
  if (Modules::useJumper || CoinToss() == 1) {
    // Two lanes need two different objects; with fewer, neither lane is filled.
    if (candidates.size() < 2) return;
    // In each case the lanes chosen leave out indexLane, where the coins run.
    if (indexLane == -1)
      lanes = {0, 1};
    else if (indexLane == 1)
      lanes = {0, -1};
    else
      lanes = {-1, 1};
  } else {
    if (candidates.empty()) return;
    lanes = {indexLane == 0 ? (CoinToss() == 0 ? -1 : 1) : 0};
    laneCount = 1;
  }
  for (size_t i = 0; i < laneCount; ++i) {
    const int lane = lanes[i];
    const auto pick =
        static_cast<size_t>(engine::random().Range(0, static_cast<int>(candidates.size())));
    Place(candidates[pick], kLaneWidth * static_cast<float>(lane));
    // Taken out so that the second lane cannot pick the same object. The size checks above leave
    // at least one candidate for each pick.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

void HighItemsController::ChangeLane() {
  oldLane = indexLane;
  // From a side the trail always returns to the middle, and from the middle it goes to either
  // side, so it never jumps across two lanes.
  indexLane = indexLane == 0 ? (CoinToss() == 0 ? -1 : 1) : 0;
}

void HighItemsController::NewStretch() {
  totalCoinLane = engine::random().Range(static_cast<int>(std::nearbyint(rangeChange.x)),
                                         static_cast<int>(std::nearbyint(rangeChange.y)));
  // Starts at 1 because the coin just placed already counts: a total of 15 is reached after 14
  // more.
  runCoinLane = 1;
}

void HighItemsController::PlayEffectCoin(engine::GameObject* parent) {
  engine::GameObject* effect = IdleEffect(listParCoins);
  // With all effects busy the pickup simply goes without one.
  if (!effect || !parent) return;
  effect->transform().SetParent(&parent->transform(), false);
  effect->transform().localPosition = glm::vec3(0.0f);
  PlayEffect(*effect, false);
}

void HighItemsController::PlayEffectEatCoins(const glm::vec3& point) {
  PlayEffectAt(listParEatCoins, point, true);
}

void HighItemsController::PlayEffectEatItems(const glm::vec3& point) {
  PlayEffectAt(listParEatItems, point, false);
}
