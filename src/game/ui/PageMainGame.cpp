/*
 * Drives the main screen through the states menu, start and play held in Modules::statusGame.
 * ResetGame builds the menu and puts the characters on the street; ClickPlayGame leads to
 * StartMainGame, AdvanceStart then walks the hero in for the length of an animation, and BeginPlay
 * hands over to the run. Update is the motor: it serves the banner, the back key, the start walk,
 * touches and keys in that order, and leaves early while time stands still. Awake registers
 * methods under string names, and delayed calls reach them by those names, so it has to run before
 * them. Hero, panels and scores are shared with the rest of the game through Modules.
 */
#include "game/ui/PageMainGame.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Social.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/ads/ADSController.h"
#include "game/ads/AdManager.h"
#include "game/online/ButtonStatus.h"
#include "game/online/MessageFindOpponent.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/progression/ChallengeController.h"
#include "game/progression/MissionsController.h"
#include "game/runner/BuildHero.h"
#include "game/runner/CameraController.h"
#include "game/runner/EnemyController.h"
#include "game/runner/HeroCharacter.h"
#include "game/runner/HeroController.h"
#include "game/runner/PowerUpParts.h"
#include "game/scenery/ChangeHeightFog.h"
#include "game/scenery/ShadowFixed.h"
#include "game/services/SocialHub.h"
#include "game/track/TerrainController.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Boxes.h"
#include "game/ui/ItemBoosters.h"
#include "game/ui/MessageSocialPrompt.h"
#include "game/ui/RightToLeft.h"
#include "game/ui/RunMessages.h"
#include "game/ui/Widgets.h"

namespace {

// Lies so far off the screen that a real touch can't fall within the double-tap distance of it;
// storing it means that no first tap is waiting.
constexpr glm::vec2 kNoTap{-1000.0f, -1000.0f};
constexpr float kReferenceWidth = 480.0f;
constexpr float kReferenceHeight = 800.0f;
// In reference units, scaled by the screen width where it is used: on a screen 1080 wide, 10 *
// 1080 / 480 gives 22.5 pixels.
constexpr float kDoubleTapDistance = 10.0f;
constexpr float kDoubleTapTime = 0.25f;
constexpr float kStartWalkSpeed = 7.5f;
constexpr float kHideCarAfter = 5.0f;

// The page that ran Awake last. The reference is weak, so it doesn't keep the page alive.
engine::Weak<engine::Component> current;

// Each axis falls back by itself to the reference size. Swipe and tap distances are multiplied by
// this size, so a zero would shrink them to nothing and the slightest movement would count as a
// swipe.
glm::vec2 ScreenSize() {
  const glm::vec2 size = engine::input().windowSize();
  return {size.x > 0.0f ? size.x : kReferenceWidth, size.y > 0.0f ? size.y : kReferenceHeight};
}

using ui::SetText;

using ui::Show;

// A reference whose object is gone counts as not shown, so callers need no null test of their own.
bool Shown(const engine::Weak<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o && o->activeSelf();
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float step) {
  const glm::vec3 delta = to - from;
  const float length = glm::length(delta);
  return length <= step ? to : from + delta * (step / length);
}

// The ranking, hero and shop buttons bring an interstitial and a video placement with them.
void PageAdverts() {
  if (ADSController* ads = ADSController::Instance.get()) {
    ads->RequestInterstitial(true);
    ads->ShowInterstitial();
  }
  if (AdManager* manager = AdManager::instance.get()) manager->ShowAd("");
}

// The banner belongs to the menu: requested once, then shown every frame there; hidden
// otherwise, so it never covers the run.
void MenuBanner(bool inMenu) {
  ADSController* ads = ADSController::Instance.get();
  if (!ads) return;
  if (!inMenu) {
    ads->HideBanner();
    return;
  }
  // bannerView serves as the mark that a banner was requested: as long as it is empty, a menu
  // frame asks again.
  if (!ads->bannerView) ads->RequestBanner();
  ads->ShowBanner();
}

// The hero hands its follow times and fixed shots to the camera, and its end of run to us.
void WireHero(HeroController& hero) {
  // These connections belong to one hero object, so CreateCharacters must make them again for each
  // hero it builds.
  CameraController::ConnectHero(hero);
  hero.onGameOver = [] { Modules::HandleGameOver(); };
}

}  // namespace

// Null before the first Awake and once the page is gone, so the result needs a test.
PageMainGame* PageMainGame::Find() {
  return dynamic_cast<PageMainGame*>(current.get());
}

// The present member value is handed in as the fallback for numbers and points. Templates are
// assigned only if the field exists, so a missing entry leaves the member as it was.
void PageMainGame::ReadFields(const engine::FieldReader& fields) {
  minSwipeDistX = fields.Float("minSwipeDistX", minSwipeDistX);
  minSwipeDistY = fields.Float("minSwipeDistY", minSwipeDistY);
  if (fields.Has("enemyLeft")) enemyLeft = fields.TemplateRef("enemyLeft");
  if (fields.Has("policeCar")) policeCar = fields.TemplateRef("policeCar");
  pointStartEnemyLeft = fields.Vec3("pointStartEnemyLeft", pointStartEnemyLeft);
  pointPoliceCar = fields.Vec3("pointPoliceCar", pointPoliceCar);
}

