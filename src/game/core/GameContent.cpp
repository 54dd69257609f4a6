#include "game/core/GameContent.h"

#include <algorithm>
#include <fstream>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "game/core/CreatePoolTerrains.h"
#include "game/core/DebugController.h"
#include "game/core/ListResourcesGame.h"
#include "game/core/LoadController.h"
#include "game/core/LoadDataGame.h"
#include "game/core/QuitOnEscapeOrBack.h"
#include "game/core/TextLoading.h"
#include "game/track/BarrierController.h"
#include "game/track/BarrierInformation.h"
#include "game/track/BonusRoadDown.h"
#include "game/track/HighItemsController.h"
#include "game/track/ItemInformation.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformation.h"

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

GameObject* Make(const char* name, GameObject* parent = nullptr) {
  return engine::Engine::Get().CreateObject(name, parent);
}

// An air pickup: a live-in-the-air pickup with its model, kept hidden in the pool.
GameObject* MakeAirPickup(GameObject* pool, TypeItems kind, const char* mesh) {
  GameObject* pickup = Make("Air", pool);
  pickup->SetActive(false);
  pickup->setLayer(std::max(0, engine::layers().NameToLayer("Item")));
  auto* trigger = pickup->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = glm::vec3(2.0f);
  auto* item = pickup->AddComponent<ItemInformation>();
  item->typeItem = kind;
  item->heightItem = true;
  GameObject* model = Make("Model", pickup);
  model->AddComponent<engine::MeshRenderer>()->mesh = mesh;
  if (kind != TypeItems::coin) item->meshShow = model;
  return pickup;
}

void BuildLoadingScene() {
  GameContent& content = GameContent::Current();
  auto& engine = engine::Engine::Get();

  GameObject* resources = Make("ListResourcesGame");
  GameObject* canvas = Make("Canvas");
  GameObject* bar = Make("ProgressBar", canvas);
  auto* barImage = bar->AddComponent<engine::Image>();
  barImage->fillAmount = 0.0f;
  GameObject* wait = Make("TextWaitAMoment", canvas);
  auto* waitText = wait->AddComponent<engine::Text>();
  resources->SetActive(false);
  resources->AddComponent<ListResourcesGame>()->textWaitAMoment = waitText;
  resources->SetActive(true);

  // Saved progress loads before anything else reads it.
  GameObject* loader = Make("LoadDataGame");
  loader->SetActive(false);
  loader->AddComponent<LoadDataGame>()->listResources = resources;
  loader->SetActive(true);

  GameObject* terrains = Make("PoolTerrains");
  terrains->SetActive(false);
  auto* pool = terrains->AddComponent<CreatePoolTerrains>();
  for (const std::string& name : content.segmentTemplates) {
    pool->listTypeTerrain.push_back(engine.templates.Find(name));
  }
  for (const TrackScene& scene : content.scenes) pool->listSceneTerrain.push_back({scene.codes});
  terrains->SetActive(true);

  GameObject* others = Make("PoolOthers");
  auto* high = others->AddComponent<HighItemsController>();
  constexpr int kAirCoins = 40;
  for (int i = 0; i < kAirCoins; ++i)
    high->listCoins.emplace_back(MakeAirPickup(others, TypeItems::coin, "coin"));
  const std::pair<TypeItems, const char*> airItems[] = {
      {TypeItems::magnet, "magnet"},   {TypeItems::xpoint, "xpoint"},
      {TypeItems::sneaker, "sneaker"}, {TypeItems::key, "key"},
      {TypeItems::jetpack, "jetpack"}, {TypeItems::hoverbike, "hoverbike"},
  };
  for (int copy = 0; copy < 2; ++copy) {
    for (const auto& [kind, mesh] : airItems)
      high->listItems.emplace_back(MakeAirPickup(others, kind, mesh));
  }
  for (auto* effects : {&high->listParCoins, &high->listParEatCoins, &high->listParEatItems}) {
    for (int i = 0; i < 8; ++i) {
      GameObject* effect = Make("Effect", others);
      effect->AddComponent<engine::ParticleSystem>()->duration = 0.6f;
      effects->emplace_back(effect);
    }
  }

  GameObject* caption = Make("TextLoading", canvas);
  caption->AddComponent<engine::Text>();
  caption->AddComponent<TextLoading>();
  Make("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
  GameObject* debug = Make("DebugController", canvas);
  debug->SetActive(false);  // switched on by developers
  debug->AddComponent<engine::Text>();
  debug->AddComponent<DebugController>();

  GameObject* controller = Make("LoadController");
  controller->SetActive(false);
  auto* load = controller->AddComponent<LoadController>();
  load->poolTerrains = terrains;
  load->poolOthers = others;
  load->imgProgress = barImage;
  controller->SetActive(true);
}

void BuildMainGameScene() {
  GameContent& content = GameContent::Current();
  GameObject* camera = Make("Main Camera");
  camera->SetActive(false);
  auto* track = camera->AddComponent<TerrainController>();
  track->ReadFields(engine::FieldReader(content.terrainController, camera, "track.json"));
  camera->SetActive(true);
  // The menu stands on the remembered place of the track.
  track->ResetTerrain();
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
  Log::Info("content: ", current.scenes.size(), " scenes, ", current.segmentTemplates.size(),
            " segment templates");
  return current;
}

void RegisterGameComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<engine::Text>("Text");
  ComponentRegistry::Register<engine::Image>("Image");
  ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<engine::AudioSource>("AudioSource");
  ComponentRegistry::Register<TerrainInformation>("TerrainInformation");
  ComponentRegistry::Register<ItemInformation>("ItemInformation");
  ComponentRegistry::Register<BarrierController>("BarrierController");
  ComponentRegistry::Register<BarrierInformation>("BarrierInformation");
  ComponentRegistry::Register<HighItemsController>("HighItemsController");
  ComponentRegistry::Register<BonusRoadDown>("BonusRoadDown");
  engine::RegisterPhysicsComponents();
  engine::RegisterAnimationComponents();
}

void RegisterGameScenes() {
  auto& engine = engine::Engine::Get();
  engine.RegisterScene("Loading", BuildLoadingScene);
  engine.RegisterScene("MainGame", BuildMainGameScene);
}
