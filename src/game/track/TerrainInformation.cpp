/*
 * Brings a pooled segment back to its first layout each time it is reused. GetStart gathers the
 * objects to show and the alternates into two lists and stores their local positions; Restart then
 * puts both lists back, either at once or spread over frames by Update. Alternates end hidden,
 * while displays are shown and their barrier or pickup started. GetStart has to run before the
 * first Restart, since empty lists restore nothing.
 */
#include "game/track/TerrainInformation.h"

#include "engine/FieldReader.h"
#include "game/core/Modules.h"
#include "game/track/BarrierController.h"
#include "game/track/ItemInformation.h"

namespace {

using Objects = std::vector<engine::Weak<engine::GameObject>>;

void AppendChildren(engine::GameObject* parent, Objects& out) {
  if (!parent) return;
  for (engine::Transform* child : parent->transform().children())
    out.emplace_back(&child->gameObject());
}

void AppendGroupChildren(engine::GameObject* parent, Objects& out) {
  if (!parent) return;
  for (engine::Transform* group : parent->transform().children()) {
    AppendChildren(&group->gameObject(), out);
  }
}

}  // namespace

void TerrainInformation::ReadFields(const engine::FieldReader& fields) {
  codeTerrain = fields.String("codeTerrain", codeTerrain);
  lengthTerrain = fields.Float("lengthTerrain", lengthTerrain);
  listTerrainRan = fields.Strings("listTerrainRan");
  percentRan = fields.Int("percentRan", percentRan);
  supportMenu = fields.Bool("supportMenu", supportMenu);
  objectTwoSide = fields.Object("objectTwoSide");
  containDisplays = fields.Object("containDisplays");
  containInsteads = fields.Object("containInsteads");
  coinDisplays = fields.Object("coinDisplays");
  coinInsteads = fields.Object("coinInsteads");
  for (engine::GameObject* object : fields.Objects("listObjectChilds")) {
    listObjectChilds.emplace_back(object);
  }
}

// Appends without clearing, so it is meant for one call per segment; a second would list each
// object twice. The positions must be taken before anything moves, as later restores return to
// them.
void TerrainInformation::GetStart() {
  AppendChildren(containDisplays.get(), listDisplays);
  AppendChildren(containInsteads.get(), listInsteads);
  AppendGroupChildren(coinDisplays.get(), listDisplays);
  AppendGroupChildren(coinInsteads.get(), listInsteads);
  for (const auto& handle : listObjectChilds) {
    engine::GameObject* object = handle.get();
    if (!object) continue;
    // A listed object that is itself a barrier or pickup is taken whole; otherwise it serves as a
    // container and its children are taken.
    if (object->GetComponent<BarrierController>() || object->GetComponent<ItemInformation>()) {
      listDisplays.emplace_back(object);
    } else {
      AppendChildren(object, listDisplays);
    }
  }
  for (const auto& object : listDisplays) {
    listOriginPointDisplays.push_back(object->transform().localPosition);
  }
  for (const auto& object : listInsteads) {
    listOriginPointInsteads.push_back(object->transform().localPosition);
  }
}

// Hides only the children, not the group itself, so the group can still be restored and started
// later.
void TerrainInformation::HideWaitingCoins() {
  for (const auto& handle : listDisplays) {
    engine::GameObject* object = handle.get();
    const auto* item = object ? object->GetComponent<ItemInformation>() : nullptr;
    if (!item || !item->IsCoinGroup()) continue;
    for (engine::Transform* coin : object->transform().children()) {
      coin->gameObject().SetActive(false);
    }
  }
}

void TerrainInformation::RestoreAlternate(size_t i) {
  engine::GameObject* object = listInsteads[i].get();
  if (!object) return;
  object->transform().localPosition = listOriginPointInsteads[i];
  object->SetActive(false);
}

void TerrainInformation::RestoreDisplay(size_t i) {
  engine::GameObject* object = listDisplays[i].get();
  if (!object) return;
  object->transform().localPosition = listOriginPointDisplays[i];
  // Shown before CallStart, because a pickup may decide there to hide itself, and activating it
  // afterwards would undo that.
  object->SetActive(true);
  if (auto* barrier = object->GetComponent<BarrierController>()) {
    barrier->CallStart();
  } else if (auto* item = object->GetComponent<ItemInformation>()) {
    item->CallStart();
  }
}

void TerrainInformation::Restart(bool handleSafe) {
  if (objectTwoSide) objectTwoSide->SetActive(Modules::reducedEffect != 2);
  if (handleSafe) {
    runReset = 0;
    typeReset = 0;
    startReset = true;
    return;
  }
  // Cancels a spread restore still under way, which would otherwise start the displays a second
  // time.
  startReset = false;
  for (size_t i = 0; i < listInsteads.size(); ++i) RestoreAlternate(i);
  for (size_t i = 0; i < listDisplays.size(); ++i) RestoreDisplay(i);
}

void TerrainInformation::Update() {
  // A bounded number of objects per frame, so a segment full of coins never stalls a frame.
  for (int step = 0; startReset && step < handelPerTime; ++step) {
    const auto index = static_cast<size_t>(runReset);
    // Alternates go first, then displays, and each end of a phase costs a step: 3 alternates and 5
    // displays need 3 + 1 + 5 + 1 = 10, which is 3 frames if handelPerTime is 4.
    if (typeReset == 0) {
      if (index < listInsteads.size()) {
        RestoreAlternate(index);
        ++runReset;
      } else {
        runReset = 0;
        typeReset = 1;
      }
    } else if (index >= listDisplays.size()) {
      runReset = 0;
      typeReset = 0;
      startReset = false;
    } else {
      RestoreDisplay(index);
      ++runReset;
    }
  }
}
