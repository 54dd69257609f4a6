// Interstitial and rewarded-video requests against a fake network, the house adverts in the
// real frame loop, the video manager's single instance and the advert settings.
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "game/ads/ADSController.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/ads/HouseAds.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

struct FakeView : ads::AdView {
  void LoadAd(const ads::AdRequest&) override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}
};

struct FakeInterstitial : ads::InterstitialAd {
  explicit FakeInterstitial(int& loads) : loads_(loads) {}
  void LoadAd(const ads::AdRequest&) override { ++loads_; }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    ++shows;
    loaded = false;
  }
  void Destroy() override {}
  bool loaded = false;
  int shows = 0;
  int& loads_;
};

struct FakeVideo : ads::RewardBasedVideoAd {
  void LoadAd(const ads::AdRequest&, const std::string&) override { ++loads; }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    ++shows;
    loaded = false;
  }
  bool loaded = false;
  int loads = 0;
  int shows = 0;
};

// Loads finish only when a test says so.
struct FakeNetwork : ads::AdNetwork {
  std::unique_ptr<ads::AdView> CreateBanner(const std::string&, ads::AdSize,
                                            ads::AdPosition) override {
    return std::make_unique<FakeView>();
  }
  std::unique_ptr<ads::AdView> CreateNativeExpress(const std::string&,
                                                   const engine::ScreenRect&) override {
    return std::make_unique<FakeView>();
  }
  std::unique_ptr<ads::InterstitialAd> CreateInterstitial(const std::string&) override {
    auto ad = std::make_unique<FakeInterstitial>(interstitialLoads);
    last = ad.get();
    return ad;
  }
  ads::RewardBasedVideoAd& rewardBasedVideo() override { return video; }

  FakeInterstitial* last = nullptr;
  int interstitialLoads = 0;
  FakeVideo video;
};

class AdsTest : public TestWorld {
 protected:
  template <class Network>
  ADSController* Controller(std::shared_ptr<Network> network) {
    GameObject* object = engine::Engine::Get().CreateObject("ADSController");
    return object->AddComponent<ADSController>(std::move(network));
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) engine::Engine::Get().Tick(1.0f / 60.0f);
  }
};

TEST_F(AdsTest, InterstitialLoadsOnceShowsWhenAskedAndReloadsAfterAFailure) {
  auto network = std::make_shared<FakeNetwork>();
  ADSController* ads = Controller(network);

  // A request while loading does not load again; it only takes the new wish to show.
  ads->RequestInterstitial(false);
  ads->RequestInterstitial(true);
  EXPECT_EQ(network->interstitialLoads, 1);
  EXPECT_EQ(ads->interstitialState, AdsState::Loading);
  network->last->loaded = true;
  network->last->events.loaded();
  EXPECT_EQ(network->last->shows, 1);
  EXPECT_EQ(ads->interstitialState, AdsState::None);
  EXPECT_FALSE(ads->interstitialAutoShow);

  // Preloaded, then asked with autoShow: shown at once, no new load.
  ads->RequestInterstitial(false);
  network->last->loaded = true;
  network->last->events.loaded();
  EXPECT_EQ(network->last->shows, 0);
  EXPECT_EQ(ads->interstitialState, AdsState::Loaded);
  ads->RequestInterstitial(true);
  EXPECT_EQ(network->last->shows, 1);
  EXPECT_EQ(network->interstitialLoads, 2);

  // A failed load is an error; the next request loads again.
  ads->RequestInterstitial(false);
  network->last->events.failedToLoad("no fill");
  EXPECT_EQ(ads->interstitialState, AdsState::Error);
  ads->ShowInterstitial();
  EXPECT_EQ(network->last->shows, 0);
  ads->RequestInterstitial(false);
  EXPECT_EQ(network->interstitialLoads, 4);
  EXPECT_EQ(ads->interstitialState, AdsState::Loading);
}

TEST_F(AdsTest, RewardedCallbackIsFalseOnLoadOrFailureAndTrueOnlyWhenRewarded) {
  auto network = std::make_shared<FakeNetwork>();
  ADSController* ads = Controller(network);
  Frames(1);  // Start: the handlers are on the network's video
  std::vector<bool> answers;
  auto record = [&answers](bool watched) { answers.push_back(watched); };

  ads->RequestRewardBasedVideo(false, record);
  network->video.events.failedToLoad("offline");
  EXPECT_EQ(ads->rewardState, AdsState::Error);
  ads->RequestRewardBasedVideo(true, record);
  EXPECT_EQ(network->video.loads, 2);
  network->video.loaded = true;
  network->video.events.loaded();
  EXPECT_EQ(network->video.shows, 1);  // autoShow
  EXPECT_EQ(ads->rewardState, AdsState::None);
  network->video.events.closed();
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  network->video.events.rewarded({"reward", 1});
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
}

