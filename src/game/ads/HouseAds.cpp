/*
 * Serves the game's own adverts behind the ad network interfaces and draws their pictures by code.
 * The networks' advert objects hold the load state and hand two things to the one HouseAdScreen:
 * delayed events through Post and full-screen panels through Open. The screen plays the front
 * video in Update; in LateUpdate it removes closed adverts, then delivers the events that are due.
 * Each request carries an owner token, and once that token has expired its callbacks are dropped.
 * A screen must exist before an advert can load or show.
 */
#include "game/ads/HouseAds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/UI.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/LocalisedText.h"
#include "game/ui/Widgets.h"

using engine::GameObject;
using engine::Log;

namespace ads {
namespace {

constexpr glm::vec4 kGold{1.0f, 0.78f, 0.2f, 1.0f};
constexpr glm::vec4 kInk{0.1f, 0.1f, 0.14f, 1.0f};
constexpr glm::vec4 kCard{0.1f, 0.12f, 0.22f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kMuted{0.78f, 0.82f, 0.92f, 1.0f};
constexpr const char* kTitle = "TRAMBOLT";  // the name, the same in every language
constexpr glm::vec2 kVideoSize{520.0f, 390.0f};
constexpr float kHorizon = 70.0f;  // above the video's middle, where the road meets the sky

// Weak, so Find gives null once the screen is gone and Create can build another.
engine::Weak<HouseAdScreen> current;

using ui::At;
using ui::Fill;
using ui::Label;
using ui::Localise;
using ui::Panel;

// A label that shows an entry of the text tables in the player's language.
engine::Text* Caption(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                      const AllLanguages::Texts& entry, float fontSize, glm::vec4 color) {
  return Localise(Label(parent, name, anchor, size, "", fontSize, color), entry);
}

// The buttons of a full-screen advert close it through the screen.
void Closes(GameObject* object) {
  auto* button = object->AddComponent<engine::Button>();
  // Must match the name that HouseAdScreen::Awake defines. The target comes from Find without a
  // check, which holds because these buttons are built from the screen's own Open.
  button->operation = "CloseHouseAd";
  button->target = &HouseAdScreen::Find()->gameObject();
}

// --- pictures, drawn by code -----------------------------------------------------------------

float Cover(float distance) {
  // Turns a signed distance in pixels, negative inside a shape, into coverage with an edge one
  // pixel wide: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Calls `shade` once per pixel with the pixel's centre and the picture's size, and stores the
// answer as four bytes, RGBA. Shaders may overshoot, since the result is clamped to 0..1 first.
std::shared_ptr<const engine::Texture> Draw(const char* name, int width, int height,
                                            glm::vec4 (*shade)(glm::vec2, glm::vec2)) {
  auto picture = std::make_shared<engine::Texture>();
  picture->name = name;
  picture->width = width;
  picture->height = height;
  picture->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // y up: rows are stored bottom first.
      const glm::vec4 c = glm::clamp(shade({x + 0.5f, y + 0.5f}, size), 0.0f, 1.0f);
      std::uint8_t* out = &picture->pixels[(static_cast<size_t>(y) * width + x) * 4];
      // Adding a half rounds to the nearest byte: 0.5 becomes 128 and 1.0 stays 255.
      for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(c[i] * 255.0f + 0.5f);
    }
  }
  return picture;
}

// Scrambles a number with wrapping unsigned arithmetic. The same input gives the same output, so
// the skyline does not change from run to run.
unsigned Hash(int n) {
  auto h = static_cast<unsigned>(n) * 2654435761u;
  h ^= h >> 13;
  return h * 1274126177u;
}

// Dusk over a city and a three-lane road running into it; the video's coins ride its lanes.
glm::vec4 Poster(glm::vec2 p, glm::vec2 size) {
  // Uses the same fraction of the height as kHorizon has in the video, so the coins start where
  // the painted road ends: 195 * (0.5 + 70 / 390) = 132.5 pixels up.
  const float horizon = size.y * (0.5f + kHorizon / kVideoSize.y);
  const float vx = 0.5f * size.x;
  if (p.y >= horizon) {
    const float t = (p.y - horizon) / (size.y - horizon);
    glm::vec3 sky =
        glm::mix(glm::vec3(1.0f, 0.55f, 0.28f), glm::vec3(0.14f, 0.1f, 0.36f), std::pow(t, 0.6f));
    const float sun =
        Cover(glm::length(p - glm::vec2(0.7f * size.x, horizon + 0.1f * size.y)) - 0.085f * size.y);
    sky = glm::mix(sky, glm::vec3(1.0f, 0.92f, 0.62f), sun);
    // Buildings are 17 pixels wide, and the hash gives each a height from 6 to 39 pixels. They are
    // painted after the sun and so cover it.
    const int column = static_cast<int>(p.x / 17.0f);
    const float top = 6.0f + static_cast<float>(Hash(column) % 34u);
    const float above = p.y - horizon;
    if (above < top) {
      // Windows are two by two pixels on a grid of five by seven. The hash of building and storey
      // lights about a third of the storeys, a whole row at a time.
      const bool window = static_cast<int>(p.x) % 5 < 2 && static_cast<int>(above) % 7 < 2 &&
                          Hash(column * 31 + static_cast<int>(above) / 7) % 3u == 0u;
      sky = window ? glm::vec3(1.0f, 0.8f, 0.4f) : glm::vec3(0.17f, 0.11f, 0.28f);
    }
    return {sky, 1.0f};
  }
  const float depth = (horizon - p.y) / horizon;  // 0 far away, 1 at the bottom
  // The road narrows evenly to a point at the horizon. At the bottom it reaches 0.45 of the
  // picture's width to each side, which Play relies on to keep its coins in the lanes.
  const float half = 0.45f * depth * size.x;
  const float side = std::abs(p.x - vx);
  glm::vec3 ground = glm::mix(glm::vec3(0.1f, 0.16f, 0.2f), glm::vec3(0.12f, 0.34f, 0.24f), depth);
  if (side < half + 1.0f) {
    glm::vec3 road = glm::mix(glm::vec3(0.2f, 0.2f, 0.3f), glm::vec3(0.26f, 0.27f, 0.36f), depth);
    const float width = 0.4f + 1.8f * depth;
    // Dividing by the depth bunches the dashes up towards the horizon. At the bottom edge 9 / 1.06
    // = 8.49 leaves 0.49, which is below 0.55 and so painted; the small addend keeps the divisor
    // above zero.
    const float dash = std::fmod(9.0f / (depth + 0.06f), 1.0f);
    // `side` is the distance from the middle, so this one test paints both lane lines, at a third
    // of the half-width.
    if (std::abs(side - half / 3.0f) < width && dash < 0.55f) road = glm::vec3(0.95f, 0.85f, 0.5f);
    const float rail = Cover(std::abs(side - half) - width);
    road = glm::mix(road, glm::vec3(0.85f, 0.87f, 0.95f), rail);
    // Full road up to its edge, then a fade into the ground over one pixel.
    ground = glm::mix(ground, road, std::clamp(half + 1.0f - side, 0.0f, 1.0f));
  }
  return {ground, 1.0f};
}

// A round dark badge with a white X.
glm::vec4 CloseBadge(glm::vec2 p, glm::vec2 size) {
  const glm::vec2 q = p - 0.5f * size;
  const float radius = 0.44f * size.x;
  const float disc = Cover(glm::length(q) - radius);
  const float ring = Cover(std::abs(glm::length(q) - radius) - 1.5f);
  const float reach = 0.2f * size.x;
  // The nearer diagonal's distance, less half a stroke, gives two endless crossing lines; 0.7071
  // turns |x - y| into a perpendicular distance. The outer max cuts them to a square, 12.8 pixels
  // from the centre in a 64-pixel picture.
  const float cross = std::max(std::min(std::abs(q.x - q.y), std::abs(q.x + q.y)) * 0.7071f - 2.6f,
                               std::max(std::abs(q.x), std::abs(q.y)) - reach);
  const float ink = std::max(Cover(cross), ring);
  // The disc is four fifths opaque, while the cross and the ring are fully so.
  return {glm::mix(glm::vec3(0.05f, 0.06f, 0.1f), glm::vec3(1.0f), ink),
          std::max(disc * 0.8f, ink)};
}

// A runner on a board, seen from behind.
glm::vec4 Rider(glm::vec2 p, glm::vec2 size) {
  // Shapes are laid out on a 64 by 64 grid whatever the picture's size.
  const glm::vec2 q = p / size * 64.0f;
  // Signed distance to a box given by its centre and half extents. Subtracting a number from the
  // result grows the box and rounds its corners.
  auto box = [&](glm::vec2 centre, glm::vec2 half) {
    const glm::vec2 d = glm::abs(q - centre) - half;
    return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f);
  };
  const float board = Cover(box({32, 10}, {22, 2.5f}) - 2.0f);
  // The smallest of several distances is the distance to their union, so head, trunk, legs and
  // arms blend as one shape without seams.
  const float body =
      Cover(std::min({glm::length(q - glm::vec2(32, 52)) - 7.0f, box({32, 36}, {7, 9}) - 2.0f,
                      box({25, 20}, {2.5f, 7}), box({39, 20}, {2.5f, 7}),
                      box({22, 40}, {7, 2}) - 1.0f, box({42, 40}, {7, 2}) - 1.0f}));
  glm::vec3 colour = glm::vec3(0.25f, 0.8f, 0.95f) * board;
  colour = glm::mix(colour, glm::vec3(1.0f, 0.55f, 0.22f), body);
  const float alpha = std::max(board, body);
  // The colour so far is already scaled by coverage. Dividing by alpha restores it, or
  // half-covered edge pixels would come out dark; fully clear pixels skip the division.
  return {alpha > 0.0f ? colour / std::max(alpha, 1e-3f) : colour, alpha};
}

// A gold coin with a rim and a shine.
glm::vec4 Coin(glm::vec2 p, glm::vec2 size) {
  const glm::vec2 q = p - 0.5f * size;
  const float radius = 0.46f * size.x;
  const float disc = Cover(glm::length(q) - radius);
  const float rim = Cover(std::abs(glm::length(q) - 0.78f * radius) - 1.5f);
  const float shine = Cover(glm::length(q - glm::vec2(-0.3f, 0.3f) * radius) - 0.16f * radius);
  glm::vec3 colour = glm::mix(glm::vec3(1.0f, 0.78f, 0.15f), glm::vec3(0.85f, 0.55f, 0.05f), rim);
  colour = glm::mix(colour, glm::vec3(1.0f, 0.97f, 0.8f), shine);
  return {colour, disc};
}

const std::shared_ptr<const engine::Texture>& PosterPicture() {
  // Drawn on the first call and shared from then on. At 260 by 195 it has the proportions of
  // kVideoSize at half the size, so the video shows it undistorted.
  static const auto picture = Draw("house_poster", 260, 195, Poster);
  return picture;
}

const std::shared_ptr<const engine::Texture>& ClosePicture() {
  static const auto picture = Draw("house_close", 64, 64, CloseBadge);
  return picture;
}

const std::shared_ptr<const engine::Texture>& RiderPicture() {
  static const auto picture = Draw("house_rider", 64, 64, Rider);
  return picture;
}

const std::shared_ptr<const engine::Texture>& CoinPicture() {
  static const auto picture = Draw("house_coin", 64, 64, Coin);
  return picture;
}

void Tag(GameObject* parent, glm::vec2 anchor, glm::vec2 size, float fontSize) {
  GameObject* tag = At(parent, "AdTag", anchor, size);
  Panel(tag, kGold);
  Caption(tag, "Text", {0.5f, 0.5f}, size, AllLanguages::adsTag, fontSize, kInk);
}

GameObject* CloseButton(GameObject* parent, glm::vec2 anchor, glm::vec2 offset) {
  GameObject* close = ui::Widget(parent, "ButtonClose", anchor, anchor, offset, {60, 60});
  Panel(close, kWhite, ClosePicture());
  Closes(close);
  return close;
}

// --- the full-screen adverts -----------------------------------------------------------------

// A tap anywhere on it lands on the advert, never on the game beneath.
GameObject* Blocker(GameObject* parent, const char* name, glm::vec4 backdrop) {
  GameObject* panel = Fill(parent, name);
  Panel(panel, backdrop);
  panel->AddComponent<engine::Button>();  // bound to nothing: it only stops the tap
  return panel;
}

// Unlike the video it needs no handles for Play, as nothing in it moves. The corner badge and the
// large button both run the same close operation.
GameObject* BuildInterstitial(GameObject* parent) {
  GameObject* panel = Blocker(parent, "HouseInterstitial", {0.01f, 0.02f, 0.06f, 0.86f});
  GameObject* card = At(panel, "Card", {0.5f, 0.5f}, {460, 700});
  Panel(card, kCard);
  GameObject* frame = ui::Widget(card, "Frame", {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -202}, {432, 326});
  Panel(frame, kGold);
  GameObject* poster = Fill(frame, "Poster");
  poster->GetComponent<engine::UIRect>()->sizeDelta = {-6, -6};
  Panel(poster, kWhite, PosterPicture());
  GameObject* rider = At(frame, "Rider", {0.5f, 0.2f}, {96, 96});
  Panel(rider, kWhite, RiderPicture());
  Tag(card, {0.14f, 0.972f}, {96, 26}, 16.0f);
  CloseButton(card, {1.0f, 1.0f}, {-8, -8});
  Label(card, "Title", {0.5f, 0.4f}, {440, 90}, kTitle, 68.0f, kGold)->secondFont = true;
  Caption(card, "Promo", {0.5f, 0.31f}, {440, 44}, AllLanguages::adsPromo, 26.0f, kWhite);
  Caption(card, "PromoMore", {0.5f, 0.255f}, {440, 40}, AllLanguages::adsPromoMore, 24.0f, kMuted);
  GameObject* play = At(card, "ButtonKeepRunning", {0.5f, 0.12f}, {300, 80});
  Panel(play, kGold);
  Closes(play);
  Caption(play, "Text", {0.5f, 0.5f}, {290, 70}, AllLanguages::adsKeepRunning, 26.0f, kInk);
  return panel;
}

// "Reward in 3 s" in the player's language.
std::string VideoCaption(HouseAdKind kind, int secondsLeft) {
  // The rewarded video counts down to its reward, the other kind to its end.
  return (kind == HouseAdKind::RewardedVideo ? AllLanguages::adsRewardIn : AllLanguages::adsEndsIn)
      .NowWith(secondsLeft);
}

// Builds the panel for both kinds of video and hands back, through the reference parameters, the
// parts that Play moves. They are weak, so Play has to check each one before use.
GameObject* BuildVideo(GameObject* parent, HouseAdKind kind, engine::Weak<engine::Image>& bar,
                       engine::Weak<engine::Text>& caption,
                       std::vector<engine::Weak<GameObject>>& coins,
                       engine::Weak<GameObject>& rider) {
  GameObject* panel =
      Blocker(parent, kind == HouseAdKind::RewardedVideo ? "HouseRewardedVideo" : "HouseVideo",
              {0.0f, 0.0f, 0.0f, 1.0f});
  GameObject* video = At(panel, "Video", {0.5f, 0.6f}, kVideoSize);
  Panel(video, kWhite, PosterPicture());
  for (int i = 0; i < 3; ++i) {
    GameObject* c = At(video, "Coin", {0.5f, 0.5f}, {10, 10});
    Panel(c, kWhite, CoinPicture());
    coins.emplace_back(c);
  }
  GameObject* runner = At(video, "Rider", {0.5f, 0.5f}, {120, 120});
  Panel(runner, kWhite, RiderPicture());
  rider = runner;
  Tag(panel, {0.12f, 0.955f}, {100, 30}, 18.0f);
  CloseButton(panel, {0.92f, 0.955f}, {0, 0});
  Label(panel, "Title", {0.5f, 0.31f}, {500, 90}, kTitle, 64.0f, kGold)->secondFont = true;
  Caption(panel, "Promo", {0.5f, 0.25f}, {500, 44}, AllLanguages::adsPromo, 28.0f, kWhite);
  GameObject* track = At(panel, "Progress", {0.5f, 0.17f}, {440, 16});
  Panel(track, {1.0f, 1.0f, 1.0f, 0.18f});
  engine::Image* fill = Panel(Fill(track, "Fill"), kGold);
  fill->fillAmount = 0.0f;
  bar = fill;
  caption = Label(panel, "Caption", {0.5f, 0.125f}, {440, 40}, "", 24.0f, kMuted);
  return panel;
}

// --- banners and native views ----------------------------------------------------------------

constexpr float kBannerHeight = 36.0f;

GameObject* BuildBanner(GameObject* layer, AdSize size, AdPosition position) {
  const float y = position == AdPosition::Bottom ? 0.0f : 1.0f;
  // The strip is placed by its centre, so half its height moves it inside the screen: 18 up from
  // the bottom edge or 18 down from the top.
  const float offset = (position == AdPosition::Bottom ? 0.5f : -0.5f) * kBannerHeight;
  // A smart banner is anchored to both sides and adds no width of its own, so it spans the layer;
  // the plain one is 320 wide and centred.
  GameObject* strip =
      size == AdSize::SmartBanner
          ? ui::Widget(layer, "HouseBanner", {0, y}, {1, y}, {0, offset}, {0, kBannerHeight})
          : ui::Widget(layer, "HouseBanner", {0.5f, y}, {0.5f, y}, {0, offset},
                       {320, kBannerHeight});
  Panel(strip, {0.06f, 0.07f, 0.14f, 0.96f});
  Panel(ui::Widget(strip, "Edge", {0, y}, {1, y}, {0, y > 0.5f ? -1.0f : 1.0f}, {0, 2}), kGold);
  Panel(At(strip, "Coin", {0.07f, 0.5f}, {26, 26}), kWhite, CoinPicture());
  Label(strip, "Title", {0.25f, 0.5f}, {120, 32}, kTitle, 21.0f, kGold)->secondFont = true;
  Caption(strip, "Promo", {0.6f, 0.5f}, {250, 32}, AllLanguages::adsBanner, 18.0f, kWhite);
  Tag(strip, {0.915f, 0.5f}, {80, 22}, 14.0f);
  return strip;
}

GameObject* BuildNative(GameObject* layer, const engine::ScreenRect& rect) {
  // An empty rectangle still gives a view of one unit each way.
  const glm::vec2 size = glm::max(rect.size(), glm::vec2(1.0f));
  GameObject* view = ui::Widget(layer, "HouseNative", {0, 0}, {0, 0}, rect.min + 0.5f * size, size);
  Panel(view, kCard);
  Panel(ui::Widget(view, "Poster", {0, 0.3f}, {1, 1}, {0, 0}, {-8, -8}), kWhite, PosterPicture());
  // The title scales with the view within limits: a height of 200 gives size 32, 50 gives 12
  // instead of 8, and 400 gives 48 instead of 64.
  Label(view, "Title", {0.5f, 0.15f}, {size.x, 0.25f * size.y}, kTitle,
        std::clamp(0.16f * size.y, 12.0f, 48.0f), kGold)
      ->secondFont = true;
  return view;
}

// --- the networks' adverts --------------------------------------------------------------------

HouseAdScreen* Screen(const char* what) {
  HouseAdScreen* screen = HouseAdScreen::Find();
  if (!screen) Log::Warning("ads: no house advert screen; the ", what, " stays empty");
  return screen;
}

// Calls an event on a copy, so a handler may replace or drop the advert that sent it.
template <class Event>
void Fire(const Event& event) {
  if (const Event copy = event) copy();
}

// One class for banners and native views; `native_` picks the builder. The view is visible when it
// is both loaded and wanted, and every change to either goes through Refresh or Destroy. `life_`
// is the token that ties posted events to this object: when it is replaced or destroyed, events
// still waiting are dropped.
class HouseView : public AdView {
 public:
  HouseView(AdSize size, AdPosition position) : size_(size), position_(position) {}
  explicit HouseView(const engine::ScreenRect& rect) : native_(true), rect_(rect) {}
  ~HouseView() override { Destroy(); }

