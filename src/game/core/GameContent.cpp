/*
 * Loads a content folder into the one shared GameContent and into the engine's layers, sounds,
 * clips and templates. GameContent::Load empties the shared object, registers the component types,
 * reads the files and folders in turn and ends with checks over what was loaded. The readers share
 * one manner: a bad value is reported with its place in the file and reading goes on where it can,
 * so a single start can list many faults.
 */
#include "game/core/GameContent.h"

#include <algorithm>
#include <charconv>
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
#include "game/online/ButtonRoom.h"
#include "game/online/NetworkView.h"
#include "game/online/ResultOnline.h"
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

// The single instance behind Current and Load. Load assigns into it in place, so a reference to it
// stays good over a reload, but pointers to its scenes or strings do not.
GameContent current;

using engine::ContentFaults;
using engine::JsonKind;

// A file that is missing or does not parse gives null and a content fault naming it.
nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    ContentFaults::Report(file.string() + ": cannot be read");
    return nullptr;
  }
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& error) {
    ContentFaults::Report(file.string() + ": does not parse: " + engine::JsonErrorText(error));
    return nullptr;
  }
}

void Expected(const std::string& place, const char* expected, const nlohmann::json& got) {
  ContentFaults::Report(place + ": expected " + expected + ", got " + JsonKind(got));
}

// The file's top level, which must be an object.
nlohmann::json ReadObject(const std::filesystem::path& file) {
  nlohmann::json data = ReadJson(file);
  // Null passes through as it is, so that a file ReadJson has already reported is not reported
  // twice.
  if (data.is_null() || data.is_object()) return data;
  Expected(file.string(), "an object", data);
  return nullptr;
}

// Expects an object from layer number to name, such as "8" to a string. A bad entry is skipped and
// the others still take effect.
void LoadLayers(const std::filesystem::path& file) {
  const nlohmann::json data = ReadObject(file);
  if (!data.is_object()) return;
  for (const auto& [index, name] : data.items()) {
    int layer = -1;
    const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), layer);
    // The end check refuses keys with trailing characters: "8x" parses as 8 but stops before the
    // x. An empty key or one too large for an int sets ec, and "7" falls to the lower bound.
    if (ec != std::errc() || end != index.data() + index.size() || layer < 8 ||
        layer >= engine::Layers::kCount) {
      Log::Warning(file.string(), ": layer ", index, " is not a user layer (8-31)");
      continue;
    }
    if (!name.is_string()) {
      Expected(engine::ContentPlace(file.string(), index), "a string", name);
      continue;
    }
    engine::layers().SetName(layer, name.get<std::string>());
  }
}

void LoadSounds(const std::filesystem::path& file) {
  const nlohmann::json data = ReadObject(file);
  if (!data.is_object()) return;
  const auto clips = data.find("clips");
  if (clips == data.end() || !clips->is_object()) {
    // A missing key has no value to dereference, so a null one stands in for the report.
    Expected(engine::ContentPlace(file.string(), "clips"), "an object",
             clips == data.end() ? nlohmann::json() : *clips);
    return;
  }
  for (const auto& [name, length] : clips->items()) {
    const std::string place = engine::ContentPlace(file.string(), "clips." + name);
    if (!engine::IsContentFloat(length)) {
      Expected(place, "a length in seconds", length);
      continue;
    }
    // Tested after the conversion to float, so a length that rounds to 0 as a float is refused
    // too.
    if (!(length.get<float>() > 0.0f)) {
      Log::Warning(place, ": a sound needs a length above 0 seconds");
      continue;
    }
    engine::Engine::Get().sounds.Add(name, std::make_shared<const engine::AudioClip>(
                                               engine::AudioClip{name, length.get<float>()}));
  }
}

// A scene without "codes" gives an empty list and no fault. An entry that is not a string is
// reported and left out, so the later ones move up: ["a", 5, "b"] gives "a", "b".
std::vector<std::string> ReadCodes(const nlohmann::json& scene, const std::string& place) {
  std::vector<std::string> codes;
  const auto list = scene.find("codes");
  if (list == scene.end()) return codes;
  if (!list->is_array()) {
    Expected(engine::ContentPlace(place, "codes"), "an array", *list);
    return codes;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& code = (*list)[i];
    if (code.is_string())
      codes.push_back(code.get<std::string>());
    else
      Expected(engine::ContentPlace(place, "codes[" + std::to_string(i) + "]"), "a string", code);
  }
  return codes;
}

