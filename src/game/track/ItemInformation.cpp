/*
 * Runs one pickup on the track or in the air. CallStart decides whether it appears, gives
 * challenge and mission items their current model, and sets startNow, without which FixedUpdate
 * does nothing. FixedUpdate then spins the mesh, hides the pickup once it is behind, and lets
 * RevealCoins open a coin group when it comes near.
 */
#include "game/track/ItemInformation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Template.h"
#include "game/core/EnumFields.h"
#include "game/core/Modules.h"
#include "game/track/HighItemsController.h"
#include "game/track/TrackRules.h"

void ItemInformation::ReadFields(const engine::FieldReader& fields) {
  typeItem = ReadTypeItems(fields, "typeItem", typeItem);
  percentShow = fields.Int("percentShow", percentShow);
  objectOther = fields.Object("objectOther");
  pointFllow = fields.Object("pointFllow");
  meshShow = fields.Object("meshShow");
  speedRotate = fields.Float("speedRotate", speedRotate);
  heightItem = fields.Bool("heightItem", heightItem);
}

void ItemInformation::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("ResetItem", [this] { ResetItem(); });
}

void ItemInformation::CallStart() {
  using track_rules::HeroFlies;
  if (Modules::gameGuide == "YES") return Hide();
  if (!track_rules::MayShowInState(transform().position().z)) return Hide();
  if (HeroFlies() && !heightItem) return Hide();
  if (typeItem == TypeItems::missions && Modules::dataMissionsUse.empty()) return Hide();
  if (typeItem == TypeItems::challenge && Modules::dataChallengeUse.empty()) return Hide();

  // Only a failed roll starts the alternate; the refusals above leave the place empty.
  if (track_rules::Percent() >= percentShow) {
    track_rules::StartAlternate(objectOther.get());
    return Hide();
  }

  if (IsCoinGroup()) {
    // The coins stay hidden until RevealCoins finds the group near enough; checkShowItems marks
    // that this is still to be done.
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
    checkShowItems = true;
  }

  if (typeItem == TypeItems::challenge) {
    // The number of letters collected is the index of the next one: with 2 collected, the item
    // takes position 2, the third letter. TakeLetter has already hidden the item when it returns
    // false.
    if (!TakeLetter(Modules::listTextColect.size())) return;
  } else if (typeItem == TypeItems::missions) {
    const auto index = static_cast<size_t>(Modules::indexItemMissions);
    // A negative index turns into a huge size_t in the cast, so the sign is tested on the original
    // value.
    if (Modules::indexItemMissions < 0 || index >= Modules::listMissions.size()) return Hide();
    TakeModel(Modules::listMissions[index].model.get());
  }
  startNow = true;
}

bool ItemInformation::TakeLetter(std::size_t position) {
  if (position >= Modules::listTextRequire.size()) {
    Hide();
    return false;
  }
  valueText = Modules::listTextRequire[position];
  indexText = static_cast<int>(position);
  engine::GameObject* model = nullptr;
  for (const auto& entry : Modules::listChallenge) {
    if (entry.value == valueText) {
      model = entry.model.get();
      break;
    }
  }
  if (!model) {
    Hide();
    return false;
  }
  TakeModel(model);
  return true;
}

void ItemInformation::TakeModel(engine::GameObject* model) {
  // The previous model goes first, so a pickup that is started again does not pile up models.
  if (meshShow) engine::Destroy(meshShow.get());
  meshShow =
      engine::Instantiate(model, transform().position(), transform().rotation(), &gameObject());
}

void ItemInformation::ResetItem() {
  startNow = false;
  if (meshShow) meshShow->transform().localRotation = glm::quat(1, 0, 0, 0);
}

void ItemInformation::FixedUpdate() {
  if (!startNow) return;
  engine::GameObject* mesh = meshShow.get();
  if (mesh && mesh->activeInHierarchy()) {
    const float angle = glm::radians(speedRotate * engine::time().deltaTime());
    // The new turn is multiplied from the left, so the mesh spins about its parent's vertical axis
    // even when it is tilted itself.
    mesh->transform().localRotation =
        glm::angleAxis(angle, glm::vec3(0, 1, 0)) * mesh->transform().localRotation;
  }
  const float z = transform().position().z;
  // Outside play the mesh keeps spinning, but the pickup is not hidden.
  if (Modules::statusGame == StatusGame::play && z <= -Modules::rangeHireBack) return Hide();
  if (checkShowItems && IsCoinGroup()) RevealCoins(z);
}

// z is this pickup's world z, as FixedUpdate just read it: a world position costs a walk up
// the hierarchy, and most groups wait far ahead, so the hero is looked up only when near.
void ItemInformation::RevealCoins(float z) {
  if (pulledByMagnet) return;
  if (!heightItem && track_rules::HeroFlies()) return;
  // Air groups need one of the same three modes that keep HighItemsController's trail running.
  if (heightItem && !(Modules::useJumper || Modules::useRocket || Modules::useCable)) return;
  // Near enough to show, yet still ahead of the hero.
  if (!(z <= Modules::rangeShowCoin && track_rules::HeroPosition().z < z)) return;
  if (Modules::reducedEffect < 2 && Modules::statusGame == StatusGame::play) {
    if (auto* effects = HighItemsController::Find()) effects->PlayEffectCoin(&gameObject());
  }
  for (engine::Transform* child : transform().children()) child->gameObject().SetActive(true);
  // Cleared so that the group opens once for each CallStart, and coins collected later are not
  // switched on again.
  checkShowItems = false;
}
