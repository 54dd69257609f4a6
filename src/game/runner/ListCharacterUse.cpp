/*
 * Builds the catalogue of playable characters and boards once and keeps it across scene changes.
 * BuildListCharacterUse fills an inactive holder with copies of the templates and activates it at
 * the end, so that Start passes complete lists to Modules. The two code functions read the
 * identity back from a model and give an empty string for null or for a model without the matching
 * component.
 */
#include "game/runner/ListCharacterUse.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "game/runner/BuildHero.h"
#include "game/runner/HeroCharacter.h"
#include "game/runner/PowerUpParts.h"

void ListCharacterUse::Start() {
  Modules::listHeroUse = listHeroUse;
  Modules::listSkisUse = listSkisUse;
}

std::string CodeHeroOf(const engine::GameObject* model) {
  const auto* identity = model ? model->GetComponent<HeroCharacter>() : nullptr;
  return identity ? identity->idHero : std::string();
}

std::string CodeSkisOf(const engine::GameObject* model) {
  const auto* identity = model ? model->GetComponent<SkisController>() : nullptr;
  return identity ? identity->idSkis : std::string();
}

engine::GameObject* BuildListCharacterUse() {
  auto& engine = engine::Engine::Get();
  // Once for the whole game, however often the loading scene is built.
  if (engine::GameObject* built = engine.Find("ListCharacterUse")) return built;
  engine::GameObject* holder = engine.CreateObject("ListCharacterUse");
  holder->SetActive(false);
  engine.DontDestroyOnLoad(holder);
  auto* list = holder->AddComponent<ListCharacterUse>();
  // Built under a hidden parent: the models never wake, they are only read and copied.
  engine::GameObject* models = engine.CreateObject("Models", holder);
  models->SetActive(false);
  for (const auto& source : CharacterTemplates())
    list->listHeroUse.emplace_back(engine::Instantiate(source, models));

  std::vector<std::pair<std::string, std::shared_ptr<const engine::Template>>> boards;
  // Boards are recognised by their component, not by template name, and one without an idSkis
  // counts as "001", as it does in BoardModel.
  for (const auto& [name, source] : engine.templates.all()) {
    for (const auto& component : source->components) {
      if (component.type == "SkisController" && component.fields)
        boards.emplace_back(component.fields->value("idSkis", std::string("001")), source);
    }
  }
  // Codes compare as text, so they need equal width to follow their numbers: "009" comes before
  // "010", but "10" would come before "9".
  std::sort(boards.begin(), boards.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& board : boards)
    list->listSkisUse.emplace_back(engine::Instantiate(board.second, models));
  if (list->listHeroUse.empty() || list->listSkisUse.empty())
    engine::Log::Warning("content: the catalogue has ", list->listHeroUse.size(),
                         " characters and ", list->listSkisUse.size(), " boards");
  // Last on purpose: Start reads the lists, so they have to be full before the holder wakes.
  holder->SetActive(true);
  return holder;
}
