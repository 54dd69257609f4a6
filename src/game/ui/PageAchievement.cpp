/*
 * Fills the ranking page each time it opens and keeps its four score boards coming in from the
 * network. CallStart sets the numbers, the hero on its stage and the double-coins offer, then
 * starts two independent flows. The social one works by timed retries: own score posted, friends'
 * scores asked for, and the finished board picked up from the shared controller. The other posts
 * through the requester, and its answers arrive in callbacks that build the country and
 * multiplayer boards; the world board waits until its tab is pressed. OnDisable ends the timers
 * and the picture downloads, and the later steps check that the page's container is still shown.
 */
#include "game/ui/PageAchievement.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Social.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/ads/ADSController.h"
#include "game/core/Modules.h"
#include "game/core/ScorePoints.h"
#include "game/core/TextLoading.h"
#include "game/runner/BuildHero.h"
#include "game/runner/HeroController.h"
#include "game/scenery/ShadowFixed.h"
#include "game/services/FacebookController.h"
#include "game/services/ScoreBoards.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/RightToLeft.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

namespace {

// The values index kTabNames and the parent and button arrays in ShowTab and Describe, so a new
// tab has to be added to each of them in the same position, and to both loop limits.
enum Tab { kFriends, kCountry, kWorld, kMultiplayer };
constexpr const char* kTabNames[] = {"friends", "country", "world", "multiplayer"};
constexpr float kBlinkSeconds = 0.5f;
constexpr float kRetrySeconds = 1.0f;
constexpr const char* kRewardTag = "DoubleCoins";

bool LoggedInToSocialNetwork() {
  return engine::social().isLoggedIn();
}

// The language index is used unchecked, so it has to be a valid position in every text entry
// before a page is written.
std::string Now(const AllLanguages::Texts& entry) {
  return entry[static_cast<size_t>(Modules::indexLanguage)];
}

void Write(const engine::Weak<engine::Text>& label, const std::string& text) {
  if (engine::Text* l = label.get()) {
    l->secondFont = false;
    l->text = text;
  }
}

// The panel is activated before its dots are started, and hiding it leaves the dots alone. A panel
// that is not set is skipped.
void ShowLoading(const engine::Weak<engine::GameObject>& panel, bool shown) {
  engine::GameObject* loading = panel.get();
  if (!loading) return;
  loading->SetActive(shown);
  if (!shown) return;
  if (auto* dots = loading->GetComponentInChildren<TextLoading>()) dots->CallStart();
}

// The shadow is removed while the hero can still be searched for it. The search includes inactive
// children, so a shadow that is switched off is found too.
void DestroyHeroCopy(engine::Weak<engine::GameObject>& copy) {
  if (engine::GameObject* old = copy.get()) {
    if (auto* shadow = old->GetComponentInChildren<ShadowFixed>(true)) shadow->RemoveShadow();
    engine::Destroy(old);
  }
  // Cleared even when the object had already gone, so the reference starts empty for the next
  // hero.
  copy = nullptr;
}

// Made at the first showing, not with the scene: the window takes the first camera it finds
// as the scene's own.
engine::GameObject* MakeStage(const std::string& name) {
  // With no template the caller's stage reference stays empty, so the next showing looks again and
  // logs the warning again.
  auto model = engine::Engine::Get().templates.Find(name);
  if (!model) {
    engine::Log::Warning("ranking page: no stage template ", name);
    return nullptr;
  }
  engine::GameObject* stage = engine::Instantiate(model, nullptr);
  Modules::SetLayer(stage, "Stage", true);
  return stage;
}

}  // namespace

