#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Modules.h"

// The catalogue of characters and boards: hidden models of every character and board, in the
// order the character page lists them. Lives on an object that survives scene changes and
// hands both lists to the hub when it starts.
class ListCharacterUse : public engine::Component {
 public:
  std::vector<SceneObject> listHeroUse;
  std::vector<SceneObject> listSkisUse;

  void Start() override;
};

// The surviving holder with a hidden model of every character template (by idHero) and every
// board template (by idSkis), so the lists read as the codes go.
engine::GameObject* BuildListCharacterUse();

// The code of a catalogue model: idHero of a character, idSkis of a board; empty for neither.
std::string CodeHeroOf(const engine::GameObject* model);
std::string CodeSkisOf(const engine::GameObject* model);
