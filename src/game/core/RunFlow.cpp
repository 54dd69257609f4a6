// The run flow: reset, revive, the first-run bonus and game over.
#include "game/core/RunFlow.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "game/ads/ADSController.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"
#include "game/services/LoadListEnemy.h"
#include "game/track/HighItemsController.h"
#include "game/ui/ItemBoosters.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/ResultPages.h"

namespace {

// Counts requests to show an interstitial, including those made while no ads controller exists.
int interstitials = 0;

// Null when there is no main character or it carries no HeroController; callers must check.
HeroController* Hero() {
  engine::GameObject* object = Modules::mainCharacter.get();
  return object ? object->GetComponent<HeroController>() : nullptr;
}

void Hide(const SceneObject& object) {
  if (engine::GameObject* o = object.get()) o->SetActive(false);
}

void ClearPowerUps() {
  Modules::usePower = Modules::useMagnet = Modules::useXPoint = Modules::useSkis = false;
  Modules::useRocket = Modules::useCable = Modules::useJumper = Modules::useBonus = false;
}

// Shows a result page instead of the main screen.
void OpenPage(const SceneObject& holder) {
  // Returning before the main screen is hidden keeps it visible when the result page is missing.
  if (!holder) {
    engine::Log::Warning("run: a result page is missing from the scene");
    return;
  }
  Hide(Modules::containMainGame);
  StartPage(holder.get());
}

}  // namespace

namespace run_flow {

int InterstitialsShown() {
  return interstitials;
}

void ShowInterstitial() {
  ++interstitials;
  if (ADSController* ads = ADSController::Instance.get()) ads->ShowInterstitial();
}

}  // namespace run_flow

// Puts the per-run state back to its starting values and the scene back to the menu. Saved totals
// such as totalCoin and totalKey are not touched, so the run's coins and score must be banked
// before this clears them.
void Modules::ResetGame() {
  statusGame = StatusGame::menu;
  startBonusRoad = false;
  speedGame = 0.78f;
  speedAddMoreUse = 1.0f;
  coinPlayer = 0;
  scorePlayer = 0.0f;
  xPointPlayer = 1;
  numberXpoint = 1;
  ClearPowerUps();
  allowUseHoverbike = true;
  distanceEnemy = 1;
  timeSaveMe = 0;
  totalMysteryBox = 0;
  pitchCoin = 0.95f;
  oldTime = 0.0f;
  showScorePlay = false;
  runGameOverEffect = false;
  getPointFirst = false;
  ResetMissions();  // progress never carries from one run into the next
  ResetChallenge();
  Hide(panelCrackGlass);
  // The opponents the coming run is about to beat, from the main screen's loader.
  if (PageMainGame* page = PageMainGame::Find()) {
    if (auto* enemies = page->gameObject().GetComponent<LoadListEnemy>()) enemies->CallStart();
  }
  for (const SceneObject* panel :
       {&panelHighScoreNow, &panelViewEnemy, &panelBonus, &panelBGEffectBonus,
        &panelTextEffectBonus, &panelTextEffectWinLose, &parentResultOnline})
    Hide(*panel);
  if (gameGuide == "YES") {
    stepGuide = 0;
    if (engine::GameObject* guide = panelGameGuide.get()) {
      // Shows every child again, whatever an earlier guide left hidden; the steps below then set
      // up the first one.
      for (engine::Transform* child : guide->transform().children())
        child->gameObject().SetActive(true);
      if (engine::Transform* text = guide->transform().Find("TextGuide")) {
        if (auto* label = text->gameObject().GetComponent<engine::Text>())
          label->text = "Swipe left";
      }
      // The w component comes first, so this is the identity: the arrow returns to its unrotated
      // pose.
      if (engine::Transform* arrow = guide->transform().Find("ArrowGuide"))
        arrow->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      // The loop above has just activated this object, so only its picture is switched off.
      if (engine::Transform* icon = guide->transform().Find("IconItemBuy")) {
        if (auto* picture = icon->gameObject().GetComponent<engine::Image>())
          picture->setEnabled(false);
      }
    }
  }
  PutAwayButtonItemBuys();
  PutAwayPanelsShowItem();
  if (engine::Text* label = textXPointPlay.get()) label->text = "x" + std::to_string(xPointPlayer);
  if (auto* high = HighItemsController::Find()) high->ResetAllItems();
  startViewOnline = false;
}

