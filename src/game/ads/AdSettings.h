#pragma once

#include <filesystem>
#include <string>

// The advert settings of the build, kept in content/ads.json: which networks serve, the ad-unit
// identifiers, the video network's game identifier and the house adverts' timing.
struct AdSettings {
  std::string network = "house";       // banner, interstitial and rewarded video
  std::string videoNetwork = "house";  // the video placements
  std::string bannerAndroid = "house-banner";
  std::string bannerIOS = "house-banner";
  std::string interstitialAndroid = "house-interstitial";
  std::string interstitialIOS = "house-interstitial";
  std::string nativeAndroid = "house-native";
  std::string nativeIOS = "house-native";
  std::string rewardAndroid = "house-reward";
  std::string rewardIOS = "house-reward";
  bool interstitialAutoShow = false;
  bool rewardVideoAutoShow = false;
  std::string videoGameId = "house";
  bool isDebug = false;
  float houseLoadSeconds = 0.5f;   // a house advert is ready this long after its load
  float houseVideoSeconds = 5.0f;  // and a house video plays this long
  // The house network's cap on adverts the player did not ask for.
  float houseCapSeconds = 180.0f;
  bool houseNoneBeforeFirstGameOver = true;

  // Missing or malformed entries keep the defaults above, with a log line.
  static AdSettings Load(const std::filesystem::path& file);
  static AdSettings& Current();
};
