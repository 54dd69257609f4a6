// The loading scene and the game scene, as the scene editor would lay them out.

#include <algorithm>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/ads/Adverts.h"
#include "game/core/CreatePoolTerrains.h"
#include "game/core/DebugController.h"
#include "game/core/GameContent.h"
#include "game/core/ListResourcesGame.h"
#include "game/core/LoadController.h"
#include "game/core/LoadDataGame.h"
#include "game/core/Modules.h"
#include "game/core/QuitOnEscapeOrBack.h"
#include "game/core/TextLoading.h"
#include "game/online/NetworkMagnager.h"
#include "game/online/ViewCamera.h"
#include "game/progression/MissionPickupModels.h"
#include "game/runner/CameraController.h"
#include "game/runner/EnemyController.h"
#include "game/runner/ListCharacterUse.h"
#include "game/scenery/PlayParticle.h"
#include "game/scenery/Scenery.h"
#include "game/services/CallNotifications.h"
#include "game/services/FacebookController.h"
#include "game/services/GetCountryPlayer.h"
#include "game/services/LoadListEnemy.h"
#include "game/track/HighItemsController.h"
#include "game/track/ItemInformation.h"
#include "game/track/TerrainController.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RunScreen.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

GameObject* Make(const char* name, GameObject* parent = nullptr) {
  return engine::Engine::Get().CreateObject(name, parent);
}

using ui::Widget;

constexpr size_t kEffectsOfAKind = 8;  // pickup effects that can play at once

// An air pickup: a live-in-the-air pickup with its model, kept hidden in the pool.
GameObject* MakeAirPickup(GameObject* pool, TypeItems kind, const char* mesh) {
  GameObject* pickup = Make("Air", pool);
  pickup->SetActive(false);
  pickup->setLayer(std::max(0, engine::layers().NameToLayer("Item")));
  // Room for a magnet's pull in flight, and beside the model for the effects that reveal it:
  // they stay where they played, so in time any of them.
  pickup->ReserveComponents(3);
  pickup->transform().ReserveChildren(1 + kEffectsOfAKind);
  auto* trigger = pickup->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = glm::vec3(2.0f);
  auto* item = pickup->AddComponent<ItemInformation>();
  item->typeItem = kind;
  item->heightItem = true;
  GameObject* model = Make("Model", pickup);
  auto* look = model->AddComponent<engine::MeshRenderer>();
  look->mesh = mesh;
  // Coloured as their pickups on the ground are, so a player reads them in the air too.
  switch (kind) {
    case TypeItems::coin:
      look->size = {1.0f, 1.0f, 0.25f};
      look->color = {1.0f, 0.82f, 0.1f, 1.0f};
      break;
    case TypeItems::magnet:
      look->color = {0.9f, 0.25f, 0.25f, 1.0f};
      break;
    case TypeItems::xpoint:
      look->color = {0.6f, 0.3f, 0.85f, 1.0f};
      break;
    case TypeItems::sneaker:
      look->color = {0.3f, 0.75f, 0.3f, 1.0f};
      break;
    case TypeItems::key:
      look->color = {0.95f, 0.7f, 0.15f, 1.0f};
      break;
    case TypeItems::jetpack:
      look->color = {0.95f, 0.55f, 0.15f, 1.0f};
      break;
    case TypeItems::hoverbike:
      look->color = {0.15f, 0.7f, 0.75f, 1.0f};
      break;
    default:
      break;
  }
  if (kind != TypeItems::coin) item->meshShow = model;
  return pickup;
}