bool Modules::RunGoingOn() {
  return statusGame == StatusGame::play || statusGame == StatusGame::flyScene ||
         statusGame == StatusGame::bonusEffect;
}

// Returns false, with nothing changed, when the keys do not cover the price. Otherwise it spends
// them, restores the run state and puts the hero back on the road.
bool Modules::HandleReborn() {
  // The price doubles with each revive in a run: 1 key at timeSaveMe 0, 2 at 1, 8 at 3. The shift
  // stops at 30 because 1 << 31 does not fit a positive int.
  const int price = 1 << std::min(timeSaveMe, 30);
  if (totalKey < price) return false;
  totalKey = SaturatingAdd(totalKey, -price);
  SaveKey();
  HeroController* hero = Hero();
  if (hero) hero->ResetItemUse();
  RebornGame();
  // Without a hero the keys are spent and the run state is restored, so this still counts as a
  // revive.
  if (!hero) return true;
  hero->ReStart();
  if (engine::GameObject* effect = parReborn.get()) {
    effect->transform().setPosition(hero->transform().position());
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
  }
  PlayAudioClipFree(audioParReborn, false);
  // Uses the hero's position after ReStart, so the road is cleared around the place where the run
  // resumes.
  HeroController::ClearTheWay(hero->transform().position());
  if (PageMainGame* page = PageMainGame::Find()) page->RestartChaser();
  hero->statusHero = StatusHero::run;
  return true;
}

// Unlike ResetGame, this keeps coins, score and the multiplier. Raising timeSaveMe makes the next
// revive dearer, so HandleReborn has to work out its price before calling this.
void Modules::RebornGame() {
  statusGame = StatusGame::play;
  speedAddMoreUse = 1.0f;
  ClearPowerUps();
  distanceEnemy = 2;
  ++timeSaveMe;
  Hide(panelCrackGlass);
  runGameOverEffect = false;
  getPointFirst = false;
}

void Modules::ShowBonusFirst() {
  totalCoin = SaturatingAdd(totalCoin, 5000);
  SaveCoin();
  // The skis are added only when not yet owned, which keeps the list free of a duplicate; the
  // coins are paid either way.
  if (std::find(listSkisUnlock.begin(), listSkisUnlock.end(), codeSkisReward) ==
      listSkisUnlock.end()) {
    listSkisUnlock.push_back(codeSkisReward);
    SaveListSkisUnlock();
  }
  bonusFirst = 1;
  SaveBonusWinFirst();
  if (engine::GameObject* box = bonusFirstBox.get()) {
    box->SetActive(true);
    if (auto* animator = box->GetComponent<engine::Animator>()) animator->SetTrigger("TriOpen");
  }
}

// Banks score and coins without opening a page or counting towards an ad. coinPlayer is not
// cleared here, so a second call before ResetGame would add the same coins again.
void Modules::BankRun() {
  UpdateIndexRunTerrain();
  if (scorePlayer > totalScore) {
    totalScore = scorePlayer;
    SaveScore();
  }
  totalCoin = SaturatingAdd(totalCoin, coinPlayer);
  SaveCoin();
}

// Saves the run's earnings, then opens one result page. A new best score comes first, then the
// mystery boxes, then the achievement page; equalling the old best does not count as a new one.
void Modules::HandleGameOver() {
  CheckShowAds();
  UpdateIndexRunTerrain();
  showScorePlay = true;
  totalCoin = SaturatingAdd(totalCoin, coinPlayer);
  SaveCoin();
  SavePickedUpItems();
  if (scorePlayer > totalScore) {
    totalScore = scorePlayer;
    SaveScore();
    OpenPage(containHighScore);
  } else if (totalMysteryBox >= 1) {
    // Set before OpenPage, because that call starts the box page at once.
    nextPageOpenBox = "ShowAchievement";
    OpenPage(containOpenBox);
  } else {
    OpenPage(containAchievement);
  }
}

// Counts calls and shows an ad on the last of each group. With timeShowInterstitial at 3, the
// counter goes 0, 1, 2 and the third call shows the ad and restarts it; at 1 or less each call
// shows one.
void Modules::CheckShowAds() {
  if (runTimeShowInterstitial < timeShowInterstitial - 1) {
    ++runTimeShowInterstitial;
  } else {
    run_flow::ShowInterstitial();
    runTimeShowInterstitial = 0;
  }
}
