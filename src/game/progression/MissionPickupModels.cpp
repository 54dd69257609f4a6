/*
 * Turns content templates into lists of models under a holder object, one list for the mission
 * kinds and one for the letters. When a template is absent, both builders log a warning and return
 * what they have so far.
 */
#include "game/progression/MissionPickupModels.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"

std::vector<ListMissionsClass> BuildMissionModels(engine::GameObject* holder,
                                                  const std::vector<Picture>& icons) {
  std::vector<ListMissionsClass> kinds;
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const auto model = engine::Engine::Get().templates.Find("MissionPickup" + std::to_string(i));
    if (!model) {
      engine::Log::Warning("missions: no template MissionPickup", i, "; ", i,
                           " mission kinds on the track");
      // An entry's position equals its template number, so a gap ends the list instead of shifting
      // later kinds: four icons with templates 0, 1 and 3 give two entries.
      break;
    }
    kinds.push_back({icons[i], engine::Instantiate(model, holder)});
  }
  return kinds;
}

// Each letter its own template, so that the copies a pickup makes carry its letter.
std::vector<ListChallengeClass> BuildLetterModels(engine::GameObject* holder) {
  std::vector<ListChallengeClass> letters;
  const auto tile = engine::Engine::Get().templates.Find("LetterPickup");
  if (!tile) {
    engine::Log::Warning("challenge: no template LetterPickup; no letters on the track");
    return letters;
  }
  for (char c = 'A'; c <= 'Z'; ++c) {
    engine::Template letter = *tile;
    letter.name = std::string("Letter") + c;
    for (auto& component : letter.components) {
      if (component.type != "MeshRenderer" || !component.fields) continue;
      // Copying the tile copied only the pointer to its fields, so they are cloned before the mesh
      // is changed; the tile and the other letters keep theirs.
      auto fields = std::make_shared<nlohmann::json>(*component.fields);
      (*fields)["mesh"] = std::string("letter") + c;
      component.fields = std::move(fields);
    }
    auto source = std::make_shared<const engine::Template>(std::move(letter));
    letters.push_back({std::string(1, c), engine::Instantiate(source, holder)});
  }
  return letters;
}