// Having no "scenes" at all is accepted and adds nothing; a value of the wrong kind is a fault.
void LoadScenes(const nlohmann::json& data, const std::string& file, GameContent& content) {
  const auto it = data.find("scenes");
  if (it == data.end()) return;
  if (!it->is_array()) {
    Expected(engine::ContentPlace(file, "scenes"), "an array", *it);
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& scene = (*it)[i];
    const std::string place = engine::ContentPlace(file, "scenes[" + std::to_string(i) + "]");
    if (!scene.is_object()) {
      Expected(place, "an object", scene);
      continue;
    }
    TrackScene entry;
    // The fallback name counts places in the file, not entries kept: if scenes[0] is refused, the
    // next unnamed one is still "scene 1" although it is stored at index 0.
    entry.name = "scene " + std::to_string(i);
    if (const auto name = scene.find("name"); name != scene.end()) {
      if (name->is_string())
        entry.name = name->get<std::string>();
      else
        Expected(engine::ContentPlace(place, "name"), "a string", *name);
    }
    // The scene is kept even when its codes come back empty, so a fault in the codes does not
    // renumber the scenes after it.
    entry.codes = ReadCodes(scene, place);
    content.scenes.push_back(std::move(entry));
  }
}

// Reads the controller's tuning, the scenes and the segment folder. These parts are independent: a
// fault in one does not stop the next from being read.
void LoadTrack(const std::filesystem::path& file, GameContent& content) {
  const nlohmann::json data = ReadObject(file);
  if (!data.is_object()) return;
  const std::string name = file.string();
  // Set before the lookup, so CheckTrackTuning has a place to name even when the key is absent.
  content.terrainControllerPlace = engine::ContentPlace(name, "terrainController");
  if (auto it = data.find("terrainController"); it != data.end()) {
    if (it->is_object())
      content.terrainController = *it;
    else
      Expected(content.terrainControllerPlace, "an object", *it);
  }
  LoadScenes(data, name, content);
  std::string segments = "segments";
  if (auto it = data.find("segmentFolder"); it != data.end()) {
    if (it->is_string())
      segments = it->get<std::string>();
    else
      Expected(engine::ContentPlace(name, "segmentFolder"), "a string", *it);
  }
  // The folder is taken relative to where the track file lies, not to the working directory.
  const auto folder = file.parent_path() / segments;
  if (!std::filesystem::is_directory(folder))
    ContentFaults::Report(name + ": segmentFolder " + folder.string() + " is not a folder");
  // A snapshot, held by value on purpose: comparing against the live set after the load would make
  // the new templates look old and leave segmentTemplates empty.
  const auto before = engine::Engine::Get().templates.all();
  engine::LoadTemplateFolder(folder);
  for (const auto& [templateName, source] : engine::Engine::Get().templates.all()) {
    if (before.contains(templateName)) continue;
    for (const auto& component : source->components) {
      // Other templates in the folder stay loaded but are not listed as segments. The break keeps
      // a template with two such components from being listed twice.
      if (component.type == "TerrainInformation") {
        content.segmentTemplates.push_back(templateName);
        break;
      }
    }
  }
}

// Prices are whole coins the wallet can hold.
void LoadShop(const std::filesystem::path& file, GameContent& content) {
  const nlohmann::json data = ReadObject(file);
  if (!data.is_object()) return;
  // Prices may be left out, but if present they must be an object; otherwise the function returns
  // before content.shop is set.
  const auto prices = data.find("prices");
  if (prices != data.end() && !prices->is_object()) {
    Expected(engine::ContentPlace(file.string(), "prices"), "an object", *prices);
    return;
  }
  if (prices != data.end()) {
    for (const auto& [item, price] : prices->items()) {
      // The integer test comes first, so 5.0 and "5" are refused before get is called. An unsigned
      // value beyond long long turns negative in the conversion and is caught by the lower bound.
      if (!price.is_number_integer() || price.get<long long>() < 0 ||
          price.get<long long>() > 999999999)
        Expected(engine::ContentPlace(file.string(), "prices." + item),
                 "a whole number from 0 to 999999999", price);
    }
  }
  // The object is stored whole, with its keys besides "prices".
  content.shop = data;
}

