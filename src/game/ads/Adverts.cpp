/*
 * Chooses an ad network and a video network by the names in the settings and builds the objects
 * that use them. Platforms register adapters first; BuildAdverts then looks the names up and falls
 * back to the house networks where no adapter fits. It sets up the house screen whichever networks
 * win, then the two controllers. AdvertsState reads the results back as JSON.
 */
#include "game/ads/Adverts.h"

#include <map>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/ads/ADSController.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/ads/HouseAds.h"
#include "game/core/Modules.h"

using engine::GameObject;

namespace {

// A local static is built on first use, so adapters may register even while other globals are
// still being initialised.
std::map<std::string, AdBackend>& Backends() {
  static std::map<std::string, AdBackend> backends;
  return backends;
}

// Null means "use the house network", either by choice or because the name is unknown. The pointer
// leads into the map, whose entries stay put when others are added.
const AdBackend* Named(const std::string& name, const char* what) {
  if (name == "house") return nullptr;
  const auto it = Backends().find(name);
  if (it == Backends().end()) {
    engine::Log::Warning("ads: no adapter for the ", what, " \"", name,
                         "\" in this build; showing house adverts");
    return nullptr;
  }
  return &it->second;
}

std::shared_ptr<ads::AdNetwork> Network(const std::string& name) {
  const AdBackend* backend = Named(name, "ad network");
  if (backend && backend->network) return backend->network();
  if (backend) engine::Log::Warning("ads: \"", name, "\" has no ad network; house adverts");
  return std::make_shared<ads::HouseAdNetwork>();
}

std::shared_ptr<ads::VideoAdNetwork> VideoNetwork(const std::string& name) {
  const AdBackend* backend = Named(name, "video network");
  if (backend && backend->videoNetwork) return backend->videoNetwork();
  if (backend) engine::Log::Warning("ads: \"", name, "\" has no video network; house videos");
  return std::make_shared<ads::HouseVideoAdNetwork>();
}

}  // namespace

// A second registration under the same name replaces the first. It has to come before
// BuildAdverts, which looks each name up once.
void RegisterAdBackend(const std::string& name, AdBackend backend) {
  Backends()[name] = std::move(backend);
}

void BuildAdverts() {
  const AdSettings& settings = AdSettings::Current();
  auto& engine = engine::Engine::Get();
  ads::HouseAdScreen* screen =
      ads::HouseAdScreen::Create(settings.houseLoadSeconds, settings.houseVideoSeconds);
  screen->cap.secondsBetween = settings.houseCapSeconds;
  screen->cap.noneBeforeFirstGameOver = settings.houseNoneBeforeFirstGameOver;
  // A run's end shows its result: the first one opens the cap.
  screen->gameOver = [] { return Modules::showScorePlay; };

  GameObject* object = engine.CreateObject("ADSController");
  // Kept inactive until the identifiers below are filled in, so that activation finds them set.
  object->SetActive(false);
  auto* controller = object->AddComponent<ADSController>(Network(settings.network));
  controller->bannerAndroid = settings.bannerAndroid;
  controller->bannerIOS = settings.bannerIOS;
  controller->interstitialAndroid = settings.interstitialAndroid;
  controller->interstitialIOS = settings.interstitialIOS;
  controller->nativeAndroid = settings.nativeAndroid;
  controller->nativeIOS = settings.nativeIOS;
  controller->rewardAndroid = settings.rewardAndroid;
  controller->rewardIOS = settings.rewardIOS;
  controller->interstitialAutoShow = settings.interstitialAutoShow;
  controller->rewardVideoAutoShow = settings.rewardVideoAutoShow;
  object->SetActive(true);

  // Every copy of the scene has one; only the first stays (the rest remove themselves).
  GameObject* manager = engine.CreateObject("AdManager");
  manager->SetActive(false);
  manager->AddComponent<AdManager>(VideoNetwork(settings.videoNetwork), settings.videoGameId)
      ->isDebug = settings.isDebug;
  manager->SetActive(true);
}

// The two request states are left out while there is no controller; the four flags are present in
// any case and read false without a house screen.
nlohmann::json AdvertsState() {
  nlohmann::json state = nlohmann::json::object();
  if (const ADSController* controller = ADSController::Instance.get()) {
    state["interstitialState"] = static_cast<int>(controller->interstitialState);
    state["rewardState"] = static_cast<int>(controller->rewardState);
  }
  const ads::HouseAdScreen* screen = ads::HouseAdScreen::Find();
  using Kind = ads::HouseAdKind;
  state["interstitial"] = screen && screen->Showing(Kind::Interstitial);
  state["rewardedVideo"] = screen && screen->Showing(Kind::RewardedVideo);
  state["videoAd"] = screen && screen->Showing(Kind::VideoAd);
  state["banner"] = screen && screen->bannerShown();
  return state;
}
