#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "game/ads/AdNetwork.h"

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Drives the video network: placements by name. One survives scene loads; a later copy
// removes itself. Rewards for watching are the callers' to grant.
class AdManager : public engine::Component {
 public:
  static engine::Weak<AdManager> instance;
  // How the device reaches the internet; the desktop asks the system's network interfaces.
  static std::function<NetworkReachability()> internetReachability;

  AdManager(std::shared_ptr<ads::VideoAdNetwork> network, std::string gameId);

  std::string gameId;
  bool isDebug = false;
  bool isOnTop = false;
  int adscount = 0;
  std::string NextSceneToload;
  float timetoload = 0.0f;

  void Awake() override;

  // "" is the default placement. Nothing happens while the placement is not ready.
  void ShowAd(const std::string& zone);
  void AdCallbackhandler(ads::ShowResult result);
  bool isWifi_OR_Data_Availble() const;
  void showadPromo();
  void showBiGPromot();

 private:
  std::shared_ptr<ads::VideoAdNetwork> network_;
};
