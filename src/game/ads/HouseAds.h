#pragma once

// The desktop's ad networks: the game's own house adverts, drawn with the engine's interface.
// A thin banner strip at the bottom, a full-screen interstitial card and a video of a few
// seconds with a progress bar; the back key or the X closes the full-screen ones, and a video
// closed early earns nothing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/FrequencyCap.h"

namespace ads {

enum class HouseAdKind { Interstitial, RewardedVideo, VideoAd };

// What the house adverts are drawn on: a canvas above every other, kept through scene loads.
// While a full-screen advert is up it takes the frame's keys and touches, as an advert on a
// phone covers the game; for that it must update before the game's components, so it is made
// before them.
class HouseAdScreen : public engine::Component {
 public:
  static constexpr int kSortingOrder = 1000;

  float loadSeconds = 0.5f;
  float videoSeconds = 5.0f;
  FrequencyCap cap;
  // Asked every frame; the first true counts as the first game over for the cap.
  std::function<bool()> gameOver;

  // Whether an advert the player did not ask for may show now; Unsolicited counts one shown.
  bool UnsolicitedAllowed() const;
  void Unsolicited();

  static HouseAdScreen* Find();
  // The screen, made on first use.
  static HouseAdScreen* Create(float loadSeconds, float videoSeconds);

  // Runs `event` after `delay` seconds of unscaled time, unless `owner` has gone by then.
  void Post(const std::shared_ptr<const void>& owner, float delay, std::function<void()> event);
  // A full-screen advert over everything; one of each kind at a time. `onEnd(watched)` runs
  // once when it goes, unless `owner` has gone by then (the advert stays until closed).
  void Open(HouseAdKind kind, const std::shared_ptr<const void>& owner,
            std::function<void(bool watched)> onEnd);
  // Closes the topmost one, as its X and the back key do.
  void CloseTop();

  bool Showing(HouseAdKind kind) const;
  bool bannerShown() const;
  engine::GameObject* bannerLayer() const { return banners_.get(); }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  struct Shown {
    HouseAdKind kind = HouseAdKind::Interstitial;
    engine::Weak<engine::GameObject> panel;
    std::weak_ptr<const void> owner;
    std::function<void(bool)> onEnd;
    float played = 0.0f;
    bool closing = false;
    bool watched = false;
    engine::Weak<engine::Image> bar;
    engine::Weak<engine::Text> caption;
    std::vector<engine::Weak<engine::GameObject>> coins;
    engine::Weak<engine::GameObject> rider;
  };
  struct Pending {
    std::weak_ptr<const void> owner;
    double due = 0.0;
    std::function<void()> event;
  };

  void Play(Shown& video, float dt) const;

  engine::Weak<engine::GameObject> banners_;
  engine::Weak<engine::GameObject> fullScreen_;
  std::vector<Shown> shown_;
  std::vector<Pending> pending_;
};

class HouseAdNetwork : public AdNetwork {
 public:
  std::unique_ptr<AdView> CreateBanner(const std::string& adUnitId, AdSize size,
                                       AdPosition position) override;
  std::unique_ptr<AdView> CreateNativeExpress(const std::string& adUnitId,
                                              const engine::ScreenRect& rect) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  RewardBasedVideoAd& rewardBasedVideo() override;

 private:
  std::unique_ptr<RewardBasedVideoAd> video_;
};

class HouseVideoAdNetwork : public VideoAdNetwork {
 public:
  bool isInitialized() const override { return initialized_; }
  void Initialize(const std::string& gameId, bool testMode) override;
  // Every placement shows the same house video.
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId,
            std::function<void(ShowResult)> resultCallback) override;

 private:
  void Prepare();

  std::shared_ptr<int> life_ = std::make_shared<int>();
  bool initialized_ = false;
  bool ready_ = false;
};

}  // namespace ads
