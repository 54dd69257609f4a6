#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "game/ads/AdNetwork.h"

enum class AdsState { None = 0, Created = 1, Loading = 2, Loaded = 3, Error = 4 };

// Drives the ad network: the menu's banner, interstitials between screens and rewarded videos.
// It never decides when: the screens call it.
class ADSController : public engine::Component {
 public:
  static engine::Weak<ADSController> Instance;

  // `network` is never null; the request is built from it once, here.
  explicit ADSController(std::shared_ptr<ads::AdNetwork> network);

  std::unique_ptr<ads::AdView> bannerView;
  std::unique_ptr<ads::InterstitialAd> interstitial;
  std::unique_ptr<ads::AdView> nativeExpressAdView;
  ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the network's own, taken at start
  ads::AdRequest adRequest;

  // Ad units per platform; the Android ones are used.
  std::string bannerAndroid, bannerIOS, interstitialAndroid, interstitialIOS;
  std::string nativeAndroid, nativeIOS, rewardAndroid, rewardIOS;

  bool interstitialAutoShow = false;
  AdsState interstitialState = AdsState::None;
  AdsState nativeState = AdsState::None;
  bool rewardVideoAutoShow = false;
  AdsState rewardState = AdsState::None;
  std::function<void(bool)> callBack;  // the current rewarded-video request's

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();

  void RequestInterstitial(bool autoShow);
  void ShowInterstitial();
  void DestroyInterstitial();

  void RequestNativeExpressAdView(const engine::ScreenRect& rect);
  void ShowNativeExpress();
  void HideNativeExpress();
  void DestroyNativeExpress();

  // `answer` hears false when the video loads or fails to load, true when it was watched to
  // the end; grant rewards only on true.
  void RequestRewardBasedVideo(bool autoShow, std::function<void(bool)> answer);
  void ShowRewardBasedVideo();

  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoRewarded(const ads::Reward& reward);

 private:
  void TakeRewardBasedVideo();
  void Answer(bool watched);

  std::shared_ptr<ads::AdNetwork> network_;
};