void PageAchievement::Awake() {
  PageWithExits::Awake();
  requester.Attach(*this);
  pictures_.Attach(*this);
  // Invoke, InvokeRepeating, CancelInvoke and IsInvoking below use the same strings, so an
  // operation renamed here must be renamed there too; the compiler cannot catch a mismatch.
  const std::pair<const char*, void (PageAchievement::*)()> operations[] = {
      {"ButtonTopFacebookClick", &PageAchievement::ButtonTopFacebookClick},
      {"ButtonTopCountryClick", &PageAchievement::ButtonTopCountryClick},
      {"ButtonTopWorldClick", &PageAchievement::ButtonTopWorldClick},
      {"ButtonTopMultiplayerClick", &PageAchievement::ButtonTopMultiplayerClick},
      {"ButtonLoginFacebook", &PageAchievement::ButtonLoginFacebook},
      {"ButtonGoHomeClick", &PageAchievement::ButtonGoHomeClick},
      {"ButtonShopClick", &PageAchievement::ButtonShopClick},
      {"DoubleCoins", &PageAchievement::DoubleCoins},
      {"BlinkDoubleCoin", &PageAchievement::BlinkDoubleCoin},
      {"PostScoreFacebook", &PageAchievement::PostScoreFacebook},
      {"GetScoreFacebook", &PageAchievement::GetScoreFacebook},
      {"GetBoardScoreFacebook", &PageAchievement::GetBoardScoreFacebook},
      {"UpdateTextCoin", &PageAchievement::UpdateTextCoin},
  };
  // The member pointer is captured by value because the table is local and gone once Awake
  // returns.
  for (const auto& [name, operation] : operations)
    DefineOperation(name, [this, operation] { (this->*operation)(); });
  // A controller already assigned is kept; the shared one only fills an empty field.
  if (!fbController) fbController = Modules::facebookController;
}

// The result can be null, so each caller checks it before use.
FacebookController* PageAchievement::Controller() {
  return FacebookController::On(fbController);
}

void PageAchievement::UpdateTextCoin() {
  ui::SetText(textCoin, std::to_string(Modules::totalCoin));
}

void PageAchievement::Update() {
  if (engine::input().GetKeyDown(engine::Key::Back)) ButtonGoHomeClick();
}

// The unnamed cancel drops the blink, the social retries and the board polling together. Clearing
// worldAsked_ lets the world list be asked for again at the next opening, even if the earlier
// answer never came. The hero is destroyed because it is rebuilt at each showing, while the stage
// is only hidden and used again.
void PageAchievement::OnDisable() {
  CancelInvoke();
  pictures_.Clear();
  worldAsked_ = false;
  DestroyHeroCopy(mainCharacter);
  ui::Show(stageShow, false);
}

// Asks about the shared container rather than this object, and through the whole hierarchy: a
// hidden parent counts as hidden. Network answers are tested with this, since they may come after
// the player has left.
bool PageAchievement::ContainerShown() const {
  const engine::GameObject* container = Modules::containAchievement.get();
  return container && container->activeInHierarchy();
}

// The table holds references to the label fields, and several labels share one text, so one pass
// rewrites them all in the current language.
void PageAchievement::ChangeAllLanguage() {
  ui::FollowReadingDirection(Holder());
  const struct {
    const Label& label;
    const AllLanguages::Texts& text;
  } labels[] = {
      {textPlay, AllLanguages::menuPlay},
      {textScore, AllLanguages::topScore},
      {textDoubleCoin, AllLanguages::topDoubleCoin},
      {textNoName, AllLanguages::topNoName},
      {textTopFriendA, AllLanguages::topTopFriend},
      {textTopFriendB, AllLanguages::topTopFriend},
      {textTopFriendC, AllLanguages::topTopFriend},
      {textTopCountryA, AllLanguages::topTopCountry},
      {textTopCountryB, AllLanguages::topTopCountry},
      {textTopCountryC, AllLanguages::topTopCountry},
      {textTopWorldA, AllLanguages::topTopWorld},
      {textTopWorldB, AllLanguages::topTopWorld},
      {textTopWorldC, AllLanguages::topTopWorld},
      {textTopMultiplayerA, AllLanguages::topTopMultiplayer},
      {textTopMultiplayerB, AllLanguages::topTopMultiplayer},
      {textTopMultiplayerC, AllLanguages::topTopMultiplayer},
      {textLoadingA, AllLanguages::topLoading},
      {textLoadingB, AllLanguages::topLoading},
      {textLoadingC, AllLanguages::topLoading},
      {textLoadingD, AllLanguages::topLoading},
      {textLoginFB, AllLanguages::topLoginFacebook},
  };
  for (const auto& [label, text] : labels) Write(label, Now(text));
  // The sentence is translated in two halves around the number, so each language must read
  // correctly with the amount between them.
  Write(textNoteBonus,
        Now(AllLanguages::topNoteGetStart) + " 10000 " + Now(AllLanguages::topNoteGetEnd));
}

