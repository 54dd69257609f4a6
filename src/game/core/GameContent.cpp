#include "game/core/GameContent.h"

#include <algorithm>
#include <fstream>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/ads/AdSettings.h"
#include "game/core/CreatePoolTerrains.h"
#include "game/core/DebugController.h"
#include "game/core/ListResourcesGame.h"
#include "game/core/LoadController.h"
#include "game/core/LoadDataGame.h"
#include "game/core/QuitOnEscapeOrBack.h"
#include "game/core/TextLoading.h"
#include "game/runner/CameraController.h"
#include "game/runner/EnemyController.h"
#include "game/runner/HeroCharacter.h"
#include "game/runner/HeroController.h"
#include "game/runner/MagnetController.h"
#include "game/runner/PowerUpParts.h"
#include "game/scenery/Scenery.h"
#include "game/track/BarrierController.h"
#include "game/track/BarrierInformation.h"
#include "game/track/BonusRoadDown.h"
#include "game/track/HighItemsController.h"
#include "game/track/ItemInformation.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformation.h"
#include "game/ui/ItemBoosters.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RunMessages.h"
#include "game/ui/ScreenEffects.h"

using engine::GameObject;
using engine::Log;

namespace {

GameContent current;

// nullopt-free: a file that is missing or does not parse gives null, with a log line.
nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    Log::Error("content: cannot read ", file.string());
    return nullptr;
  }
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& error) {
    Log::Error("content: ", file.string(), " does not parse (byte ", error.byte,
               "): ", error.what());
    return nullptr;
  }
}

void LoadLayers(const std::filesystem::path& file) {
  const nlohmann::json data = ReadJson(file);
  if (!data.is_object()) return;
  for (const auto& [index, name] : data.items()) {
    int layer = -1;
    try {
      layer = std::stoi(index);
    } catch (...) {
    }
    if (layer < 8 || layer >= engine::Layers::kCount || !name.is_string()) {
      Log::Warning("content: ", file.string(), ": layer ", index, " is not a user layer (8-31)");
      continue;
    }
    engine::layers().SetName(layer, name.get<std::string>());
  }
}

void LoadSounds(const std::filesystem::path& file) {
  const nlohmann::json data = ReadJson(file);
  if (!data.is_object() || !data.contains("clips") || !data["clips"].is_object()) return;
  for (const auto& [name, length] : data["clips"].items()) {
    if (!length.is_number() || length.get<float>() <= 0.0f) {
      Log::Warning("content: ", file.string(), ": sound ", name, " needs a length in seconds");
      continue;
    }
    engine::Engine::Get().sounds.Add(name, std::make_shared<const engine::AudioClip>(
                                               engine::AudioClip{name, length.get<float>()}));
  }
}

void LoadTrack(const std::filesystem::path& file, GameContent& content) {
  const nlohmann::json data = ReadJson(file);
  if (!data.is_object()) return;
  if (auto it = data.find("terrainController"); it != data.end() && it->is_object()) {
    content.terrainController = *it;
  }
  if (auto it = data.find("scenes"); it != data.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& scene = (*it)[i];
      TrackScene entry;
      entry.name = scene.value("name", "scene " + std::to_string(i));
      if (scene.contains("codes") && scene["codes"].is_array()) {
        for (const auto& code : scene["codes"]) {
          if (code.is_string())
            entry.codes.push_back(code.get<std::string>());
          else
            Log::Warning("content: ", file.string(), ": scene ", entry.name,
                         " has a code that is not a text");
        }
      }
      content.scenes.push_back(std::move(entry));
    }
  }
  const std::string segments = data.value("segmentFolder", "segments");
  const auto folder = file.parent_path() / segments;
  const auto before = engine::Engine::Get().templates.all();
  engine::LoadTemplateFolder(folder);
  for (const auto& [name, source] : engine::Engine::Get().templates.all()) {
    if (before.contains(name)) continue;
    for (const auto& component : source->components) {
      if (component.type == "TerrainInformation") {
        content.segmentTemplates.push_back(name);
        break;
      }
    }
  }
}

}  // namespace

GameContent& GameContent::Current() {
  return current;
}

GameContent& GameContent::Load(const std::filesystem::path& folder) {
  current = GameContent{};
  current.folder = folder;
  RegisterGameComponents();
  LoadLayers(folder / "layers.json");
  LoadSounds(folder / "sounds.json");
  // Clips come before the templates that name them.
  if (std::filesystem::is_directory(folder / "animations"))
    engine::LoadClipFolder(folder / "animations");
  LoadTrack(folder / "track.json", current);
  AdSettings::Current() = AdSettings::Load(folder / "ads.json");
  if (nlohmann::json shop = ReadJson(folder / "shop.json"); shop.is_object()) current.shop = shop;
  // Characters, boards, their items, the chaser and the scenery, for the scenes that build them.
  for (const char* art : {"hero", "characters", "boards", "items", "police", "ui", "scenery"}) {
    if (std::filesystem::is_directory(folder / art)) engine::LoadTemplateFolder(folder / art);
  }
  Log::Info("content: ", current.scenes.size(), " scenes, ", current.segmentTemplates.size(),
            " segment templates");
  return current;
}

void RegisterGameComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<engine::Text>("Text");
  ComponentRegistry::Register<engine::Image>("Image");
  ComponentRegistry::Register<engine::Canvas>("Canvas");
  ComponentRegistry::Register<engine::UIRect>("UIRect");
  ComponentRegistry::Register<engine::Button>("Button");
  ComponentRegistry::Register<engine::Slider>("Slider");
  ComponentRegistry::Register<engine::ScrollView>("ScrollView");
  ComponentRegistry::Register<engine::InputField>("InputField");
  ComponentRegistry::Register<engine::Camera>("Camera");
  ComponentRegistry::Register<engine::Light>("Light");
  ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<engine::AudioSource>("AudioSource");
  ComponentRegistry::Register<TerrainInformation>("TerrainInformation");
  ComponentRegistry::Register<ItemInformation>("ItemInformation");
  ComponentRegistry::Register<BarrierController>("BarrierController");
  ComponentRegistry::Register<BarrierInformation>("BarrierInformation");
  ComponentRegistry::Register<HighItemsController>("HighItemsController");
  ComponentRegistry::Register<BonusRoadDown>("BonusRoadDown");
  ComponentRegistry::Register<HeroController>("HeroController");
  ComponentRegistry::Register<HeroCharacter>("HeroCharacter");
  ComponentRegistry::Register<MagnetController>("MagnetController");
  ComponentRegistry::Register<EnemyController>("EnemyController");
  ComponentRegistry::Register<MoveToMagnet>("MoveToMagnet");
  ComponentRegistry::Register<PageMainGame>("PageMainGame");
  ComponentRegistry::Register<CallAniRandom>("CallAniRandom");
  ComponentRegistry::Register<RunEffectPanel>("RunEffectPanel");
  ComponentRegistry::Register<EffectUpScore>("EffectUpScore");
  ComponentRegistry::Register<AutoDisableMe>("AutoDisableMe");
  ComponentRegistry::Register<CheckActiveMain>("CheckActiveMain");
  ComponentRegistry::Register<DeactiveMessageBox>("DeactiveMessageBox");
  ComponentRegistry::Register<DisableMe>("DisableMe");
  ComponentRegistry::Register<PlayAudioOnEnable>("PlayAudioOnEnable");
  ComponentRegistry::Register<UpdateCountTime>("UpdateCountTime");
  ComponentRegistry::Register<CameraController>("CameraController");
  RegisterPowerUpComponents();
  RegisterBoosterComponents();
  RegisterSceneryComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAnimationComponents();
}