void BuildLoadingScene() {
  GameContent& content = GameContent::Current();
  auto& engine = engine::Engine::Get();

  GameObject* resources = Make("ListResourcesGame");
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<engine::Canvas>();
  Widget(canvas, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<engine::Image>()->color =
      {0.10f, 0.13f, 0.22f, 1.0f};
  GameObject* title = Widget(canvas, "Title", {0.5f, 0.62f}, {0.5f, 0.62f}, {0, 0}, {520, 140});
  auto* titleText = title->AddComponent<engine::Text>();
  titleText->text = "TRAMBOLT";
  titleText->fontSize = 84.0f;
  titleText->secondFont = true;
  titleText->color = {1.0f, 0.82f, 0.25f, 1.0f};
  Widget(canvas, "ProgressBack", {0.12f, 0.2f}, {0.88f, 0.2f}, {0, 0}, {0, 28})
      ->AddComponent<engine::Image>()
      ->color = {0.0f, 0.0f, 0.0f, 0.45f};
  GameObject* bar = Widget(canvas, "ProgressBar", {0.12f, 0.2f}, {0.88f, 0.2f}, {0, 0}, {-8, 20});
  auto* barImage = bar->AddComponent<engine::Image>();
  barImage->fillAmount = 0.0f;
  GameObject* wait =
      Widget(canvas, "TextWaitAMoment", {0.5f, 0.13f}, {0.5f, 0.13f}, {0, 0}, {500, 50});
  auto* waitText = wait->AddComponent<engine::Text>();
  waitText->fontSize = 26.0f;
  waitText->color = {0.85f, 0.88f, 0.95f, 1.0f};
  resources->SetActive(false);
  auto* lists = resources->AddComponent<ListResourcesGame>();
  lists->textWaitAMoment = waitText;
  waitText->secondFont = true;
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    lists->listFontLangA.push_back({language, false});
    lists->listFontLangB.push_back({language, true});
  }
  CreateGameIcons();
  lists->listIconItem = Modules::listIconItem;
  lists->listIconBonus = Modules::listIconBonus;
  lists->listIconLang = LanguageFlags();
  lists->iconHeadStart = Modules::iconHeadStart;
  lists->iconScoreBooster = Modules::iconScoreBooster;
  lists->iconAvatarNull = Modules::iconAvatarNull;
  // The pickups' models of the mission kinds and the letters, hidden under the holder that
  // outlives the scene.
  GameObject* missionModels = Make("MissionModels", resources);
  missionModels->SetActive(false);
  lists->listMissions = BuildMissionModels(missionModels, MissionKindIcons());
  lists->listChallenge = BuildLetterModels(missionModels);
  resources->SetActive(true);

  // Saved progress loads before anything else reads it.
  GameObject* loader = Make("LoadDataGame");
  loader->SetActive(false);
  loader->AddComponent<LoadDataGame>()->listResources = resources;
  loader->SetActive(true);
  // Every social-network call, kept for the whole game; it starts after the saved progress
  // is in, as its login bonus is saved with it.
  Make("FacebookController")->AddComponent<FacebookController>();
  // Replaces the pending reminder once the saved language is known.
  BuildNotifications();
  // The characters and boards the menus list, kept for the whole game.
  BuildListCharacterUse();
  // Makes sure a country code is saved, and looks the position's country up when allowed;
  // kept for the game, so a lookup outlives the loading screen.
  GameObject* country = Make("GetCountryPlayer");
  country->AddComponent<GetCountryPlayer>();
  engine.DontDestroyOnLoad(country);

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
    for (size_t i = 0; i < kEffectsOfAKind; ++i) {
      GameObject* effect = Make("Effect", others);
      effect->AddComponent<engine::ParticleSystem>()->duration = 0.6f;
      // The taken-coin effect carries the coin sound, with its rising pitch.
      auto* play = effect->AddComponent<PlayParticle>();
      if (effects == &high->listParEatCoins) play->audioPlay = engine.sounds.Find("audioCoin");
      effects->emplace_back(effect);
    }
  }

  GameObject* caption =
      Widget(canvas, "TextLoading", {0.12f, 0.25f}, {0.12f, 0.25f}, {0, 0}, {300, 50});
  caption->GetComponent<engine::UIRect>()->pivot = {0.0f, 0.5f};  // grows rightwards with its dots
  auto* captionText = caption->AddComponent<engine::Text>();
  captionText->alignment = engine::Text::Align::Left;
  captionText->fontSize = 30.0f;
  captionText->secondFont = true;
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

// The police wait beside the hero in the menu and give chase from the run's start.
void ConnectChaser(PageMainGame& page) {
  page.onStartChaserRun = [] {
    EnemyController* chaser = EnemyController::Find();
    PageMainGame* screen = PageMainGame::Find();
    if (!chaser || !screen) return;
    chaser->CallAniMenu(chaser->aniRun, 1.0f);
    screen->pointEnemyLeftTarget = {chaser->pointX, chaser->transform().position().y,
                                    chaser->pointZNear};
  };
  page.onRestartChaser = [] {
    if (EnemyController* chaser = EnemyController::Find()) chaser->ReStart(false);
  };
}

// The main screen's places and models, as the scene editor holds them.
void ReadMainScreen(PageMainGame& page) {
  auto setup = engine::Engine::Get().templates.Find("MainScreen");
  if (!setup) {
    engine::Log::Warning("content: no MainScreen template; no police on the street");
    return;
  }
  for (const auto& component : setup->components) {
    if (component.type == "PageMainGame" && component.fields)
      page.ReadFields(
          engine::FieldReader(*component.fields, &page.gameObject(), "ui/main_screen.json"));
  }
}

void BuildMainGameScene() {
  BuildAdverts();  // first: a full-screen advert takes the input before the game sees it
  GameContent& content = GameContent::Current();
  // The camera's holder stands at the resume height, so the menu view meets the hero there.
  GameObject* holder = Make("ParentCam");
  GameObject* camera = Make("Main Camera", holder);
  camera->SetActive(false);
  auto* track = camera->AddComponent<TerrainController>();
  engine::ReadComponentFields(*track, content.terrainController, camera,
                              content.terrainControllerPlace);
  camera->AddComponent<CameraController>();
  GameObject* main = Make("ContainMainGame");
  Modules::containMainGame = main;
  camera->AddComponent<LoadListEnemy>();
  auto* page = camera->AddComponent<PageMainGame>();
  page->parentCam = holder;
  ReadMainScreen(*page);
  BuildRunScreen(*page, main);
  ConnectChaser(*page);
  BuildScenery(*camera, page->mesSetting.get());
  // After the scenery, whose camera it copies.
  GameObject* viewCamera = BuildViewCamera(*camera);
  if (NetworkMagnager* manager = NetworkMagnager::Find()) manager->cameraRender = viewCamera;
  // The player's saved choice of the curved look.
  engine::Engine::Get().render.curvedWorld = Modules::curvedWorld != 0;
  camera->SetActive(true);
  // The menu stands on the remembered place of the track from the first frame; the page
  // builds the characters and shows the menu when it starts.
  track->ResetTerrain();
}

}  // namespace

void RegisterGameScenes() {
  auto& engine = engine::Engine::Get();
  engine.RegisterScene("Loading", BuildLoadingScene);
  engine.RegisterScene("MainGame", BuildMainGameScene);
}