void PageAchievement::CallStart() {
  ChangeAllLanguage();
  CancelInvoke("BlinkDoubleCoin");
  if (ADSController* ads = ADSController::Instance.get()) {
    ads->RequestInterstitial(false);
    ads->ShowInterstitial();
  }
  // Taken once, before the flag is cleared further down. After a run that scored 1200 the page
  // counts up to 1200 and offers the doubling; opened from the menu it counts up to the stored
  // totals and makes no offer.
  const bool afterRun = Modules::showScorePlay;
  const float shownScore = afterRun ? Modules::scorePlayer : Modules::totalScore;
  const int shownCoin = afterRun ? Modules::coinPlayer : Modules::totalCoin;
  OfferDoubleCoins(afterRun);
  // An offer that cannot be taken is not shown at all.
  ui::Show(doubleCoin, afterRun);
  ui::SetText(textKey, std::to_string(Modules::totalKey));
  ui::SetText(textCoin, std::to_string(Modules::totalCoin));
  CountUpScore(textHighScore.get(), shownScore);
  CountUpScore(textHighCoin.get(), static_cast<float>(shownCoin));
  ui::SetText(fbScore, ScoreText(Modules::totalScore));
  ShowHero();
  // Has to come after ShowHero, which reads the flag to pick the hero's animation. Cleared here,
  // it makes the next opening show totals unless another run sets it again.
  Modules::showScorePlay = false;

  // A board left from an earlier showing stays up until its replacement arrives, so the loading
  // panel appears only where there is no board yet.
  ShowLoading(panelLoadingC, !panelTopCountry);
  ShowLoading(panelLoadingB, !panelTopWorld);
  ShowLoading(panelLoadingD, !panelTopMultiplayer);

  // The friends' board is the social controller's to build; here only its prompt and hooks.
  if (FacebookController* controller = Controller()) {
    // The controller outlives a showing of this page, so its old results are dropped first. With
    // the flag down and the panel empty, GetBoardScoreFacebook does nothing until a new board has
    // been finished.
    controller->isPostDone = false;
    controller->isGetDone = false;
    controller->getEnemy = false;
    if (engine::GameObject* old = controller->panelGetInfo.get()) engine::Destroy(old);
    controller->panelGetInfo = nullptr;
  }
  const bool loggedIn = LoggedInToSocialNetwork();
  ui::Show(panelFBLogin, !loggedIn);
  ShowLoading(panelLoadingA, loggedIn);
  // Both calls re-arm themselves until they succeed, so a player who logs in while the page is
  // open is picked up within about a second.
  PostScoreFacebook();
  GetScoreFacebook();
  // Starts at once and keeps running until the page is disabled; once a board has been taken, the
  // later ticks return early.
  InvokeRepeating("GetBoardScoreFacebook", 0.0f, kRetrySeconds);

  // The country tab opens first, and its list is asked for below without a press. The post goes
  // out before PostScoreWorld queues the list requests that wait on it.
  ShowTab(kCountry);
  if (ContainerShown()) requester.PostScore();
  PostScoreWorld();
}