// Files with readers of their own that fall back to built-in values when the file is missing;
// one that is there but damaged is a fault all the same.
void CheckParsesWhenThere(const std::filesystem::path& file) {
  // With an error code, exists reports trouble by returning false instead of throwing, so a path
  // that cannot be examined counts as absent.
  std::error_code ec;
  // Called for its fault reports alone; the parsed data is dropped.
  if (std::filesystem::exists(file, ec)) ReadObject(file);
}

// The track's tuning is no template, so the start-up check reads it here.
void CheckTrackTuning(const GameContent& content) {
  // A throwaway controller receives the values and is discarded with them; the read itself is the
  // check.
  TerrainController probe;
  engine::ReadComponentFields(probe, content.terrainController, nullptr,
                              content.terrainControllerPlace);
}

}  // namespace

GameContent& GameContent::Current() {
  return current;
}

// Replaces the current content with that of the folder and returns the same object as Current. The
// order of the steps below matters; keep the checks last.
GameContent& GameContent::Load(const std::filesystem::path& folder) {
  // The readers append to the scene and segment lists, so without this reset a second load would
  // add to the first.
  current = GameContent{};
  current.folder = folder;
  // Templates name their components by the strings registered here, so the names are set up before
  // any template is loaded.
  RegisterGameComponents();
  LoadLayers(folder / "layers.json");
  LoadSounds(folder / "sounds.json");
  // Clips come before the templates that name them.
  if (std::filesystem::is_directory(folder / "animations"))
    engine::LoadClipFolder(folder / "animations");
  LoadTrack(folder / "track.json", current);
  // Advert settings live in AdSettings and not in GameContent, so this load replaces them
  // separately.
  AdSettings::Current() = AdSettings::Load(folder / "ads.json");
  LoadShop(folder / "shop.json", current);
  // Characters, boards, their items, the chaser, the scenery and the mission pickups' models,
  // for the scenes that build them.
  for (const char* art :
       {"hero", "characters", "boards", "items", "police", "ui", "scenery", "missions"}) {
    // An absent art folder is passed over without a fault, unlike the segment folder, which
    // LoadTrack reports.
    if (std::filesystem::is_directory(folder / art)) engine::LoadTemplateFolder(folder / art);
  }
  // ads.json was already handed to AdSettings above; it is parsed again here so that damage to it
  // is reported.
  for (const char* file : {"settings.json", "ads.json", "fonts.json"})
    CheckParsesWhenThere(folder / file);
  // Has to follow the last LoadTemplateFolder call, or the templates of later folders would go
  // unchecked.
  engine::CheckTemplateFields();
  CheckTrackTuning(current);
  Log::Info("content: ", current.scenes.size(), " scenes, ", current.segmentTemplates.size(),
            " segment templates");
  return current;
}

// Ties the type names written in templates to C++ classes. The string is what the content depends
// on: a class can be renamed freely, but changing its string cuts off the templates that use it.
// Load calls this each time, so it may run more than once in a process.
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
  ComponentRegistry::Register<NetworkView>("NetworkView");
  ComponentRegistry::Register<ButtonRoom>("ButtonRoom");
  ComponentRegistry::Register<engine::Camera>("Camera");
  ComponentRegistry::Register<engine::Light>("Light");
  ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<engine::AudioSource>("AudioSource");
  // LoadTrack and CreatePoolTerrains::TemplateFor compare against this same string, so all three
  // must change together.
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
  // The remaining types are registered in groups by functions of their own, so a name absent from
  // the list above may still be known.
  RegisterPowerUpComponents();
  RegisterBoosterComponents();
  RegisterSceneryComponents();
  RegisterResultComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAnimationComponents();
}
