#pragma once

// The advert layer of the game scene: the ad networks content/ads.json names, the two
// controllers the screens call, and what is on screen for the state dump.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/ads/AdNetwork.h"

// An adapter for a real ad network, registered by the platform that has its SDK under the name
// content/ads.json uses. "house" is always there.
struct AdBackend {
  std::function<std::shared_ptr<ads::AdNetwork>()> network;
  std::function<std::shared_ptr<ads::VideoAdNetwork>()> videoNetwork;  // may be unset
};
void RegisterAdBackend(const std::string& name, AdBackend backend);

// Made before the rest of the game scene: the house screen must update first (HouseAds.h).
void BuildAdverts();

// States of the requests and which adverts a player would see now.
nlohmann::json AdvertsState();