// Replaces the hero with a fresh copy of the one in use, so a change of character shows at the
// next opening. The stage is made on first need and then kept.
void PageAchievement::ShowHero() {
  DestroyHeroCopy(mainCharacter);
  if (!stageShow && !stageTemplate.empty()) stageShow = MakeStage(stageTemplate);
  ui::Show(stageShow, true);
  const bool mirrored = AllLanguages::RightToLeft(Modules::indexLanguage);
  if (engine::GameObject* stage = stageShow.get()) {
    // The stage marks the hero's place; it stands beside the result, on the side read first.
    if (const engine::Transform* spot = stage->transform().Find("HeroSpot")) {
      // Kept in fields, so if the stage has no such marker the values already there are used.
      pointShowHero = spot->localPosition;
      scaleShowHero = spot->localScale;
    }
    // Worked out from the hero's spot, not from the stand's own position, so repeated showings do
    // not flip it back and forth: a spot at x = 1.5 puts the stand at 1.5, or at -1.5 in a
    // right-to-left language.
    if (engine::Transform* stand = stage->transform().Find("Stand"))
      stand->localPosition.x = (mirrored ? -1.0f : 1.0f) * pointShowHero.x;
  }
  HeroController* hero = BuildHero(Modules::codeHeroUse);
  if (!hero) return;  // no character content: the page shows its numbers alone
  engine::Transform& body = hero->transform();
  // The spot's local coordinates are used for a hero that is not parented to the stage, so hero
  // and stand line up as long as the stage root stays at the origin. The x is mirrored just as the
  // stand's is.
  glm::vec3 place = pointShowHero;
  if (mirrored) place.x = -place.x;
  body.setPosition(place);
  body.setRotation(glm::quat(glm::radians(glm::vec3(0.0f, 180.0f, 0.0f))));
  body.localScale = scaleShowHero;
  // Left at the root on the stage's layer: only the stage camera sees it.
  mainCharacter = &hero->gameObject();
  Modules::SetLayer(&hero->gameObject(), "Stage", true);
  hero->SetupShowMenu(2);
  // After a run the hero stands dazed by the crash; from the menu it idles.
  hero->CallAniMenu(Modules::showScorePlay ? hero->aniOhNoMenu : hero->aniIdleMenu, 1.0f, true);
}

// Used both to make and to withdraw the offer. The old timer is cancelled first so that repeated
// calls do not stack blinks, and painting the A colours leaves a withdrawn button steady instead
// of frozen in mid-blink. The first change comes half a second after the offer.
void PageAchievement::OfferDoubleCoins(bool offered) {
  engine::GameObject* button = doubleCoin.get();
  if (auto* press = button ? button->GetComponent<engine::Button>() : nullptr)
    press->interactable = offered;
  CancelInvoke("BlinkDoubleCoin");
  PaintDoubleCoin(colorBlinkCoinA, colorBlinkTextA);
  if (offered) InvokeRepeating("BlinkDoubleCoin", kBlinkSeconds, kBlinkSeconds);
}

void PageAchievement::PaintDoubleCoin(glm::vec4 button, glm::vec4 caption) {
  if (engine::GameObject* object = doubleCoin.get()) {
    if (auto* image = object->GetComponent<engine::Image>()) image->color = button;
  }
  if (engine::Text* label = textDoubleCoin.get()) label->color = caption;
}

void PageAchievement::BlinkDoubleCoin() {
  const engine::GameObject* object = doubleCoin.get();
  const auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
  // The button's own colour is the blink's only state. The exact comparison works because the
  // colour was copied unchanged from the field. The A and B button colours must differ: if they
  // were equal, this test would succeed on every tick and the caption would stay in its B colour.
  if (image && image->color == colorBlinkCoinA) {
    PaintDoubleCoin(colorBlinkCoinB, colorBlinkTextB);
  } else {
    PaintDoubleCoin(colorBlinkCoinA, colorBlinkTextA);
  }
}