void PageMainGame::Awake() {
  current = this;
  // The unshifted distances are saved before the page registers as the threshold target.
  // ApplySensitivityOffset overwrites minSwipeDistX and minSwipeDistY, so a copy taken later could
  // carry an offset into the base values.
  originSwipeDistX = minSwipeDistX;
  originSwipeDistY = minSwipeDistY;
  Modules::swipeThresholdTarget = this;
  Modules::UpdateValueSensitivity();
  // The names given to DefineOperation are the keys that Invoke, InvokeRepeating and CancelInvoke
  // use further down. A name must be spelled the same in both places, odd spellings such as
  // "AudoHideChallenge" included, or the delayed call finds nothing to run.
  DefineOperation("ResetDoubleTap", [this] { oldTap = kNoTap; });
  rivalPicture_.Attach(*this);
  DefineOperation("ClickPlayGame", [this] { ClickPlayGame(true); });
  DefineOperation("StartMainGame", [this] { StartMainGame(); });
  DefineOperation("ButtonPauseGameClick", [this] { ButtonPauseGameClick(); });
  DefineOperation("ButtonOnlineClick", [this] { ButtonOnlineClick(); });
  DefineOperation("EffectAddSkisKeys", [this] { EffectAddSkisKeys(); });
  // Run 0.3 seconds after EffectAddSkisKeys has noticed a change, and reads the total at that
  // moment rather than the one seen when it was scheduled.
  DefineOperation("UpdateNewTotalSkis",
                  [this] { SetText(textSkis, std::to_string(Modules::totalSkis)); });
  DefineOperation("UpdateNewTotalKey",
                  [this] { SetText(textKey, std::to_string(Modules::totalKey)); });
  DefineOperation("AudoHideChallenge", [] { Show(Modules::panelChallenge, false); });
  DefineOperation("CheckAvatarEnemy", [this] { CheckAvatarEnemy(); });
  DefineOperation("HideCarPolice", [this] { Show(carPolice, false); });
  DefineOperation("ButtonRankingClick", [this] {
    OpenPage(Modules::containAchievement);
    PageAdverts();
  });
  DefineOperation("ButtonHeroClick", [this] {
    OpenPage(Modules::containHeroConstruct);
    PageAdverts();
  });
  DefineOperation("ButtonShopClick", [this] {
    OpenPage(Modules::containShopItem);
    PageAdverts();
  });
  // The dialog's captions are written as it opens.
  const auto openDialog = [](MissionDialog* dialog, const engine::Weak<engine::GameObject>& box) {
    Modules::PlayAudioClipFree(Modules::audioButton, false);
    if (dialog) dialog->UpdateLanguage();
    boxes::Open(box.get());
  };
  // openDialog is captured by value because it is a local of Awake, while the operation is called
  // long after Awake has returned. The dialog and its box are looked up at the click.
  DefineOperation("ButtonMissionsClick",
                  [this, openDialog] { openDialog(MissionsDialog(), missionsBox); });
  DefineOperation("ButtonChallengeClick",
                  [this, openDialog] { openDialog(ChallengeDialog(), challengeBox); });
  DefineOperation("ButtonShareFacebook", [this] { ButtonShareFacebook(); });
  DefineOperation("ButtonInviteFacebook", [this] { ButtonInviteFacebook(); });
  DefineOperation("ButtonRateClick", [this] { ButtonRateClick(); });
  DefineOperation("ShowRateBox", [this] { ShowRateBox(); });
  DefineOperation("ButtonSettingClick", [this] {
    Modules::PlayAudioClipFree(Modules::audioButton, false);
    boxes::Open(mesSetting.get());
  });
  ChangeAllLanguage();
}

void PageMainGame::Start() {
  // Repeats for the life of the page, also during a run; the method itself returns unless the game
  // is in the menu.
  InvokeRepeating("EffectAddSkisKeys", 2.0f, 2.0f);
  ResetGame();
}

// What the player picked up in a run still under way reaches the store before the game ends.
void PageMainGame::OnApplicationQuit() {
  Modules::SavePickedUpItems();
}

// Counts from the saved originals, not from the current values, so repeated calls don't add up:
// with an original of 50, an offset of 10 gives 60, and a following offset of -5 gives 45, not 55.
void PageMainGame::ApplySensitivityOffset(int offset) {
  minSwipeDistX = originSwipeDistX + static_cast<float>(offset);
  minSwipeDistY = originSwipeDistY + static_cast<float>(offset);
}

