/*
 * Answers questions about the run from the current values in Modules, read afresh on each call,
 * and switches on the alternate that takes the place of content kept hidden. The functions keep no
 * state of their own.
 */
#include "game/track/TrackRules.h"

#include "engine/Engine.h"
#include "game/core/Modules.h"
#include "game/track/BarrierController.h"
#include "game/track/ItemInformation.h"

namespace track_rules {

bool MayShowInState(float nearZ) {
  switch (Modules::statusGame) {
    case StatusGame::play:
      return true;
    case StatusGame::bonusEffect:
      if (Modules::useBonus) return true;
      // Without useBonus this state gets the same range test as the menu. The comparison is
      // strict, so content exactly at rangeTakeOff stays hidden.
      [[fallthrough]];
    case StatusGame::menu:
    case StatusGame::start:
    case StatusGame::flyScene:
      return nearZ > Modules::rangeTakeOff;
    default:
      return false;
  }
}

bool HeroFlies() {
  return Modules::useRocket || Modules::useCable;
}

glm::vec3 HeroPosition() {
  engine::GameObject* hero = Modules::mainCharacter.get();
  return hero ? hero->transform().position() : glm::vec3(0.0f);
}

void StartAlternate(engine::GameObject* other) {
  if (!other) return;
  other->SetActive(true);
  if (auto* barrier = other->GetComponent<BarrierController>()) {
    barrier->CallStart();
  } else if (auto* item = other->GetComponent<ItemInformation>()) {
    item->CallStart();
  } else {
    // With neither component the object is treated as a group: its direct children are activated,
    // and those holding an ItemInformation are started too.
    for (engine::Transform* child : other->transform().children()) {
      child->gameObject().SetActive(true);
      if (auto* childItem = child->gameObject().GetComponent<ItemInformation>()) {
        childItem->CallStart();
      }
    }
  }
}

int Percent() {
  return engine::random().Range(0, 100);
}

}  // namespace track_rules