void PageAchievement::DoubleCoins() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Modules::itemBonusViewAds = kRewardTag;
  ADSController* ads = ADSController::Instance.get();
  if (!ads) return;
  // The answer comes later, when the page may have been destroyed, so the callback holds a weak
  // reference and does nothing if the page has gone.
  engine::Weak<PageAchievement> page(this);
  ads->RequestRewardBasedVideo(true, [page](bool watched) {
    if (PageAchievement* self = page.get()) self->CallReward(watched);
  });
}

// Receives whether the video was watched, and pays only then and only while the page's container
// is shown. With a total of 1000 and a run of 120 coins, the total becomes 1120 and the run's
// counter climbs to 240. The sums saturate instead of overflowing, and coinPlayer itself is left
// as it was.
void PageAchievement::CallReward(bool obj) {
  if (!ContainerShown() || !obj) return;
  Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, Modules::coinPlayer);
  // Saved now, as every reward is: a player who quits next would lose it otherwise.
  Modules::SaveCoin();
  ui::SetText(textCoin, std::to_string(Modules::totalCoin));
  CountUpScore(textHighCoin.get(), static_cast<float>(Modules::SaturatingAdd(Modules::coinPlayer,
                                                                             Modules::coinPlayer)));
  // The button stays visible, but it stops blinking and takes no more presses.
  OfferDoubleCoins(false);
}

// The container is tested again inside the callback because the post may be acknowledged after the
// page was closed. The world list is left out; GetScore asks for it when its tab is pressed.
void PageAchievement::PostScoreWorld() {
  requester.AfterPost([this] {
    if (!ContainerShown()) return;
    requester.RequestList(TopListKind::country,
                          [this](const std::string& answer) { BuildTopCountry(answer); });
    requester.RequestList(TopListKind::multiplayer,
                          [this](const std::string& answer) { BuildTopMultiplayer(answer); });
  });
}

// The flag keeps repeated presses of the tab down to one request at a time. It drops when the
// answer arrives, so a later press fetches a fresh list.
void PageAchievement::GetScore() {
  if (worldAsked_ || !ContainerShown()) return;
  worldAsked_ = true;
  requester.RequestList(TopListKind::world, [this](const std::string& answer) {
    worldAsked_ = false;
    BuildTopWorld(answer);
  });
}

// Gives the board builder a function that fetches one row's picture, or an empty one when the page
// is hidden. The list is captured by reference and used when the download ends, so it must be a
// field of the page, never a local.
RowPictureRequest PageAchievement::RowPictures(Pictures& list) {
  if (!ContainerShown()) return nullptr;
  return [this, &list](const std::string& url, size_t index, engine::Weak<engine::Image> avatar) {
    pictures_.Download(url, [&list, index, avatar](std::shared_ptr<const engine::Texture> picture) {
      engine::Image* image = avatar.get();
      if (!image) return;  // the row went with an older board
      // The list may have been refilled with fewer rows since the request, hence the bounds check.
      // The shared pointer is copied here before the next line moves it away.
      if (index < list.size()) list[index] = picture;
      image->sprite = std::move(picture);
    });
  };
}

// The raw answer is stored before anything is built, so it is kept even if no board results. The
// parts are given by position: row template, parent, place, board, loading panel, pictures.
void PageAchievement::BuildTopCountry(const std::string& answer) {
  ScoreBoards::Store(TopListKind::country, answer);
  ScoreBoardParts parts{listTempCountry, parentListCountry, pointListCountry,
                        panelTopCountry, panelLoadingC,     listAvatarCountry};
  if (engine::GameObject* panel = BuildScoreBoard(parts, answer, RowPictures(listAvatarCountry)))
    ui::FollowReadingDirection(panel);
}