// Looked up afresh on each call, because CreateCharacters replaces the object behind
// mainCharacter. Null if there is no character or it has no HeroController.
HeroController* PageMainGame::Hero() const {
  engine::GameObject* hero = Modules::mainCharacter.get();
  return hero ? hero->GetComponent<HeroController>() : nullptr;
}

// Brings the page back to the menu, at first start and again for a new round. The order matters
// towards the end: the track is reset before CreateCharacters, which parks the police car on an
// active segment, and CheckTapNow comes last because it may start the run at once and needs the
// characters in place.
void PageMainGame::ResetGame() {
  if (ADSController* ads = ADSController::Instance.get()) ads->RequestInterstitial(false);
  if (auto* effect = Modules::parSpeedFly.get()) {
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Stop();
  }
  Show(rateBox, false);
  Show(containUIMenu, true);
  Show(containUIPlay, false);
  SetText(Modules::textCoinPlay, "0");
  Modules::PlayAudioClipLoop(Modules::audioBackgrond, &gameObject());
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
    animator->SetTrigger("TriReset");
    animator->setEnabled(true);
  }
  Show(Modules::containMainGame, true);
  // The result pages share the space with the main screen, so they are closed here whichever of
  // them the player came from.
  for (const SceneObject* page :
       {&Modules::containHeroConstruct, &Modules::containAchievement, &Modules::containShopItem,
        &Modules::containHighScore, &Modules::containOpenBox})
    Show(*page, false);
  for (MissionDialog* dialog : {MissionsDialog(), ChallengeDialog()})
    if (dialog) dialog->StartShowMessage(false);
  SetText(textTotalSkis, std::to_string(Modules::totalSkis));
  SetText(textTotalKeys, std::to_string(Modules::totalKey));
  Modules::ResetGame();
  if (auto* fog = ChangeHeightFog::Find()) fog->ResetValue();
  if (auto* track = TerrainController::Find()) track->ResetTerrain();
  if (auto* camera = CameraController::Find()) camera->CallStart();
  CreateCharacters();
  CheckTapNow();
}

// autoTapPlay works once: it is cleared before the run starts, so the next return to the menu
// waits for a tap. The rate box is considered only when no automatic start takes place, from a
// totalUseGame of 3 on and while clickRate is still 0.
void PageMainGame::CheckTapNow() {
  if (Modules::autoTapPlay) {
    Modules::autoTapPlay = false;
    ClickPlayGame(false);
  } else if (Modules::totalUseGame >= 3 && Modules::clickRate == 0) {
    Invoke("ShowRateBox", 1.0f);
  }
}

void PageMainGame::OpenPrompt(const engine::Weak<engine::GameObject>& box) {
  engine::GameObject* object = box.get();
  if (!object) return;
  // The prompt is prepared before the box opens. A box without this component is still opened.
  if (auto* prompt = object->GetComponent<MessageSocialPrompt>()) prompt->StartShowMessage();
  boxes::Open(object);
}

void PageMainGame::ButtonShareFacebook() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // The reward is had already: nothing to offer, so the share goes at once.
  if (Modules::CheckReceivedFB()) {
    Modules::ClickShareFB();
    return;
  }
  OpenPrompt(shareFBBox);
}

void PageMainGame::ButtonInviteFacebook() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (Modules::coinMaxInvite > 0) {
    OpenPrompt(inviteFBBox);
    return;
  }
  // Nothing left to earn today: the invitation goes without the box and without a reward.
  engine::social().AppRequest(InviteRequest(), nullptr);
}

void PageMainGame::ButtonRateClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenPrompt(rateBox);
}

void PageMainGame::ShowRateBox() {
  // Everything is tested again here because this is called with a delay, in which the player may
  // have started a run, opened a page or opened a box. CheckNoMessageShow covers rateBox too, so a
  // box already up isn't opened a second time.
  if (Modules::statusGame != StatusGame::menu || !Shown(Modules::containMainGame) ||
      !Shown(containUIMenu) || !CheckNoMessageShow())
    return;
  ButtonRateClick();
}

