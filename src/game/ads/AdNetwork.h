#pragma once

// What the game asks of an ad network's SDK. The desktop serves the game's own house adverts
// (HouseAds.h); a phone build plugs in an adapter for a real network (Adverts.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/UI.h"

namespace ads {

// Built once and reused for every load.
struct AdRequest {
  std::vector<std::string> keywords;
  bool testMode = false;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

// What an advert reports. Unset entries are not called; every call comes from the main thread
// some frames after the operation that caused it, never from inside it.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> started;  // rewarded videos only
  std::function<void(const Reward&)> rewarded;
  std::function<void()> closed;
  std::function<void()> leavingApplication;
};

enum class AdSize { Banner, SmartBanner };  // smart: the screen's full width
enum class AdPosition { Top, Bottom };

// A banner or a native-express view: shown in place once loaded, until hidden.
class AdView {
 public:
  virtual ~AdView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  AdEvents events;
};

// A full-screen advert, shown once per load.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  AdEvents events;
};

// The network's single rewarded video: `rewarded` only when watched to the end.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  AdEvents events;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual AdRequest DefaultRequest() const { return {}; }
  virtual std::unique_ptr<AdView> CreateBanner(const std::string& adUnitId, AdSize size,
                                               AdPosition position) = 0;
  // `rect` in the interface's reference pixels.
  virtual std::unique_ptr<AdView> CreateNativeExpress(const std::string& adUnitId,
                                                      const engine::ScreenRect& rect) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
};

enum class ShowResult { Failed, Skipped, Finished };

// The second network: video placements by name; "" is the default placement.
class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  virtual bool isInitialized() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // `resultCallback` runs once, when the video has gone.
  virtual void Show(const std::string& placementId,
                    std::function<void(ShowResult)> resultCallback) = 0;
};

}  // namespace ads