TEST_F(AdsTest, HouseRewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    bool closeEarly;
    std::vector<bool> answers;
  };
  for (const Case& c : {Case{true, {false}}, Case{false, {false, true}}}) {
    SCOPED_TRACE(c.closeEarly);
    Restart();
    ads::HouseAdScreen* screen = ads::HouseAdScreen::Create(0.1f, 1.0f);
    ADSController* ads = Controller(std::make_shared<ads::HouseAdNetwork>());
    std::vector<bool> answers;
    ads->RequestRewardBasedVideo(true, [&answers](bool watched) { answers.push_back(watched); });
    Frames(12);
    ASSERT_TRUE(screen->Showing(ads::HouseAdKind::RewardedVideo));
    if (c.closeEarly) {
      Frames(30);
      engine::input().Press(engine::Key::Back);
      Frames(1);
    } else {
      Frames(62);
    }
    EXPECT_FALSE(screen->Showing(ads::HouseAdKind::RewardedVideo));
    Frames(60);  // nothing comes late
    EXPECT_EQ(answers, c.answers);
  }
}

// The game beneath: a full-screen button and an ear for the back key.
class Beneath : public engine::Component {
 public:
  int taps = 0;
  int backs = 0;
  void Awake() override {
    DefineOperation("Tap", [this] { ++taps; });
  }
  void Update() override {
    if (engine::input().GetKeyDown(engine::Key::Back)) ++backs;
  }
};