// Replaces hero, board, police car and police character with new ones. Each part is skipped on its
// own if its content is missing, so a missing template doesn't stop the others.
void PageMainGame::CreateCharacters() {
  if (engine::GameObject* holder = parentCam.get())
    holder->transform().setPosition({0.0f, Modules::pointHeroTerrain, 0.0f});
  engine::GameObject* parent = Modules::containMainGame.get();
  HeroController* hero = BuildHero(Modules::codeHeroUse, parent);
  if (hero) {
    // The new one first: without content for it, the hero on the street stays.
    if (engine::GameObject* old = Modules::mainCharacter.get()) {
      // The shadow is taken away through the old hero, so this must happen before that hero is
      // destroyed.
      if (auto* shadow = old->GetComponentInChildren<ShadowFixed>(true)) shadow->RemoveShadow();
      engine::Destroy(old);
    }
    // StartMainGame later reads this position as the goal of the start walk, so the 0.3 above the
    // terrain height is also where the hero stands when the run begins.
    hero->transform().setPosition({0.0f, Modules::pointHeroTerrain + 0.3f, 0.0f});
    hero->CallAniMenu(hero->aniIdleMenu, 1.0f, true);
    Modules::mainCharacter = &hero->gameObject();
    WireHero(*hero);
  }
  // Asks Hero() instead of using the local pointer, so a hero that was kept because no new one
  // could be built gets the chosen board as well. The local name current hides the page reference
  // of the same name.
  if (HeroController* current = Hero(); current && powerUpModels) {
    // The chosen board, shown under the hero in the menu.
    if (engine::GameObject* old = current->mySkis.get()) engine::Destroy(old);
    current->mySkis = BoardModel(Modules::codeSkisUse, powerUpModels.get());
    // Attached under the key "Skis", the same key by which StartMainGame takes the board off
    // again.
    Modules::SetModelUseItem(&current->gameObject(), current->codeBody, current->mySkis.get(),
                             "Skis", true);
  }
  PlacePoliceCar();
  if (enemyLeft) {
    if (engine::GameObject* old = createEnemyLeft.get()) engine::Destroy(old);
    engine::GameObject* police = engine::Instantiate(enemyLeft, parent);
    // The start point is given relative to the terrain: with pointHeroTerrain at 2, a y of 0.5
    // becomes 2.5.
    police->transform().setPosition(pointStartEnemyLeft +
                                    glm::vec3(0.0f, Modules::pointHeroTerrain, 0.0f));
    createEnemyLeft = police;
    if (auto* chaser = police->GetComponent<EnemyController>())
      chaser->CallAniMenu(chaser->aniIdleStart, 1.0f);
  }
}

// Cancels the pending HideCarPolice first. It fires 5 seconds after a run's start, so a player who
// is back in the menu sooner would otherwise see the newly parked car vanish.
void PageMainGame::PlacePoliceCar() {
  CancelInvoke("HideCarPolice");
  if (engine::GameObject* old = carPolice.get()) engine::Destroy(old);
  // Cleared at once because the method may return below without making a new car; carPolice is
  // then empty rather than pointing to the destroyed one.
  carPolice.reset();
  const TerrainController* track = TerrainController::Find();
  engine::GameObject* street = nullptr;
  if (track) {
    // The first active segment in the list carries the car. If none is active, no car is placed.
    for (const auto& segment : track->listShowTerrain) {
      if (segment && segment->activeSelf()) {
        street = segment.get();
        break;
      }
    }
  }
  if (!policeCar || !street) return;
  // It rides on its segment, so the street carries it away when the run starts.
  engine::GameObject* car = engine::Instantiate(policeCar, street);
  car->transform().setPosition(pointPoliceCar + glm::vec3(0.0f, Modules::pointHeroTerrain, 0.0f));
  carPolice = car;
}

void PageMainGame::RestartChaser() {
  // Calling an empty std::function throws, so this hook and the other two are tested before use
  // and may stay unset.
  if (onRestartChaser) onRestartChaser();
}

void PageMainGame::ClickPlayGame(bool playAudio) {
  // The status stays at menu until the animation's event calls StartMainGame, so a second tap in
  // between gets past this test. StartMainGame tests the status itself, which keeps a repeated
  // event from starting the run twice.
  if (Modules::statusGame != StatusGame::menu || mesAniStart) return;
  if (playAudio) Modules::PlayAudioClipFree(Modules::audioTapPlay, false);
  Modules::PlayAudioClipFree(Modules::audioPoStart, false);
  Show(rateBox, false);
  auto* animator = gameObject().GetComponent<engine::Animator>();
  if (animator && animator->controller()) {
    animator->SetTrigger("TriPlay");  // its start event calls StartMainGame
  } else {
    StartMainGame();
  }
}

void PageMainGame::StartMainGame() {
  if (Modules::statusGame != StatusGame::menu) return;
  // Set before anything else, since a later call of ClickPlayGame or StartMainGame is turned away
  // by this value.
  Modules::statusGame = StatusGame::start;
  Show(containUIMenu, false);  // the menu goes as the start animation begins
  Modules::PlayAudioClipFree(Modules::audioSurprise, false);
  Invoke("HideCarPolice", kHideCarAfter);
  HeroController* hero = Hero();
  // With no hero there is nothing to animate: the status goes from start to play within this one
  // call.
  if (!hero) {
    BeginPlay();
    return;
  }
  Modules::RemoveModelUseItem(&hero->gameObject(), "Skis");
  // The goal must be read before the next line moves the hero away to the show point. Of
  // pointShowHero only x and z count; the height comes from the terrain.
  pointHeroTarget = hero->transform().position();
  hero->transform().setPosition({pointShowHero.x, Modules::pointHeroTerrain, pointShowHero.z});
  // The returned value becomes the length of the start phase in seconds, which AdvanceStart counts
  // down against.
  timeAniStart = hero->CallAniMenu(hero->aniOhNoMenu, 1.0f, false);
  runTimeAniStart = 0.0f;
  mesAniStart = true;
  if (onStartChaserRun) onStartChaserRun();
}