  void LoadAd(const AdRequest&) override {
    HouseAdScreen* screen = Screen("banner");
    // A second call during a load is ignored, but a view that has loaded may load again and
    // reports `loaded` once more.
    if (!screen || loading_) return;
    loading_ = true;
    // The lambda holds a bare `this`; the screen checks `life_` before running it, so it does not
    // reach a view that is gone.
    screen->Post(life_, screen->loadSeconds, [this] {
      loading_ = false;
      loaded_ = true;
      Refresh();
      Fire(events.loaded);
    });
  }
  // Shown from its load on, as banners are, unless hidden.
  void Show() override {
    wanted_ = true;
    Refresh();
  }
  void Hide() override {
    wanted_ = false;
    Refresh();
  }
  // Also run by the destructor. The object stays usable: `wanted_` is kept, so a new LoadAd builds
  // the view again unless it was hidden.
  void Destroy() override {
    if (GameObject* view = view_.get()) engine::Destroy(view);
    view_.reset();
    loaded_ = loading_ = false;
    life_ = std::make_shared<int>();  // a load in flight lands nowhere
  }

 private:
  // Builds the view the first time it has to be seen and afterwards just switches it on or off.
  // Without a banner layer it gives up quietly, and the next Show or load tries again.
  void Refresh() {
    const bool shown = loaded_ && wanted_;
    if (shown && !view_) {
      HouseAdScreen* screen = HouseAdScreen::Find();
      if (!screen || !screen->bannerLayer()) return;
      view_ = native_ ? BuildNative(screen->bannerLayer(), rect_)
                      : BuildBanner(screen->bannerLayer(), size_, position_);
    }
    if (GameObject* view = view_.get(); view && view->activeSelf() != shown) view->SetActive(shown);
  }

