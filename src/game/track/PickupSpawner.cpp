/*
 * Builds test pickups and boards from JSON templates and hangs them on the moving track, so the
 * hero meets them at a chosen distance. SpawnPickupAhead checks the kind and the running track,
 * picks the segment whose centre is nearest the spot, places the object there and starts a pickup.
 * SpawnLetterAhead takes the same path and then sets the letter on the object remembered in
 * lastSpawned.
 */
#include "game/track/PickupSpawner.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "game/core/EnumFields.h"
#include "game/core/Modules.h"
#include "game/track/HighItemsController.h"
#include "game/track/ItemInformation.h"
#include "game/track/TerrainController.h"

namespace {

// The pickup as a template, so that a balloon can be copied onto the hero as the track's are.
std::shared_ptr<const engine::Template> PickupTemplate(std::string_view kindName, bool air) {
  static const auto model = [](const char* mesh, std::initializer_list<float> color) {
    return nlohmann::json{
        {"name", "Model"},
        {"components",
         {{{"type", "MeshRenderer"},
           {"fields", {{"mesh", mesh}, {"size", {1.4, 1.4, 1.4}}, {"color", color}}}}}}};
  };
  const std::string kind(kindName);
  // meshShow refers by name to the child called Model, which the lambda above creates, so the two
  // names change together. A heightItem of true makes IsCoinGroup hold for any kind.
  nlohmann::json data = {
      {"name", "Spawned" + kind},
      {"layer", "Item"},
      {"components",
       {{{"type", "ItemInformation"},
         {"fields",
          {{"typeItem", kind},
           {"percentShow", 100},
           {"meshShow", "Model"},
           {"speedRotate", 90},
           {"heightItem", air}}}},
        {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {2, 2, 2}}}}}}},
      {"children",
       {kind == "balloon"     ? model("balloon", {1, 0.4, 0.6, 1})
        : kind == "roadBonus" ? model("roadbonus", {1, 0.75, 0.1, 1})
                              : model("box", {0.9, 0.6, 0.2, 1})}}};
  return std::make_shared<const engine::Template>(engine::Template::FromJson(data));
}

// A striped board across the lane, hit face on.
std::shared_ptr<const engine::Template> BoardTemplate() {
  const nlohmann::json data = {
      {"name", "SpawnedBoard"},
      {"layer", "Obstacle"},
      {"scale", {4, 2.5, 1}},
      {"components",
       {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", false}}}},
        {{"type", "BarrierInformation"}, {"fields", {{"typeFalling", "front"}}}},
        {{"type", "MeshRenderer"},
         {"fields", {{"mesh", "box"}, {"color", {0.9, 0.2, 0.15, 1}}, {"outline", "stripes"}}}}}}};
  return std::make_shared<const engine::Template>(engine::Template::FromJson(data));
}

}  // namespace

namespace {
// The board is no TypeItems value, so it is appended to the names below and tested apart in
// SpawnPickupAhead.
constexpr std::string_view kBoard = "board";
}  // namespace

std::vector<std::string_view> SpawnKindNames() {
  std::vector<std::string_view> names(TypeItemsNames().begin(), TypeItemsNames().end());
  names.push_back(kBoard);
  return names;
}

namespace {
// Cleared at the start of each SpawnPickupAhead and set only once a pickup is in place, so a
// failed spawn or a board leaves it null. It owns nothing; read it directly after the spawn.
engine::GameObject* lastSpawned = nullptr;  // for a letter to be put on it at once
}  // namespace

bool SpawnLetterAhead(std::size_t position, float ahead) {
  if (!SpawnPickupAhead("challenge", ahead)) return false;
  auto* item = lastSpawned ? lastSpawned->GetComponent<ItemInformation>() : nullptr;
  if (!item || !item->startNow) return false;
  // CallStart has already run inside SpawnPickupAhead, so this choice comes last and decides the
  // letter.
  if (!item->TakeLetter(position)) {
    engine::Log::Warning("spawn: the challenge has no letter at ", position);
    return false;
  }
  return true;
}

bool SpawnPickupAhead(std::string_view kindName, float ahead) {
  lastSpawned = nullptr;
  const bool board = kindName == kBoard;
  if (!board && !TypeItemsFromName(kindName)) {
    engine::Log::Warning("spawn: no pickup kind \"", kindName, "\"");
    return false;
  }
  TerrainController* track = TerrainController::Find();
  engine::GameObject* hero = Modules::mainCharacter.get();
  if (!track || !hero || track->listShowTerrain.empty()) {
    engine::Log::Warning("spawn: no run on the track for a ", kindName);
    return false;
  }
  // The segment under the spot, so the pickup comes towards the hero with the track.
  engine::GameObject* carrier = nullptr;
  // Centres are compared, not edges: with centres at 20 and 70 and ahead at 50, the distances are
  // 30 and 20, and the second segment is the carrier. On a tie the earlier one stays.
  float best = 1e9f;
  for (const auto& segment : track->listShowTerrain) {
    if (!segment) continue;
    const float distance = std::abs(segment->transform().position().z - ahead);
    if (distance < best) {
      best = distance;
      carrier = segment.get();
    }
  }
  const glm::vec3 at = hero->transform().position();
  if (board) {
    engine::GameObject* barrier = engine::Instantiate(BoardTemplate(), carrier);
    // 1.25 is half of the template's 2.5 height.
    barrier->transform().setPosition({at.x, 1.25f, ahead});  // standing on the track
    engine::Log::Info("spawn: a board ", ahead, " ahead in the hero's lane");
    return true;
  }
  // In a flight, up on the air trail where the track's own air pickups hang (the hero may
  // still be climbing to it); otherwise just above the hero.
  const bool flight = Modules::useJumper || Modules::useRocket || Modules::useCable;
  const HighItemsController* trail = HighItemsController::Find();
  const float y = flight && trail ? trail->heighItems : at.y + 1.0f;
  // A hero above 3 gets the air variant even with no flight item in use: at 3.5 the pickup hangs
  // at 4.5 and heightItem is true.
  engine::GameObject* pickup =
      engine::Instantiate(PickupTemplate(kindName, flight || at.y > 3.0f), carrier);
  pickup->transform().setPosition({at.x, y, ahead});
  // The segment restores just the objects it gathered in GetStart, so a pickup added later is
  // started by hand.
  if (auto* item = pickup->GetComponent<ItemInformation>()) item->CallStart();
  lastSpawned = pickup;
  engine::Log::Info("spawn: a ", kindName, " ", ahead, " ahead in the hero's lane");
  return true;
}