// Does nothing unless StartMainGame has set mesAniStart. The phase ends by time, not by arrival: a
// hero who is there early waits, and one who is late is put on the goal at the end. At 7.5 units a
// second, a frame of 0.016 seconds moves a character 0.12, and an animation of 2 seconds covers up
// to 15 units.
void PageMainGame::AdvanceStart() {
  if (!mesAniStart) return;
  const float dt = engine::time().deltaTime();
  HeroController* hero = Hero();
  if (runTimeAniStart < timeAniStart) {
    if (hero) {
      hero->transform().setPosition(
          MoveTowards(hero->transform().position(), pointHeroTarget, kStartWalkSpeed * dt));
    }
    if (engine::GameObject* police = createEnemyLeft.get()) {
      police->transform().setPosition(
          MoveTowards(police->transform().position(), pointEnemyLeftTarget, kStartWalkSpeed * dt));
    }
    runTimeAniStart += dt;
    return;
  }
  // Cleared before BeginPlay, so this end of the phase is passed through only once for each start.
  mesAniStart = false;
  if (hero) hero->transform().setPosition(pointHeroTarget);
  BeginPlay();
}

void PageMainGame::BeginPlay() {
  Modules::statusGame = StatusGame::play;
  Show(containUIPlay, true);
  // An online race can't be paused, and the button shows it; RunCanPause enforces the same rule
  // for the back key. A button without ButtonStatus gets the plain interactable flag instead.
  if (ButtonStatus* status = StatusOf(buttonPause)) {
    Modules::startViewOnline ? status->Disable() : status->Enable();
  } else if (engine::GameObject* pause = buttonPause.get()) {
    if (auto* button = pause->GetComponent<engine::Button>())
      button->interactable = !Modules::startViewOnline;
  }
  if (onCreateButtonItemBuys) onCreateButtonItemBuys();
  if (HeroController* hero = Hero()) {
    hero->SetupShowMenu(0);
    // The hero is restarted before the camera begins to follow it and before the chaser is placed
    // behind it.
    hero->ReStart();
    if (auto* camera = CameraController::Find()) camera->StartRunFollow(&hero->gameObject());
  }
  RestartChaser();
  Invoke("CheckAvatarEnemy", 1.0f);
  // Both panels are hidden first because ShowMissionsChallenge only ever shows them: one left over
  // from the last run would stay up although it has no data now.
  Show(Modules::panelMissions, false);
  Show(Modules::panelChallenge, false);
  if (Modules::gameGuide == "YES") {
    // A race switches the guide off for good instead of showing it, and in that run the missions
    // and challenge panels stay hidden too, since ShowMissionsChallenge belongs to the outer else.
    if (Modules::startViewOnline) {
      Modules::gameGuide = "NO";
    } else {
      Modules::SetAllowHoverbike(false);
      Show(Modules::panelGameGuide, true);
      if (engine::GameObject* guide = Modules::panelGameGuide.get()) {
        if (engine::Transform* text = guide->transform().Find("TextGuide")) {
          if (auto* label = text->gameObject().GetComponent<engine::Text>())
            label->text = AllLanguages::playSwipeLeft.Now();
        }
      }
      Modules::distanceEnemy = 2;
    }
  } else {
    ShowMissionsChallenge();
  }
}

void PageMainGame::CheckAvatarEnemy() {
  // A race's panel shows no rivals: it need not wait for their list.
  if (Modules::fbHighScore.empty() && Runtime < maxTime && !Modules::startViewOnline) {
    ++Runtime;
    Invoke("CheckAvatarEnemy", 1.0f);
    return;
  }
  // Back to zero, so the next run has its full number of tries.
  Runtime = 0;
  UpdateAvatarEnemy();
}