void PageAchievement::BuildTopWorld(const std::string& answer) {
  ScoreBoards::Store(TopListKind::world, answer);
  // The loading panels' letters do not follow the order of the tabs: B belongs to the world board,
  // C to the country board and D to the multiplayer board. CallStart and Describe use the same
  // pairs.
  ScoreBoardParts parts{listTempWorld, parentListWorld, pointListWorld,
                        panelTopWorld, panelLoadingB,   listAvatarWorld};
  if (engine::GameObject* panel = BuildScoreBoard(parts, answer, RowPictures(listAvatarWorld)))
    ui::FollowReadingDirection(panel);
}

void PageAchievement::BuildTopMultiplayer(const std::string& answer) {
  ScoreBoards::Store(TopListKind::multiplayer, answer);
  // The trailing false sets a part that the other two boards leave at its default.
  ScoreBoardParts parts{listTempMultiplayer,
                        parentListMultiplayer,
                        pointListMultiplayer,
                        panelTopMultiplayer,
                        panelLoadingD,
                        listAvatarMultiPlayer,
                        false};
  if (engine::GameObject* panel =
          BuildScoreBoard(parts, answer, RowPictures(listAvatarMultiPlayer)))
    ui::FollowReadingDirection(panel);
}

// Expects a Tab value. For kWorld, index 2, the world parent is shown and its button lit, while
// the other three are hidden and greyed. The boards are switched before the button is looked up,
// so a missing button does not stop its board from changing.
void PageAchievement::ShowTab(int tab) {
  // Each tab shows its own board only: the world board is offered, so it hides with the rest.
  const Object* parents[] = {&parentListFriend, &parentListCountry, &parentListWorld,
                             &parentListMultiplayer};
  const Object* buttons[] = {&tabFriend, &tabCountry, &tabWorld, &tabMultiplayer};
  for (int i = 0; i < 4; ++i) {
    ui::Show(*parents[i], i == tab);
    engine::GameObject* button = buttons[i]->get();
    if (!button) continue;
    if (auto* image = button->GetComponent<engine::Image>())
      image->color = i == tab ? ui::kButton : ui::kGrey;
    if (auto* caption = button->GetComponentInChildren<engine::Text>())
      caption->color = i == tab ? ui::kDark : ui::kWhite;
  }
}

void PageAchievement::ButtonTopFacebookClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  ShowTab(kFriends);
}

void PageAchievement::ButtonTopCountryClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  ShowTab(kCountry);
}

void PageAchievement::ButtonTopWorldClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  ShowTab(kWorld);
  // The tab is switched first, so the loading panel or an older board is in view while the list is
  // fetched.
  GetScore();
}

void PageAchievement::ButtonTopMultiplayerClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  ShowTab(kMultiplayer);
}

// Only starts the login. The retry in PostScoreFacebook notices the result, and the prompt stays
// until the friends' board is attached.
void PageAchievement::ButtonLoginFacebook() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (FacebookController* controller = Controller()) controller->FBlogin();
}

void PageAchievement::ButtonShopClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // The shop is started before this page is hidden, so the switch does not pass through a moment
  // with neither page open.
  StartPage(Modules::containShopItem.get());
  Holder()->SetActive(false);
}

void PageAchievement::PostScoreFacebook() {
  FacebookController* controller = Controller();
  if (!LoggedInToSocialNetwork() || !controller) {
    Invoke("PostScoreFacebook", kRetrySeconds);
    return;
  }
  if (engine::Image* avatar = fbAvatar.get())
    avatar->sprite = Modules::fbMyAvatar ? Modules::fbMyAvatar : Modules::iconAvatarNull;
  ui::SetText(fbName, Modules::fbName);
  ui::SetText(fbScore, ScoreText(Modules::totalScore));
  ui::SetText(fbIndex, "1");
  controller->PostScore(true);
}

