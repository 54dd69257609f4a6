/*
 * Builds the track's segments ahead of play and reports how far it has come. CallStart counts the
 * codes in listSceneTerrain, which must be filled by then, and raises mesStart; FixedUpdate then
 * calls BuildOne until runTime reaches totalObject. BuildOne copies the template matching the code
 * at indexI, indexJ, parks the copy inactive under this object and files each finished scene's row
 * in listUseTerrain.
 */
#include "game/core/CreatePoolTerrains.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/track/TerrainInformation.h"

namespace {
constexpr size_t kAirPickupRoom = 64;  // more than a flight lays over one segment
}  // namespace

void CreatePoolTerrains::Awake() {
  engine::Engine::Get().DontDestroyOnLoad(&gameObject());
}

CreatePoolTerrains* CreatePoolTerrains::Find() {
  engine::GameObject* pool = Modules::poolTerrains.get();
  return pool ? pool->GetComponent<CreatePoolTerrains>() : nullptr;
}

void CreatePoolTerrains::CallStart() {
  indexI = 0;
  indexJ = 0;
  runTime = 0;
  listTerrainNow.clear();
  listUseTerrain.clear();
  totalObject = 0;
  for (const auto& scene : listSceneTerrain)
    totalObject += static_cast<int>(scene.listTerrain.size());
  mesStart = true;
}

float CreatePoolTerrains::GetPercent() const {
  // An empty pool has nothing left to build.
  return totalObject > 0 ? static_cast<float>(runTime) / static_cast<float>(totalObject) : 1.0f;
}

// Matches on the codeTerrain field, not on the template's name; the first template in list order
// wins when two share a code.
std::shared_ptr<const engine::Template> CreatePoolTerrains::TemplateFor(
    const std::string& code) const {
  for (const auto& source : listTypeTerrain) {
    for (const auto& component : source->components) {
      if (component.type != "TerrainInformation" || !component.fields) continue;
      auto it = component.fields->find("codeTerrain");
      if (it != component.fields->end() && it->is_string() && *it == code) return source;
    }
  }
  return nullptr;
}

void CreatePoolTerrains::FixedUpdate() {
  if (mesStart && runTime < totalObject) BuildOne();
}

void CreatePoolTerrains::BuildOne() {
  // Skip scenes without codes so each step still builds exactly one segment.
  while (indexI < static_cast<int>(listSceneTerrain.size()) &&
         listSceneTerrain[static_cast<size_t>(indexI)].listTerrain.empty()) {
    // The empty row keeps listUseTerrain[i] in step with scene i.
    listUseTerrain.push_back({});
    ++indexI;
  }
  if (indexI >= static_cast<int>(listSceneTerrain.size())) return;
  const auto& codes = listSceneTerrain[static_cast<size_t>(indexI)].listTerrain;
  const std::string& code = codes[static_cast<size_t>(indexJ)];
  engine::GameObject* copy = nullptr;
  if (auto source = TemplateFor(code)) {
    copy = engine::Instantiate(source, &gameObject());
    // Air pickups ride the newest segment: room for them now, not when they are placed in play.
    copy->transform().ReserveChildren(copy->transform().children().size() + kAirPickupRoom);
    // Runs while the copy is still active, before it is parked.
    if (auto* info = copy->GetComponent<TerrainInformation>()) info->GetStart();
    copy->SetActive(false);
  } else {
    engine::Log::Error("track: scene ", indexI, " position ", indexJ, " names segment code ", code,
                       ", which has no template; leaving the place empty");
  }
  // Added even when null, so that entry j still belongs to code j, and counted below so that
  // GetPercent can reach 1.
  listTerrainNow.emplace_back(copy);
  ++runTime;
  ++indexJ;
  if (indexJ >= static_cast<int>(codes.size())) {
    listUseTerrain.push_back({std::move(listTerrainNow)});
    // A moved-from vector has no promised content; clearing it makes sure the next scene starts
    // empty.
    listTerrainNow.clear();
    ++indexI;
    indexJ = 0;
  }
}