void PageMainGame::UpdateAvatarEnemy() {
  if (Modules::startViewOnline) {
    // A race shows the opponent's live picture instead of the next rival.
    if (RunEffectViewEnemy* view = RunEffectViewEnemy::Find()) {
      view->gameObject().SetActive(true);
      view->ResetView();
    }
    Modules::totalScoreNow = Modules::totalScore;
    return;
  }
  engine::GameObject* panel = Modules::panelHighScoreNow.get();
  if (!panel) return;
  panel->SetActive(true);
  // The player's own total is the score shown by default; it is replaced below if a rival is
  // waiting.
  Modules::totalScoreNow = Modules::totalScore;
  // The parameter is an unsigned char because std::toupper is undefined for negative values, which
  // a plain char holding a non-ASCII byte can have.
  const auto upper = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
  };
  std::string shown;
  Picture face = Modules::iconAvatarNull;
  // Without rivals the panel shows the player's own picture and name, or a general caption if
  // there is no picture either. Otherwise the next rival is the last entry: score, name and
  // picture address are each read from the back of their list, so the three lists must be kept in
  // step.
  if (Modules::fbHighScore.empty()) {
    if (Modules::fbMyAvatar) {
      face = Modules::fbMyAvatar;
      shown = upper(Modules::fbName);
    } else {
      shown = AllLanguages::playHighScore.Now();
    }
  } else {
    shown = Modules::fbNameEnemy.empty() ? std::string() : upper(Modules::fbNameEnemy.back());
    Modules::totalScoreNow = Modules::fbHighScore.back();
  }
  if (engine::Transform* avatar = panel->transform().Find("Avatar")) {
    if (auto* picture = avatar->gameObject().GetComponent<engine::Image>()) picture->sprite = face;
  }
  // Started after the placeholder has been set above, so the downloaded picture replaces the
  // placeholder and not the other way round.
  if (!Modules::fbHighScore.empty() && !Modules::fbAvatarEnemy.empty())
    LoadImage(Modules::fbAvatarEnemy.back());
  if (engine::Transform* name = panel->transform().Find("TextHighScore")) {
    if (auto* label = name->gameObject().GetComponent<engine::Text>()) label->text = shown;
  }
}

void PageMainGame::LoadImage(const std::string& url) {
  rivalPicture_.Download(url, [](std::shared_ptr<const engine::Texture> picture) {
    // The panel is looked up again when the picture arrives, not captured at the request, because
    // it may be gone by then.
    engine::GameObject* panel = Modules::panelHighScoreNow.get();
    engine::Transform* avatar = panel ? panel->transform().Find("Avatar") : nullptr;
    if (auto* image = avatar ? avatar->gameObject().GetComponent<engine::Image>() : nullptr)
      image->sprite = std::move(picture);
  });
}

// Values are brought up to date before a panel appears. The challenge panel gets a timer of 2
// seconds; the missions panel gets none here.
void PageMainGame::ShowMissionsChallenge() {
  if (!Modules::dataMissionsUse.empty()) {
    Modules::UpdateValueMissions();
    Show(Modules::panelMissions, true);
  }
  if (!Modules::dataChallengeUse.empty()) {
    Modules::UpdateValueChallenge();
    Show(Modules::panelChallenge, true);
    Invoke("AudoHideChallenge", 2.0f);
  }
}

MissionDialog* PageMainGame::MissionsDialog() const {
  return gameObject().GetComponentInChildren<MissionsController>(true);
}

MissionDialog* PageMainGame::ChallengeDialog() const {
  return gameObject().GetComponentInChildren<ChallengeController>(true);
}

bool PageMainGame::RunCanPause() {
  if (Modules::startViewOnline) return false;  // the other player's race runs on
  return Modules::RunGoingOn();
}

void PageMainGame::ButtonPauseGameClick() {
  if (!RunCanPause()) return;
  // Already stopped: paused, or counting down to resume (the countdown restarts the game).
  if (engine::time().timeScale == 0.0f) return;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  boxes::Open(mesPauseGame.get());
  if (engine::GameObject* box = mesPauseGame.get()) {
    if (auto* pause = box->GetComponent<MessagePauseGame>()) {
      pause->ShowMessageBox();
      return;
    }
  }
  // Reached only if there is no pause box or it lacks MessagePauseGame: time is then stopped
  // directly, which is the state Update recognises as paused.
  engine::time().timeScale = 0.0f;
}

void PageMainGame::ButtonOnlineClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  engine::GameObject* box = findOpponentsBox.get();
  if (!box) return;
  box->SetActive(true);  // shown first, so its timed checks run
  if (auto* find = box->GetComponent<MessageFindOpponent>()) find->CallStart();
  boxes::Open(box);
}

// The macro turns each name in TRAMBOLT_PAGE_BOXES into one test, and the header makes the fields
// from the same list, so a box added there is covered here too. Boxes published to Modules have to
// be added to the second list by hand.
bool PageMainGame::CheckNoMessageShow() const {
#define TRAMBOLT_BOX_SHOWN(name) \
  if (Shown(name)) return false;
  TRAMBOLT_PAGE_BOXES(TRAMBOLT_BOX_SHOWN)
#undef TRAMBOLT_BOX_SHOWN
  for (const SceneObject* box : {&Modules::mesSaveMeBox, &Modules::mesNotEnoughKey,
                                 &Modules::bonusFirstBox, &Modules::resultOnlineBox})
    if (Shown(*box)) return false;
  return true;
}