  AdSize size_ = AdSize::SmartBanner;
  AdPosition position_ = AdPosition::Bottom;
  bool native_ = false;
  engine::ScreenRect rect_;
  std::shared_ptr<int> life_ = std::make_shared<int>();
  engine::Weak<GameObject> view_;
  bool loading_ = false;
  bool loaded_ = false;
  bool wanted_ = true;
};

class HouseInterstitial : public InterstitialAd {
 public:
  void LoadAd(const AdRequest&) override {
    HouseAdScreen* screen = Screen("interstitial");
    // One already loaded stays as it is, and no further `loaded` event is sent.
    if (!screen || loading_ || loaded_) return;
    loading_ = true;
    screen->Post(life_, screen->loadSeconds, [this] {
      loading_ = false;
      loaded_ = true;
      Fire(events.loaded);
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    HouseAdScreen* screen = HouseAdScreen::Find();
    if (!loaded_ || !screen) return;
    if (!screen->UnsolicitedAllowed()) {
      // Kept for a later showing, as a capped network keeps its fill.
      Log::Info("ads: interstitial held back by the frequency cap");
      return;
    }
    // Starts the cap's waiting time from the opening of the advert, not from its closing.
    screen->Unsolicited();
    loaded_ = false;  // one showing per load
    screen->Open(HouseAdKind::Interstitial, life_, [this](bool) { Fire(events.closed); });
    // Posted, so that `opening` arrives from the screen's LateUpdate and not from inside Show.
    screen->Post(life_, 0.0f, [this] { Fire(events.opening); });
  }
  void Destroy() override {
    // An advert already on screen stays up until it is closed, but its token has expired by then,
    // so `closed` is not reported.
    loaded_ = loading_ = false;
    life_ = std::make_shared<int>();
  }

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>();
  bool loading_ = false;
  bool loaded_ = false;
};

class HouseRewardedVideo : public RewardBasedVideoAd {
 public:
  void LoadAd(const AdRequest&, const std::string&) override {
    HouseAdScreen* screen = Screen("rewarded video");
    if (!screen || loading_) return;
    if (loaded_) {
      // Asking again while a video is waiting repeats the `loaded` event without a new delay, so a
      // caller that waits for it is not left hanging.
      screen->Post(life_, 0.0f, [this] { Fire(events.loaded); });
      return;
    }
    loading_ = true;
    screen->Post(life_, screen->loadSeconds, [this] {
      loading_ = false;
      loaded_ = true;
      Fire(events.loaded);
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    HouseAdScreen* screen = HouseAdScreen::Find();
    if (!loaded_ || !screen) return;
    // Spent at once, so the next showing needs a new load. The frequency cap is not consulted,
    // since the player asked for this video.
    loaded_ = false;
    screen->Open(HouseAdKind::RewardedVideo, life_, [this](bool watched) {
      const AdEvents heard = events;  // a handler may drop us
      // The reward comes before `closed`, and just when the video ran to its end. Both go through
      // the copy, because the first handler may destroy this object.
      if (watched && heard.rewarded) heard.rewarded(Reward{"reward", 1.0});
      if (heard.closed) heard.closed();
    });
    screen->Post(life_, 0.0f, [this] {
      const AdEvents heard = events;
      if (heard.opening) heard.opening();
      if (heard.started) heard.started();
    });
  }

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>();
  bool loading_ = false;
  bool loaded_ = false;
};

}  // namespace

// --- the screen ------------------------------------------------------------------------------

HouseAdScreen* HouseAdScreen::Find() {
  return current.get();
}

// Returns the existing screen if there is one, so repeated calls make no second canvas but do
// apply the new times. The root outlives scene loads, and adverts and waiting events with it.
HouseAdScreen* HouseAdScreen::Create(float load, float video) {
  HouseAdScreen* screen = Find();
  if (!screen) {
    GameObject* root = engine::Engine::Get().CreateObject("HouseAdverts");
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    screen = root->AddComponent<HouseAdScreen>();
    engine::Engine::Get().DontDestroyOnLoad(root);
  }
  screen->loadSeconds = load;
  screen->videoSeconds = video;
  return screen;
}

void HouseAdScreen::Awake() {
  current = this;
  // Banners below, full-screen adverts above them.
  banners_ = Fill(&gameObject(), "Banners");
  fullScreen_ = Fill(&gameObject(), "FullScreen");
  // The close buttons name this operation; it marks the front advert, and LateUpdate removes it.
  DefineOperation("CloseHouseAd", [this] { CloseTop(); });
}

// Queues an event for a LateUpdate at least `delay` seconds away; it is not run from inside this
// call. Unscaled time keeps it running while the game's time scale is zero. The event is dropped
// if `owner` has expired when it falls due.
void HouseAdScreen::Post(const std::shared_ptr<const void>& owner, float delay,
                         std::function<void()> event) {
  pending_.push_back(
      {owner, engine::time().unscaledTime + std::max(delay, 0.0f), std::move(event)});
}

// Puts an advert in front of those already up. Different kinds may stack, but there is at most one
// of each. `onEnd` runs from LateUpdate with true if the video played out, and is skipped if the
// owner is gone.
void HouseAdScreen::Open(HouseAdKind kind, const std::shared_ptr<const void>& owner,
                         std::function<void(bool)> onEnd) {
  GameObject* layer = fullScreen_.get();
  if (Showing(kind) || !layer) {
    // Real networks refuse a second copy too; the caller hears it went unwatched.
    Log::Info("ads: a house advert of that kind is already up");
    Post(owner, 0.0f, [onEnd = std::move(onEnd)] {
      if (onEnd) onEnd(false);
    });
    return;
  }
  Shown shown;
  shown.kind = kind;
  shown.owner = owner;
  shown.onEnd = std::move(onEnd);
  shown.panel = kind == HouseAdKind::Interstitial
                    ? BuildInterstitial(layer)
                    : BuildVideo(layer, kind, shown.bar, shown.caption, shown.coins, shown.rider);
  // A step of zero seconds places the coins and the rider and writes the caption, so the first
  // frame is complete. An interstitial has none of these parts and passes through unchanged.
  Play(shown, 0.0f);
  shown_.push_back(std::move(shown));
}

void HouseAdScreen::CloseTop() {
  // Marks the advert and leaves the list alone, so references into it stay valid until LateUpdate.
  if (!shown_.empty()) shown_.back().closing = true;
}

bool HouseAdScreen::Showing(HouseAdKind kind) const {
  return std::any_of(shown_.begin(), shown_.end(),
                     [kind](const Shown& shown) { return shown.kind == kind; });
}

// Looks at the banner layer's children, so it covers native views too. Those hidden or waiting to
// be destroyed do not count; a full-screen advert in front makes no difference.
bool HouseAdScreen::bannerShown() const {
  const GameObject* layer = banners_.get();
  if (!layer) return false;
  const auto& views = layer->transform().children();
  return std::any_of(views.begin(), views.end(), [](const engine::Transform* view) {
    return view->gameObject().activeSelf() && !view->gameObject().destroyRequested();
  });
}

bool HouseAdScreen::UnsolicitedAllowed() const {
  return cap.Allows(engine::time().unscaledTime);
}

void HouseAdScreen::Unsolicited() {
  cap.Shown(engine::time().unscaledTime);
}

void HouseAdScreen::Update() {
  // Must stay ahead of the early return: the game's end has to be noticed while no advert is up.
  // The cap remembers it, so one frame is enough.
  if (gameOver && gameOver()) cap.GameOver();
  if (shown_.empty()) return;
  engine::Input& input = engine::input();
  Shown& top = shown_.back();
  // Back closes the front advert, the same as its close button does.
  if (input.GetKeyDown(engine::Key::Back)) top.closing = true;
  // Only the video in front plays.
  if (top.kind != HouseAdKind::Interstitial && !top.closing)
    Play(top, engine::time().unscaledDeltaTime);
  // The rest of this frame's input was meant for the advert, not for the game beneath it.
  input.EndFrame();
}

// Moves a video on by `dt` seconds and sets every moving part from the total time played, so no
// part keeps a position of its own.
void HouseAdScreen::Play(Shown& video, float dt) const {
  video.played += dt;
  // The floor keeps the division below away from zero.
  const float length = std::max(videoSeconds, 0.01f);
  if (engine::Image* bar = video.bar.get()) bar->fillAmount = std::min(video.played / length, 1.0f);
  if (engine::Text* caption = video.caption.get()) {
    // Rounds up, so the caption shows a whole second until it is used up: 4.2 seconds into a video
    // of 5 leaves 0.8 and reads 1.
    const int left = static_cast<int>(std::ceil(std::max(length - video.played, 0.0f)));
    caption->text = VideoCaption(video.kind, left);
  }
  // Coins come down the three lanes towards the rider, who weaves between them.
  for (size_t i = 0; i < video.coins.size(); ++i) {
    GameObject* coin = video.coins[i].get();
    auto* rect = coin ? coin->GetComponent<engine::UIRect>() : nullptr;
    if (!rect) continue;
    // Each coin takes about 1.8 seconds from the horizon to the bottom, a third of a trip apart.
    // After 2 seconds the middle one is at 1.1 + 0.333, which wraps to 0.433.
    const float t = std::fmod(0.55f * video.played + static_cast<float>(i) / 3.0f, 1.0f);
    const float lane = static_cast<float>(i) - 1.0f;
    const float bottom = 0.5f * kVideoSize.y;
    // Follows the middle of a lane on the poster: the outer lanes' centres lie at two thirds of
    // the road's half-width, and two thirds of 0.45 is 0.3. At t = 1 an outer coin is at 156 to
    // the side and 195 below the middle, the video's bottom edge.
    rect->anchoredPosition = {lane * 0.3f * kVideoSize.x * t, kHorizon - t * (kHorizon + bottom)};
    rect->sizeDelta = glm::vec2(8.0f + 58.0f * t);
  }
  if (GameObject* rider = video.rider.get()) {
    if (auto* rect = rider->GetComponent<engine::UIRect>()) {
      // Sways 110 to either side and hops up to 6; the absolute value keeps the hops upward.
      rect->anchoredPosition = {110.0f * std::sin(1.7f * video.played),
                                -130.0f + 6.0f * std::abs(std::sin(6.0f * video.played))};
    }
  }
  if (video.played >= length) {
    // Set nowhere else, so an advert closed by hand counts as unwatched.
    video.watched = true;
    video.closing = true;
  }
}

// Ends the marked adverts first and then runs the events that are due. An event posted without
// delay by an ending advert is therefore delivered in the same frame.
void HouseAdScreen::LateUpdate() {
  // Goes by index because `onEnd` may open another advert, and growing the list would invalidate
  // iterators. After a removal the index stays, as the next entry has moved into its place.
  for (size_t i = 0; i < shown_.size();) {
    if (!shown_[i].closing) {
      ++i;
      continue;
    }
    // Taken out of the list before its callback runs, so the callback sees this kind as free and
    // may open it again.
    Shown gone = std::move(shown_[i]);
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
    if (GameObject* panel = gone.panel.get()) {
      // Hidden right away, without waiting for the destruction to take effect.
      panel->SetActive(false);
      engine::Destroy(panel);
    }
    // May open the next advert, which lands at the end of the list.
    if (!gone.owner.expired() && gone.onEnd) gone.onEnd(gone.watched);
  }
  const double now = engine::time().unscaledTime;
  // Due events leave the queue before any of them runs. A handler may then Post freely; what it
  // adds waits for a later LateUpdate, even with no delay.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Pending& event : due) {
    // Checked just before each call, since an earlier event in the same batch may have dropped
    // this owner.
    if (!event.owner.expired()) event.event();
  }
}

// --- the networks ----------------------------------------------------------------------------

std::unique_ptr<AdView> HouseAdNetwork::CreateBanner(const std::string&, AdSize size,
                                                     AdPosition position) {
  return std::make_unique<HouseView>(size, position);
}

std::unique_ptr<AdView> HouseAdNetwork::CreateNativeExpress(const std::string&,
                                                            const engine::ScreenRect& rect) {
  return std::make_unique<HouseView>(rect);
}

std::unique_ptr<InterstitialAd> HouseAdNetwork::CreateInterstitial(const std::string&) {
  return std::make_unique<HouseInterstitial>();
}

RewardBasedVideoAd& HouseAdNetwork::rewardBasedVideo() {
  // Made on first use and owned by the network, so the reference is good for as long as the
  // network lives.
  if (!video_) video_ = std::make_unique<HouseRewardedVideo>();
  return *video_;
}

void HouseVideoAdNetwork::Initialize(const std::string& gameId, bool testMode) {
  Log::Info("ads: house videos for ", gameId, testMode ? " (test mode)" : "");
  initialized_ = true;
  Prepare();
}

// Starts loading the one video that all placements share. Without a screen nothing is posted, and
// IsReady stays false.
void HouseVideoAdNetwork::Prepare() {
  HouseAdScreen* screen = Screen("video placement");
  if (!screen) return;
  screen->Post(life_, screen->loadSeconds, [this] { ready_ = true; });
}

bool HouseVideoAdNetwork::IsReady(const std::string&) const {
  const HouseAdScreen* screen = HouseAdScreen::Find();
  // The cap is part of being ready here, so a capped placement looks unfilled to its caller. The
  // interstitial instead reports itself loaded and holds back in Show.
  return initialized_ && ready_ && screen && screen->UnsolicitedAllowed();
}

void HouseVideoAdNetwork::Show(const std::string&, std::function<void(ShowResult)> resultCallback) {
  HouseAdScreen* screen = HouseAdScreen::Find();
  if (!IsReady("") || !screen) {
    // This refusal is the one result delivered from inside Show; the others come from the screen's
    // LateUpdate.
    if (resultCallback) resultCallback(ShowResult::Failed);
    return;
  }
  ready_ = false;
  screen->Unsolicited();
  screen->Open(HouseAdKind::VideoAd, life_, [this, resultCallback](bool watched) {
    // The next load begins before the caller hears the result, so a video becomes available again
    // whatever the callback does with its turn.
    Prepare();
    if (resultCallback) resultCallback(watched ? ShowResult::Finished : ShowResult::Skipped);
  });
}

}  // namespace ads
