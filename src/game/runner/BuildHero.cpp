/*
 * Assembles the run hero from two templates, the rig and a character model placed inside it.
 * CharacterTemplates gathers the templates that carry a character code and sorts them by it;
 * BuildHero picks the wanted one from that list and hands the model's animation and identity to
 * the rig's controller before the hero is activated.
 */
#include "game/runner/BuildHero.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/runner/HeroCharacter.h"
#include "game/runner/HeroController.h"

namespace {

// An empty result marks a template that is not a character. A HeroCharacter with fields but no
// idHero counts as "001".
std::string CodeOf(const engine::Template& source) {
  for (const auto& component : source.components) {
    if (component.type == "HeroCharacter" && component.fields)
      return component.fields->value("idHero", std::string("001"));
  }
  return {};
}

}  // namespace

std::vector<std::shared_ptr<const engine::Template>> CharacterTemplates() {
  std::vector<std::shared_ptr<const engine::Template>> list;
  for (const auto& [name, source] : engine::Engine::Get().templates.all()) {
    if (!CodeOf(*source).empty()) list.push_back(source);
  }
  // Codes compare as text: "002" comes before "010", but an unpadded "10" would come before "2".
  // The front of this list is also BuildHero's fallback.
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return CodeOf(*a) < CodeOf(*b); });
  return list;
}

HeroController* BuildHero(const std::string& idHero, engine::GameObject* parent) {
  auto rig = engine::Engine::Get().templates.Find("HeroRig");
  if (!rig) {
    engine::Log::Warning("content: no HeroRig template, no hero");
    return nullptr;
  }
  const auto characters = CharacterTemplates();
  std::shared_ptr<const engine::Template> character;
  for (const auto& source : characters) {
    if (CodeOf(*source) == idHero) character = source;
  }
  if (!character && !characters.empty()) {
    engine::Log::Warning("content: no character ", idHero, ", using ", characters.front()->name);
    character = characters.front();
  }
  engine::GameObject* hero = engine::Instantiate(rig, parent);
  hero->SetActive(false);  // the model must be in place before the hero wakes
  auto* controller = hero->GetComponent<HeroController>();
  if (character) {
    engine::GameObject* model = engine::Instantiate(character, hero);
    if (controller) {
      controller->aniHero = model->GetComponent<engine::Animation>();
      if (auto* identity = model->GetComponent<HeroCharacter>()) {
        controller->idHero = identity->idHero;
        controller->codeBody = identity->codeBody;
      }
    }
  }
  hero->SetActive(true);
  // Also null when the rig carries no HeroController, although the hero object then exists.
  return controller;
}
