#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What the game reads from content/ at start-up, before the first scene.
struct TrackScene {
  std::string name;
  std::vector<std::string> codes;
};

struct GameContent {
  std::filesystem::path folder;
  nlohmann::json terrainController = nlohmann::json::object();           // the track's tuning
  std::string terrainControllerPlace = "track.json: terrainController";  // for its faults
  std::vector<TrackScene> scenes;
  std::vector<std::string> segmentTemplates;       // names of the templates that are segments
  nlohmann::json shop = nlohmann::json::object();  // the shop's prices (shop.json)

  // Registers the game's components and reads layers, sounds, templates and the track, then
  // reads every template's fields once. A file that does not parse and a value of the wrong
  // kind are content faults (engine::ContentFaults), named with the file and the place in it:
  // the caller must not start the game while one is held. Names that lead nowhere (an unknown
  // sound or layer) are warnings naming the file.
  static GameContent& Load(const std::filesystem::path& folder);
  static GameContent& Current();
};

// The loading scene and the game scene, built from the content.
void RegisterGameScenes();
void RegisterGameComponents();