void PageAchievement::GetScoreFacebook() {
  FacebookController* controller = Controller();
  // A missing controller and a refused request are treated alike: try again in a second.
  if (!controller || !controller->GetScoresAfterPost()) Invoke("GetScoreFacebook", kRetrySeconds);
}

// Polled every second. It waits for both the panel and the done flag, so a board that is still
// being built is not moved into the tab.
void PageAchievement::GetBoardScoreFacebook() {
  FacebookController* controller = Controller();
  engine::GameObject* board = controller ? controller->panelGetInfo.get() : nullptr;
  if (!board || !controller->isGetDone) return;
  engine::GameObject* parent = parentListFriend.get();
  board->transform().SetParent(parent ? &parent->transform() : nullptr, false);
  // Its top edge moved down by the point, under the player's own row heading the tab.
  if (auto* rect = board->GetComponent<engine::UIRect>()) {
    rect->anchoredPosition = glm::vec2(pointListFriend);
    // The height changes by twice the shift, so for a board stretched to its parent around a
    // central pivot the bottom edge stays put: a y of -60 lowers the centre by 60 and takes 120
    // off the height.
    rect->sizeDelta.y = 2.0f * pointListFriend.y;
  }
  board->SetActive(true);
  ui::FollowReadingDirection(board);
  ui::Show(panelFBLogin, false);
  ui::Show(panelLoadingA, false);
  // Marks the board as taken, so the next ticks do not attach it again; it is picked up anew only
  // if the controller raises the flag once more.
  controller->isGetDone = false;
}

// Reads the state back from the objects themselves rather than from remembered values. It uses
// each object's own active flag, so the tab is reported even while the whole page is hidden.
nlohmann::json PageAchievement::Describe() const {
  int tab = -1;
  const Object* parents[] = {&parentListFriend, &parentListCountry, &parentListWorld,
                             &parentListMultiplayer};
  // Stops at the first active parent. If none is active, tab stays -1 and the name below is empty,
  // which keeps -1 from being used as an index into kTabNames.
  for (int i = 0; i < 4 && tab < 0; ++i)
    if (const engine::GameObject* parent = parents[i]->get(); parent && parent->activeSelf())
      tab = i;
  const engine::GameObject* button = doubleCoin.get();
  const auto* press = button ? button->GetComponent<engine::Button>() : nullptr;
  std::string clip;
  if (const engine::GameObject* hero = mainCharacter.get()) {
    if (const auto* animation = hero->GetComponentInChildren<engine::Animation>())
      clip = std::string(animation->currentClip());
  }
  auto shown = [](const Object& object) {
    const engine::GameObject* o = object.get();
    return o && o->activeSelf();
  };
  auto text = [](const Label& label) { return label ? label->text : std::string(); };
  // Each inner pair of a string and a value becomes a key and its value, so the nested braces make
  // JSON objects. Labels that are not set give empty strings, and so does the clip when there is
  // no hero.
  return {
      {"tab", tab < 0 ? "" : kTabNames[tab]},
      {"country",
       DescribeScoreBoard(panelTopCountry.get(), panelLoadingC.get(), listAvatarCountry)},
      {"world", DescribeScoreBoard(panelTopWorld.get(), panelLoadingB.get(), listAvatarWorld)},
      {"multiplayer",
       DescribeScoreBoard(panelTopMultiplayer.get(), panelLoadingD.get(), listAvatarMultiPlayer)},
      {"friends",
       {{"login", shown(panelFBLogin)},
        {"loading", shown(panelLoadingA)},
        {"own", {{"name", text(fbName)}, {"score", text(fbScore)}, {"index", text(fbIndex)}}}}},
      {"doubleCoins",
       {{"shown", button && button->activeSelf()},
        {"offered", press && press->interactable},
        {"blinking", IsInvoking("BlinkDoubleCoin")}}},
      {"shownScore", text(textHighScore)},
      {"shownCoin", text(textHighCoin)},
      {"coins", text(textCoin)},
      {"heroClip", clip},
  };
}