void PageMainGame::EffectAddSkisKeys() {
  if (Modules::statusGame != StatusGame::menu) return;
  // Compares with the total last shown, so all that changed during a run appears as one step in
  // the menu. A total going from 10 to 12 shows 2, from 10 to 7 it shows -3. The stored value
  // starts at 0, so the first pass shows the whole amount held.
  if (Modules::totalSkis != oldValueSkis) {
    // The old value is widened to long long before the minus sign, as negating the smallest int
    // would overflow.
    Modules::ShowPanelEffectAddPoint(
        Modules::SaturatingAdd(Modules::totalSkis, -static_cast<long long>(oldValueSkis)),
        glm::vec3(0.0f), parentSkis.get(), 0.3f);
    Invoke("UpdateNewTotalSkis", 0.3f);
    oldValueSkis = Modules::totalSkis;
  }
  if (Modules::totalKey != oldValueKeys) {
    Modules::ShowPanelEffectAddPoint(
        Modules::SaturatingAdd(Modules::totalKey, -static_cast<long long>(oldValueKeys)),
        glm::vec3(0.0f), parentKey.get(), 0.3f);
    Invoke("UpdateNewTotalKey", 0.3f);
    oldValueKeys = Modules::totalKey;
  }
}

void PageMainGame::ReCreateButtonItemBuys() {
  // The old buttons go first, since the hook builds a complete set for the new counts.
  PutAwayButtonItemBuys();
  if (onCreateButtonItemBuys) onCreateButtonItemBuys();
}

void PageMainGame::UpdateKeys() {
  SetText(textTotalKeySave, std::to_string(Modules::totalKey));
}

void PageMainGame::UpdateNeedKeys(int total) {
  SetText(textNeedKeys, AllLanguages::playKeyNeed.Now() + " " + std::to_string(total));
}

// Writes the captions again from the language now chosen, so it must run after each change of
// language and not only from Awake.
void PageMainGame::ChangeAllLanguage() {
  ui::FollowReadingDirection(containUIMenu.get());
  SetText(textTapToPlay, AllLanguages::menuTapToPlay.Now());
  // The table holds pointers to the label fields and texts and is used only within this call. A
  // new plain caption needs just one more pair.
  const std::pair<const engine::Weak<engine::Text>*, const AllLanguages::Texts*> captions[] = {
      {&textButMission, &AllLanguages::menuMissions},
      {&textButChallenge, &AllLanguages::menuChallenge},
      {&textButTopRun, &AllLanguages::menuTopRun},
      {&textButHero, &AllLanguages::menuHero},
      {&textButShop, &AllLanguages::menuShop},
      {&textButApply, &AllLanguages::menuApply},
      {&textButCancel, &AllLanguages::menuCancel},
      {&textButtonBonusFirst, &AllLanguages::playBonusButton}};
  for (const auto& [label, entry] : captions) SetText(*label, entry->Now());
  SetText(textTitleBonusFirst, AllLanguages::playBonusTitle.Now());
  SetText(textContentBonusFirst, AllLanguages::playBonusContent.Now());
}

void PageMainGame::OpenPage(const SceneObject& holder) {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  engine::GameObject* page = holder.get();
  if (!page) return;
  // The main screen is hidden only once the page is known to exist; otherwise a missing page would
  // leave the player with nothing on the screen.
  Show(Modules::containMainGame, false);
  page->SetActive(true);
  if (engine::Transform* camera = page->transform().Find("MainCamera"))
    engine::CallOn(camera->gameObject(), {}, "CallStart");
}

// The order of the steps decides who gets an input. The banner comes first, so it is kept up in
// frames that end early. The pause box is asked before the test for stopped time, because time
// stands still while that box is up.
void PageMainGame::Update() {
  MenuBanner(Modules::statusGame == StatusGame::menu);
  if (BackResumesPause()) {
    // Marks the key as taken, so that one press doesn't also trigger something else in this frame.
    engine::input().Use(engine::Key::Back);
    return;
  }
  if (engine::time().timeScale == 0.0f) {
    // A touch that spans a pause never swipes.
    firstSwipe = false;
    oldSwipe.clear();
    return;
  }
  engine::Input& input = engine::input();
  // A page over the main screen takes the back key itself, also in the frame it closes.
  const bool pageWasUp = pageUp_;
  pageUp_ = !Shown(Modules::containMainGame);
  if (input.GetKeyDown(engine::Key::Back) && !pageWasUp && !pageUp_) {
    // An open box keeps the key from pausing or opening the settings. The return also ends the
    // frame's work here: start walk, touches and keys go on in the next one.
    if (!CheckNoMessageShow()) return;
    if (RunCanPause()) {
      ButtonPauseGameClick();
      input.Use(engine::Key::Back);
      return;
    }
    if (Modules::statusGame == StatusGame::menu) {
      Modules::PlayAudioClipFree(Modules::audioButton, false);
      boxes::Open(mesSetting.get());
      input.Use(engine::Key::Back);
    }
  }
  AdvanceStart();

  // Read once, after AdvanceStart, so touches count from the very frame in which play begins. As
  // the copy doesn't change, a key that starts the run isn't also taken as a swipe later in the
  // frame.
  const StatusGame status = Modules::statusGame;
  if (status != StatusGame::menu) HandleTouches();
  // Desktop players: arrows or WASD swipe, Space double-taps; in the menu they start the run.
  const std::pair<engine::Key, const char*> keys[] = {{engine::Key::Left, "left"},
                                                      {engine::Key::Right, "right"},
                                                      {engine::Key::Up, "up"},
                                                      {engine::Key::Down, "down"}};
  for (const auto& [key, direction] : keys) {
    if (!input.GetKeyDown(key)) continue;
    if (status == StatusGame::menu) {
      if (CheckNoMessageShow()) ClickPlayGame(true);
    } else {
      // Cleared before and after, so each key press reaches the hero as a first move and leaves
      // nothing behind that a later touch would take for its own earlier swipe.
      oldSwipe.clear();
      Swipe(direction);
      oldSwipe.clear();
    }
  }
  if (input.GetKeyDown(engine::Key::Space)) {
    if (status == StatusGame::menu) {
      if (CheckNoMessageShow()) ClickPlayGame(true);
    } else {
      UseSkis();
    }
  }
}