TEST_F(AdsTest, HouseInterstitialTakesTheTapsAndTheBackKeyMeantForTheGame) {
  ads::HouseAdScreen* screen = ads::HouseAdScreen::Create(0.0f, 1.0f);
  GameObject* game = engine::Engine::Get().CreateObject("Game");
  game->AddComponent<engine::Canvas>();
  auto* beneath = game->AddComponent<Beneath>();
  game->AddComponent<engine::Button>()->operation = "Tap";
  auto network = std::make_shared<ads::HouseAdNetwork>();
  std::unique_ptr<ads::InterstitialAd> ad = network->CreateInterstitial("unit");
  int closed = 0;
  ad->events.closed = [&closed] { ++closed; };
  ad->LoadAd({});
  Frames(1);
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  ASSERT_TRUE(screen->Showing(ads::HouseAdKind::Interstitial));

  auto tap = [] {
    engine::input().AddTouch({0, engine::Touch::Phase::Began, {270, 900}});
    Frames(1);
    engine::input().AddTouch({0, engine::Touch::Phase::Ended, {270, 900}});
    Frames(1);
  };
  tap();
  engine::input().Press(engine::Key::Back);
  Frames(1);
  EXPECT_EQ(beneath->taps, 0);
  EXPECT_EQ(beneath->backs, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(screen->Showing(ads::HouseAdKind::Interstitial));
  EXPECT_FALSE(ad->IsLoaded());  // one showing per load
  // With the advert gone the game has its input back.
  tap();
  EXPECT_EQ(beneath->taps, 1);
}

// Shows only when the placement is ready.
struct FakeVideoNetwork : ads::VideoAdNetwork {
  bool isInitialized() const override { return initialized > 0; }
  void Initialize(const std::string&, bool) override { ++initialized; }
  bool IsReady(const std::string&) const override { return false; }
  void Show(const std::string&, std::function<void(ads::ShowResult)>) override {}
  int initialized = 0;
};

TEST_F(AdsTest, OnlyTheFirstAdManagerSurvivesAndInitialisesTheNetworkOnce) {
  auto network = std::make_shared<FakeVideoNetwork>();
  auto& engine = engine::Engine::Get();
  auto* first = engine.CreateObject("AdManager")->AddComponent<AdManager>(network, "id");
  engine::Weak<GameObject> second = engine.CreateObject("AdManager");
  second->AddComponent<AdManager>(network, "id");
  Frames(1);
  EXPECT_FALSE(second.get());
  EXPECT_EQ(AdManager::instance.get(), first);
  EXPECT_TRUE(first->gameObject().survivesSceneLoad());
  EXPECT_EQ(network->initialized, 1);
}

// The house network's cap, met through the ad manager and the controller as the menu's
// shop button meets them (an interstitial asked to show at once, then the video placement).
TEST_F(AdsTest, HouseCapHoldsBackUnaskedAdvertsUntilTheFirstGameOverAndBetweenShowings) {
  struct Case {
    const char* name;
    bool gameOver;
    float sinceLast;  // seconds since the last unasked advert; < 0: none yet
    bool interstitial, video, rewarded;
  };
  const Case cases[] = {
      {"before the first game over", false, -1.0f, false, false, true},
      {"after it, nothing shown yet", true, -1.0f, true, false, true},
      {"inside the cap window", true, 1.0f, false, false, true},
      {"after the cap window", true, 2.5f, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ads::HouseAdScreen* screen = ads::HouseAdScreen::Create(0.1f, 0.5f);
    screen->cap.secondsBetween = 2.0f;
    screen->cap.noneBeforeFirstGameOver = true;
    bool over = false;
    screen->gameOver = [&over] { return over; };
    ADSController* ads = Controller(std::make_shared<ads::HouseAdNetwork>());
    auto video = std::make_shared<ads::HouseVideoAdNetwork>();
    auto* manager =
        engine::Engine::Get().CreateObject("AdManager")->AddComponent<AdManager>(video, "house");
    ads->RequestInterstitial(false);
    Frames(12);  // loaded
    ASSERT_EQ(ads->interstitialState, AdsState::Loaded);
    over = c.gameOver;
    Frames(1);
    if (c.sinceLast >= 0.0f) {
      manager->ShowAd("");
      ASSERT_TRUE(screen->Showing(ads::HouseAdKind::VideoAd));
      screen->CloseTop();
      Frames(static_cast<int>(c.sinceLast * 60.0f));
    }

    ads->RequestInterstitial(true);
    ads->ShowInterstitial();
    manager->ShowAd("");
    Frames(2);
    EXPECT_EQ(screen->Showing(ads::HouseAdKind::Interstitial), c.interstitial);
    // At most one unasked advert at a time: the video waits out the interstitial's window.
    EXPECT_EQ(screen->Showing(ads::HouseAdKind::VideoAd), c.video);
    // The controller's own rules are untouched: the request was taken as ever, and an advert
    // held back stays loaded for a later showing.
    EXPECT_EQ(ads->interstitialState, AdsState::None);
    EXPECT_EQ(ads->interstitial->IsLoaded(), !c.interstitial);
    if (c.interstitial) screen->CloseTop();

    // A rewarded video is asked for: never capped.
    std::vector<bool> answers;
    ads->RequestRewardBasedVideo(true, [&answers](bool watched) { answers.push_back(watched); });
    Frames(12);
    EXPECT_EQ(screen->Showing(ads::HouseAdKind::RewardedVideo), c.rewarded);
  }
}

TEST_F(AdsTest, SettingsKeepTheirDefaultsForBadEntries) {
  const auto file = dir_.path() / "ads.json";
  std::ofstream(file) << R"({"network": 5, "bannerAndroid": "unit-7", "interstitialAutoShow": "yes",
                             "house": {"loadSeconds": 2, "videoSeconds": -1}})";
  const AdSettings settings = AdSettings::Load(file);
  EXPECT_EQ(settings.network, "house");
  EXPECT_EQ(settings.bannerAndroid, "unit-7");
  EXPECT_FALSE(settings.interstitialAutoShow);
  EXPECT_EQ(settings.houseLoadSeconds, 2.0f);
  EXPECT_EQ(settings.houseVideoSeconds, AdSettings{}.houseVideoSeconds);
  EXPECT_EQ(AdSettings::Load(dir_.path() / "missing.json").network, "house");

  // The cap: a few minutes by default, none before the first game over; bad entries keep that.
  std::ofstream(file, std::ios::trunc)
      << R"({"house": {"frequencyCap": {"secondsBetween": 60, "noneBeforeFirstGameOver": 1}}})";
  const AdSettings capped = AdSettings::Load(file);
  EXPECT_EQ(capped.houseCapSeconds, 60.0f);
  EXPECT_TRUE(capped.houseNoneBeforeFirstGameOver);
  EXPECT_GE(AdSettings{}.houseCapSeconds, 120.0f);
}

}  // namespace
