/*
 * Turns requests for ads into calls on one ad network and follows the network's events back into
 * state kept per format. Interstitials and rewarded videos share a pattern: a request starts a
 * load and stores the auto-show wish, the loaded event shows the ad if that wish is set, and
 * showing resets both. Banners and native express ads keep no such state here and are driven
 * through their pointers. The controller owns those objects and the interstitial, while the
 * rewarded video belongs to the network, so its handlers are attached once and cleared on
 * destruction.
 */
#include "game/ads/ADSController.h"

#include <utility>

#include "engine/Log.h"

using engine::Log;

engine::Weak<ADSController> ADSController::Instance;

namespace {

// Handlers that only tell the log.
void LogEvents(ads::AdEvents& events, const std::string& what) {
  // Each handler holds its own copy of `what`, because it runs after the caller's string is gone.
  events.loaded = [what] { Log::Info("ads: ", what, " loaded"); };
  events.failedToLoad = [what](const std::string& message) {
    Log::Info("ads: ", what, " failed to load: ", message);
  };
  events.opening = [what] { Log::Info("ads: ", what, " opening"); };
  events.closed = [what] { Log::Info("ads: ", what, " closed"); };
  events.leavingApplication = [what] { Log::Info("ads: ", what, " leaving the game"); };
}

}  // namespace

ADSController::ADSController(std::shared_ptr<ads::AdNetwork> network)
    : network_(std::move(network)) {
  adRequest = network_->DefaultRequest();
}

void ADSController::Awake() {
  Instance = this;
}

void ADSController::Start() {
  TakeRewardBasedVideo();
}

void ADSController::TakeRewardBasedVideo() {
  // Start and every rewarded request come through here; only the first call attaches the handlers.
  if (rewardBasedVideo) return;
  rewardBasedVideo = &network_->rewardBasedVideo();
  ads::AdEvents& events = rewardBasedVideo->events;
  LogEvents(events, "rewarded video");
  // These replace the logging handlers set just above, so LogEvents has to run first; run later,
  // it would overwrite them and rewardState would never leave Loading.
  events.loaded = [this] { HandleRewardBasedVideoLoaded(); };
  events.failedToLoad = [this](const std::string& message) {
    HandleRewardBasedVideoFailedToLoad(message);
  };
  events.started = [] { Log::Info("ads: rewarded video started"); };
  events.rewarded = [this](const ads::Reward& reward) { HandleRewardBasedVideoRewarded(reward); };
}

void ADSController::OnDestroy() {
  // The network's video outlives us; it must not call back into a dead controller.
  if (rewardBasedVideo) rewardBasedVideo->events = {};
}

void ADSController::RequestBanner() {
  bannerView =
      network_->CreateBanner(bannerAndroid, ads::AdSize::SmartBanner, ads::AdPosition::Bottom);
  LogEvents(bannerView->events, "banner");
  bannerView->LoadAd(adRequest);
}

void ADSController::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void ADSController::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void ADSController::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
}

void ADSController::RequestInterstitial(bool autoShow) {
  // A loaded ad is shown at once instead of being requested again. Without autoShow the call goes
  // on below, where a loaded ad skips the load and only the wish is stored.
  if (interstitialState == AdsState::Loaded && autoShow) {
    if (interstitial && interstitial->IsLoaded()) {
      interstitial->Show();
      interstitialAutoShow = false;
      interstitialState = AdsState::None;
    }
    return;
  }
  // A request during a running load starts nothing and only updates the wish: false, then true
  // before the ad arrives, makes one load that is shown on arrival.
  if (interstitialState != AdsState::Loading && (!interstitial || !interstitial->IsLoaded())) {
    interstitial = network_->CreateInterstitial(interstitialAndroid);
    LogEvents(interstitial->events, "interstitial");
    interstitial->events.loaded = [this] { HandleInterstitialLoaded(); };
    interstitial->events.failedToLoad = [this](const std::string& message) {
      HandleInterstitialFailedToLoad(message);
    };
    interstitial->LoadAd(adRequest);
    interstitialState = AdsState::Loading;
  }
  interstitialAutoShow = autoShow;
}

void ADSController::ShowInterstitial() {
  if (!interstitial || !interstitial->IsLoaded()) return;
  interstitial->Show();
  interstitialAutoShow = false;
  interstitialState = AdsState::None;
}

void ADSController::DestroyInterstitial() {
  if (interstitial) interstitial->Destroy();
}

void ADSController::RequestNativeExpressAdView(const engine::ScreenRect& rect) {
  nativeExpressAdView = network_->CreateNativeExpress(nativeAndroid, rect);
  LogEvents(nativeExpressAdView->events, "native express");
  nativeExpressAdView->LoadAd(adRequest);
}

void ADSController::ShowNativeExpress() {
  if (nativeExpressAdView) nativeExpressAdView->Show();
}

void ADSController::HideNativeExpress() {
  if (nativeExpressAdView) nativeExpressAdView->Hide();
}

void ADSController::DestroyNativeExpress() {
  if (nativeExpressAdView) nativeExpressAdView->Destroy();
}

void ADSController::RequestRewardBasedVideo(bool autoShow, std::function<void(bool)> answer) {
  // Replaced even while a load is running, so only the newest request hears the outcome.
  callBack = std::move(answer);
  TakeRewardBasedVideo();  // a request in our first frame comes before Start
  if (rewardState == AdsState::Loaded && autoShow) {
    ShowRewardBasedVideo();
    return;
  }
  if (rewardState != AdsState::Loading) rewardBasedVideo->LoadAd(adRequest, rewardAndroid);
  rewardVideoAutoShow = autoShow;
}

void ADSController::ShowRewardBasedVideo() {
  if (!rewardBasedVideo || !rewardBasedVideo->IsLoaded()) return;
  rewardBasedVideo->Show();
  rewardState = AdsState::None;
  rewardVideoAutoShow = false;
}

void ADSController::HandleInterstitialLoaded() {
  interstitialState = AdsState::Loaded;
  if (interstitialAutoShow) ShowInterstitial();
}

void ADSController::HandleInterstitialFailedToLoad(const std::string& message) {
  Log::Info("ads: interstitial failed to load: ", message);
  interstitialState = AdsState::Error;
}

// The state is set before the answer, because the callback may request again and must find the
// video Loaded. A video watched to the end after this gives two answers: false here, then true.
void ADSController::HandleRewardBasedVideoLoaded() {
  rewardState = AdsState::Loaded;
  Answer(false);
  // Read after the answer: a callback that has already shown the video has also cleared this flag,
  // so it is not shown twice.
  if (rewardVideoAutoShow) ShowRewardBasedVideo();
}

void ADSController::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  Log::Info("ads: rewarded video failed to load: ", message);
  // Error holds nothing back: only Loading stops a new load, so the next request tries again.
  rewardState = AdsState::Error;
  Answer(false);
}

void ADSController::HandleRewardBasedVideoRewarded(const ads::Reward& reward) {
  Log::Info("ads: rewarded video watched: ", reward.amount, " ", reward.type);
  Answer(true);
}

void ADSController::Answer(bool watched) {
  // A copy: the callback may make the next request, which replaces it.
  if (const std::function<void(bool)> answer = callBack) answer(watched);
}