// The back key closes the pause box as its resume button does; the countdown then runs.
bool PageMainGame::BackResumesPause() {
  // With the countdown already showing, the resume is under way and the key must not close the box
  // a second time. Shown also proves that the box exists, so it is used below without another
  // test.
  if (!engine::input().GetKeyDown(engine::Key::Back) || !Shown(mesPauseGame) || Shown(mesCountTime))
    return false;
  engine::GameObject* box = mesPauseGame.get();
  auto* pause = box->GetComponent<MessagePauseGame>();
  if (!pause) return false;
  pause->ButtonCloseClick();
  return true;
}

// The play area gets the touches no button or dialog took.
void PageMainGame::HandleTouches() {
  for (const engine::Touch& touch : engine::input().touches()) {
    if (touch.onInterface) continue;
    // Screen pixels with y up, so an upward swipe is positive.
    const glm::vec2 p{touch.position.x, ScreenSize().y - touch.position.y};
    switch (touch.phase) {
      case engine::Touch::Phase::Began:
        InputButtonDown(p);
        break;
      case engine::Touch::Phase::Moved:
        InputButtonStay(p);
        break;
      case engine::Touch::Phase::Ended:
        // The last position is judged before the touch is closed, so a quick flick that crosses
        // the distance only on release still counts. InputButtonUp first would clear firstSwipe
        // and lose it.
        InputButtonStay(p);
        InputButtonUp();
        break;
    }
  }
}

// A touch close to the stored tap, which is wiped after 0.25 seconds, is a double tap. The stored
// tap is then dropped, so a third tap begins a new pair instead of completing another one.
void PageMainGame::InputButtonDown(glm::vec2 position) {
  const float width = ScreenSize().x;
  if (glm::distance(position, oldTap) <= kDoubleTapDistance * width / kReferenceWidth) {
    UseSkis();
    oldTap = kNoTap;
  } else {
    oldTap = position;
    Invoke("ResetDoubleTap", kDoubleTapTime);
  }
  // Done in both cases: a tap, single or double, may still turn into a swipe.
  startPos = position;
  firstSwipe = true;
}

// Fires at most once per touch, as firstSwipe is cleared after the first swipe. The longer axis
// wins, and a tie counts as vertical. With minSwipeDistX at 50 and a screen 960 wide, the move
// must exceed 100 pixels: 120 to the right and 40 up gives "right", while exactly 100 gives
// nothing yet.
void PageMainGame::InputButtonStay(glm::vec2 position) {
  if (!firstSwipe) return;
  const glm::vec2 size = ScreenSize();
  const float dx = std::abs(position.x - startPos.x);
  const float dy = std::abs(position.y - startPos.y);
  if (dx > dy) {
    if (dx <= minSwipeDistX * size.x / kReferenceWidth) return;
    Swipe(position.x > startPos.x ? "right" : "left");
  } else {
    if (dy <= minSwipeDistY * size.y / kReferenceHeight) return;
    Swipe(position.y > startPos.y ? "up" : "down");
  }
  firstSwipe = false;
}

void PageMainGame::InputButtonUp() {
  firstSwipe = false;
  oldSwipe.clear();
}

void PageMainGame::Swipe(const char* direction) {
  // True if no swipe is remembered since the last release. It must be read before the next line
  // stores the new direction.
  const bool checkMoreMove = oldSwipe.empty();
  oldSwipe = direction;
  HeroController* hero = Hero();
  if (!hero) return;
  if (oldSwipe == "right") {
    hero->MoveRight(checkMoreMove);
  } else if (oldSwipe == "left") {
    hero->MoveLeft(checkMoreMove);
  } else if (oldSwipe == "up") {
    hero->MoveUp(checkMoreMove);
  } else {
    hero->MoveDown(checkMoreMove);
  }
}

void PageMainGame::UseSkis() {
  // Goes through the hero's named operation, so the string must match the name the hero registers.
  if (HeroController* hero = Hero()) hero->CallOperation("UseSkis");
}
