/*
 * Keeps a single ad manager across scenes, plays video ads by zone and tells whether the device
 * has a network connection. Awake decides which instance stays and initializes the video network
 * if nobody has yet. The result of a shown ad only reaches the log, and both promotions open the
 * ranking page.
 */
#include "game/ads/AdManager.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/ui/PageMainGame.h"

using engine::Log;

namespace {

// An interface other than loopback that the system reports up.
NetworkReachability SystemReachability() {
  std::error_code ec;
  // With the error code, a directory that can't be opened gives an empty loop, and so
  // NotReachable, instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
    const std::string name = entry.path().filename().string();
    if (name == "lo") continue;
    std::string state;
    // An operstate that can't be read leaves the string empty, so the interface is skipped.
    std::ifstream(entry.path() / "operstate") >> state;
    if (state != "up") continue;
    // The first interface found up decides, in whatever order the directory lists them: wwan0
    // gives carrier, eth0 gives local area.
    const bool carrier = name.starts_with("wwan") || name.starts_with("ppp");
    return carrier ? NetworkReachability::ViaCarrierDataNetwork
                   : NetworkReachability::ViaLocalAreaNetwork;
  }
  return NetworkReachability::NotReachable;
}

void OpenRankingPage() {
  if (PageMainGame* page = PageMainGame::Find()) page->CallOperation("ButtonRankingClick");
}

}  // namespace

engine::Weak<AdManager> AdManager::instance;
std::function<NetworkReachability()> AdManager::internetReachability = SystemReachability;

AdManager::AdManager(std::shared_ptr<ads::VideoAdNetwork> network, std::string id)
    : gameId(std::move(id)), network_(std::move(network)) {}

void AdManager::Awake() {
  // A later duplicate removes its whole game object and leaves before touching the instance or the
  // network.
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::Engine::Get().DontDestroyOnLoad(&gameObject());
  if (!network_->isInitialized()) network_->Initialize(gameId, isDebug);
}

void AdManager::ShowAd(const std::string& zone) {
  if (!network_->IsReady(zone)) return;
  // The result may arrive after the manager is destroyed; the weak reference then drops it.
  engine::Weak<AdManager> self(this);
  network_->Show(zone, [self](ads::ShowResult result) {
    if (AdManager* manager = self.get()) manager->AdCallbackhandler(result);
  });
}

void AdManager::AdCallbackhandler(ads::ShowResult result) {
  switch (result) {
    case ads::ShowResult::Finished:
      Log::Info("Ad Finished. Rewarding player...");
      break;
    case ads::ShowResult::Skipped:
      Log::Info("Ad skipped. Son, I am dissapointed in you");
      break;
    case ads::ShowResult::Failed:
      Log::Info("I swear this has never happened to me before");
      break;
  }
}

bool AdManager::isWifi_OR_Data_Availble() const {
  // An empty function counts as not reachable, since calling it would throw.
  const NetworkReachability reach =
      internetReachability ? internetReachability() : NetworkReachability::NotReachable;
  return reach == NetworkReachability::ViaCarrierDataNetwork ||
         reach == NetworkReachability::ViaLocalAreaNetwork;
}

void AdManager::showadPromo() {
  OpenRankingPage();
  Log::Info("ads: promotion opens the leaderboard");
}

void AdManager::showBiGPromot() {
  OpenRankingPage();
  Log::Info("ads: big promotion opens the leaderboard");
}
