// What pickups and boosters do to the hero: counters, power-ups with their models and timers,
// how flights exclude each other, and how each power-up ends.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Animation.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "game/core/EnumFields.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"
#include "game/runner/PowerUpParts.h"
#include "game/ui/ItemBoosters.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

// Entries of Modules::listIconItem.
constexpr int kIconHoverboard = 0;
constexpr int kIconSneaker = 1;
constexpr int kIconMagnet = 2;
constexpr int kIconJetpack = 3;
constexpr int kIconXPoint = 4;
constexpr int kIconHoverbike = 5;
// Both the floating label and the delayed UpdateXPoint calls use this time, so the multiplier text
// changes 0.3 s after the "+n" is started. Change it here and the two stay in step.
constexpr float kPointEffectTime = 0.3f;

using ui::Show;

// Null when the effect object is gone or carries no particle system, so callers test the result
// before they play or stop it.
engine::ParticleSystem* SpeedLines() {
  GameObject* effect = Modules::parSpeedFly.get();
  return effect ? effect->GetComponent<engine::ParticleSystem>() : nullptr;
}

// The "+n" that floats up over the multiplier label.
void ShowPointsGained(int points) {
  GameObject* parent = Modules::containEffectAddPoint.get();
  // With no container object the label starts from the world origin and is given a null parent.
  const glm::vec3 at = parent ? parent->transform().position() : glm::vec3(0.0f);
  Modules::ShowPanelEffectAddPoint(points, at, parent, kPointEffectTime);
}

}  // namespace

// Binds names to calls so that Invoke can run them later. The strings have to match those passed
// to Invoke letter for letter, including the spelling of "AudoHideChallenge".
void HeroController::DefinePowerUpOperations() {
  DefineOperation("UseSkis", [this] { UseSkis(); });
  DefineOperation("ResetItemUse", [this] { ResetItemUse(); });
  DefineOperation("UpdateXPoint", [this] { UpdateXPoint(); });
  DefineOperation("RemoveGuide", [this] { RemoveGuide(); });
  DefineOperation("AudoHideChallenge", [] { Show(Modules::panelChallenge, false); });
}

// The name given here is the handle for the model from then on: the remove and hide calls look for
// the same string, so "Skis" or "Cable" must be spelled alike in both places.
GameObject* HeroController::AttachItem(const engine::Weak<GameObject>& item, const char* nameItem,
                                       bool autoScale) {
  return Modules::SetModelUseItem(&gameObject(), codeBody, item.get(), nameItem, autoScale);
}

void HeroController::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
  // The hook runs before the switch, so it sees the counters and flags as they were before this
  // item. It is also told of the gate and tunnel kinds, which change nothing below.
  if (onRunFunctionItem) onRunFunctionItem(codeItem, pointXItems);
  switch (codeItem) {
    case TypeItems::coin:
      Modules::coinPlayer = Modules::SaturatingAdd(Modules::coinPlayer, 1);
      if (engine::Text* label = Modules::textCoinPlay.get())
        label->text = std::to_string(Modules::coinPlayer);
      break;
    case TypeItems::key:
      Modules::totalKey = Modules::SaturatingAdd(Modules::totalKey, 1);
      break;
    case TypeItems::sneaker:
      // A second pair taken while the first still runs only goes to the timer panel. Without this
      // test another set of shoes would be attached on top.
      if (!Modules::usePower) {
        AttachItem(Modules::itemShoeLeft, "ShoeLeft", true);
        AttachItem(Modules::itemShoeRight, "ShoeRight", true);
      }
      Modules::usePower = true;
      SetPanelShowItem(codeItem, IconItem(kIconSneaker));
      break;
    case TypeItems::magnet:
      if (!Modules::useMagnet) AttachItem(Modules::itemMagnet, "Magnet", false);
      Modules::useMagnet = true;
      SetPanelShowItem(codeItem, IconItem(kIconMagnet));
      SetAniAddMagnet();
      ResetDown(false, false);
      break;
    case TypeItems::jetpack:
    case TypeItems::hoverbike: {
      const bool rocket = codeItem == TypeItems::jetpack;
      // The flag has to be read before it is set a few lines down, since it decides whether the
      // model still needs attaching.
      if (!(rocket ? Modules::useRocket : Modules::useCable)) {
        rocket ? AttachItem(Modules::itemRocket, "Rocket", false)
               : AttachItem(Modules::itemCable, "Cable", false);
      }
      SetLaneFollowItem(pointXItems);
      Modules::distanceEnemy = 2;
      (rocket ? Modules::useRocket : Modules::useCable) = true;
      SetPanelShowItem(codeItem, IconItem(rocket ? kIconJetpack : kIconHoverbike));
      CreateEffectItemFly(1.0f);
      EndFlightsForRocketOrCable(rocket);
      rocket ? SetAniAddRocket() : SetAniAddCable();
      JumpHero();
      break;
    }
    case TypeItems::trampoline:
      SetLaneFollowItem(pointXItems);
      Modules::distanceEnemy = 2;
      Modules::useJumper = true;
      // The bounce asks for three quarters of the flight speed-up: if speedAddUseRocket were 4,
      // speedAddMoreUse would become 3. It stays so only if no other flight is ended below.
      CreateEffectItemFly(0.75f);
      // Ending another flight ends its speed-up too: the bounce runs at normal world speed.
      RemoveProgress(TypeItems::jetpack);
      RemoveProgress(TypeItems::hoverbike);
      // Catches a flight whose flag is still up after its panel was closed. Passing false skips
      // the end-of-flight clip, because SetAniAddJumper chooses the clip just below.
      if (Modules::useCable) RemoveCableItem(false);
      if (Modules::useRocket) RemoveRocketItem(false);
      skisHide = Modules::HideModelUseItem(&gameObject(), "Skis");
      SetAniAddJumper();
      ResetDown(false, false);
      JumpHero();
      break;
    case TypeItems::xpoint:
      // Doubles the multiplier once and remembers the share added: at 5, numberXpoint is 5 and the
      // multiplier 10. A repeat pickup must not enter here, or numberXpoint would become 10 and
      // the first 5 would never be taken back.
      if (!Modules::useXPoint) {
        Modules::numberXpoint = Modules::xPointPlayer;
        Modules::xPointPlayer =
            Modules::SaturatingAdd(Modules::xPointPlayer, Modules::numberXpoint);
        ShowPointsGained(Modules::numberXpoint);
        Invoke("UpdateXPoint", kPointEffectTime);
      }
      Modules::useXPoint = true;
      SetPanelShowItem(codeItem, IconItem(kIconXPoint));
      break;
    case TypeItems::hoverboard:
      // A board picked up when the stock is already at maxHoverboard is dropped. Head starts and
      // stored score boosters follow the same rule.
      Modules::totalSkis =
          std::min(Modules::SaturatingAdd(Modules::totalSkis, 1), Modules::maxHoverboard);
      break;
    case TypeItems::scoreBooster:
      // This is the one case that reads useBuy. True raises the multiplier at once, while false
      // puts the booster in stock, up to maxScorebooster.
      if (useBuy) {
        // Fired from its button: one more for the rest of the run.
        Modules::xPointPlayer = Modules::SaturatingAdd(Modules::xPointPlayer, 1);
        ShowPointsGained(1);
        Invoke("UpdateXPoint", kPointEffectTime);
      } else {
        Modules::totalScoreBooster = std::min(Modules::SaturatingAdd(Modules::totalScoreBooster, 1),
                                              Modules::maxScorebooster);
      }
      break;
    case TypeItems::headStart:
      Modules::totalHeadStart =
          std::min(Modules::SaturatingAdd(Modules::totalHeadStart, 1), Modules::maxHeadstart);
      break;
    case TypeItems::mysteryBox:
      Modules::totalMysteryBox = Modules::SaturatingAdd(Modules::totalMysteryBox, 1);
      break;
    case TypeItems::missions:
      TakeMissionItem();
      break;
    case TypeItems::challenge:
      TakeChallengeLetter();
      break;
    case TypeItems::balloon:
      StartBalloon(pointXItems);
      break;
    case TypeItems::roadBonus:
      StartBonusRoad(pointXItems);
      break;
    case TypeItems::boxBonus:
      TakeBonusBox();
      break;
    case TypeItems::nextGate:
    case TypeItems::startTunner:
    case TypeItems::endTunner:
      break;
  }
}

void HeroController::EndFlightsForRocketOrCable(bool rocket) {
  RemoveProgress(rocket ? TypeItems::hoverbike : TypeItems::jetpack);
  if (rocket) {
    // Only the flag and the model are cleared here. RemoveCableItem would also call
    // RemoveEffectItemFly, which puts the speed factor and the collider width back to their
    // running values.
    Modules::useCable = false;
    Modules::RemoveModelUseItem(&gameObject(), "Cable");
  } else {
    Modules::useRocket = false;
    Modules::RemoveModelUseItem(&gameObject(), "Rocket");
  }
  Modules::useJumper = false;
  skisHide = Modules::HideModelUseItem(&gameObject(), "Skis");
}

void HeroController::TakeMissionItem() {
  ++Modules::runItemMissions;
  // The item has been counted by now, but with no mission set there is nothing to compare or show.
  // Items taken after completion also stop here, because finishing empties dataMissionsUse.
  if (Modules::dataMissionsUse.empty()) return;
  if (Modules::runItemMissions == Modules::totalItemMissions) {
    Modules::newMissions = false;
    // The finished mission is copied and saved before dataMissionsUse is emptied; the other order
    // would store an empty record as the old mission.
    Modules::dataMissionsOld = Modules::dataMissionsUse;
    Modules::SaveDataMissionsOld();
    Modules::dataMissionsUse = "";
    Modules::SaveDataMissions();
    Show(Modules::panelMissions, false);
    engine::Log::Info("missions: complete, reward ", Modules::indexBonusMissions, " x",
                      Modules::totalBonusMissions);
    Modules::BonusMissionsChallenge(Modules::indexBonusMissions, "", Modules::totalBonusMissions,
                                    glm::vec3(0.0f));
  } else {
    Modules::UpdateValueMissions();
    Show(Modules::panelMissions, true);
  }
}

void HeroController::TakeChallengeLetter() {
  auto& letters = Modules::listTextColect;
  // The index must equal the number of letters held: with two collected, only index 2 is accepted,
  // and a repeat of index 1 is ignored. The default of -1 never matches, so valueChallenge and
  // indexChallenge must be set before the pickup is dispatched.
  if (indexChallenge != static_cast<int>(letters.size())) return;  // out of order
  letters.push_back(valueChallenge);
  if (Modules::dataChallengeUse.empty()) return;
  // Completion compares counts only. The order check above is what keeps the collected letters in
  // line with the required ones.
  if (letters.size() == Modules::listTextRequire.size()) {
    Modules::newChallenge = false;
    Modules::dataChallengeOld = Modules::dataChallengeUse;
    Modules::SaveDataChallengeOld();
    Modules::dataChallengeUse = "";
    Modules::SaveDataChallenge();
    Show(Modules::panelChallenge, false);
    engine::Log::Info("challenge: complete, reward ", Modules::indexBonusChallenge, " x",
                      Modules::totalBonusChallenge);
    Modules::BonusMissionsChallenge(Modules::indexBonusChallenge, "", Modules::totalBonusChallenge,
                                    glm::vec3(0.0f));
  } else {
    Modules::UpdateValueChallenge();
    Show(Modules::panelChallenge, true);
    Invoke("AudoHideChallenge", 2.0f);
  }
}

void HeroController::UseSkis() {
  if (Modules::statusGame != StatusGame::play || Modules::useBonus || !CheckAniAllowSkis() ||
      Modules::totalSkis < 1)
    return;
  if (Modules::gameGuide == "YES") {
    if (Modules::stepGuide == 4) {
      Modules::stepGuide = 5;
      // With no head start in stock the guide cannot go on to its hoverbike step, so it is marked
      // finished and saved here, and its leftovers are removed a second later.
      if (Modules::totalHeadStart < 1) {
        SetGuideText(LocalText(AllLanguages::playBeginMove));
        Modules::gameGuide = "NO";
        Modules::SaveGameGuide();
        Invoke("RemoveGuide", 1.0f);
      } else {
        Modules::SetAllowHoverbike(true);
        SetGuideText(LocalText(AllLanguages::playUseHoverbike));
        ShowGuideIcon(true);
      }
    }
    // gameGuide is read again because the block above may just have ended the guide. While it
    // still runs, a board can be called only at step 5, which includes the call that moved it on
    // from step 4.
    if (Modules::gameGuide == "YES" && Modules::stepGuide != 5) return;
  }
  Modules::PlayAudioClipFree(Modules::audioUpSkis, false);
  SetPanelShowItem(TypeItems::hoverboard, IconItem(kIconHoverboard));
  Modules::useSkis = true;
  // The check at the top guarantees at least one board, so the count cannot drop below zero. It is
  // saved at once, so the spent board is on record even if the run ends early.
  Modules::totalSkis -= 1;
  Modules::SaveSkis();
  skisNow = AttachItem(mySkis, "Skis", true);
  const engine::Animation* animation = aniHero.get();
  if (!animation || !animation->HasClip(aniCallSkis)) RemoveSpeedSlow();
  SetAniUseSkis();
  ResetDown(false, false);
}

void HeroController::RemovePowerItem() {
  Modules::usePower = false;
  Modules::RemoveModelUseItem(&gameObject(), "ShoeLeft");
  Modules::RemoveModelUseItem(&gameObject(), "ShoeRight");
}

// Pass false when the caller picks the next clip itself; the flag and the model are cleared either
// way.
void HeroController::RemoveMagnetItem(bool setAni) {
  Modules::useMagnet = false;
  Modules::RemoveModelUseItem(&gameObject(), "Magnet");
  if (!setAni) return;
  SetAniRemoveMagnet();
  ResetDown(false, false);
}

void HeroController::RemoveXPointItem() {
  // The share is subtracted only while the flag is up, so a second call takes nothing more. Other
  // gains survive: 5 doubled to 10, plus 1 from a score booster, goes back to 6.
  if (Modules::useXPoint) {
    Modules::xPointPlayer -= Modules::numberXpoint;
    UpdateXPoint();
  }
  Modules::useXPoint = false;
}

void HeroController::RemoveSkisItem(bool setAni) {
  Modules::useSkis = false;
  Modules::RemoveModelUseItem(&gameObject(), "Skis");
  skisNow = nullptr;
  if (!setAni) return;
  SetAniRemoveSkis();
  ResetDown(false, false);
}

void HeroController::RemoveRocketItem(bool setAni) {
  // The flag drops before the clip call, so whatever that call reads already sees the flight as
  // over. The hoverbike and the trampoline end in the same order.
  Modules::useRocket = false;
  Modules::RemoveModelUseItem(&gameObject(), "Rocket");
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

void HeroController::RemoveCableItem(bool setAni) {
  Modules::useCable = false;
  Modules::RemoveModelUseItem(&gameObject(), "Cable");
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

void HeroController::RemoveJumperItem(bool setAni) {
  Modules::useJumper = false;
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

// Ends at most one flight per call, with the trampoline tested first. The start of each flight
// clears the flags of the others, so one branch is enough.
void HeroController::EndFlyingItem() {
  if (Modules::useJumper) {
    RemoveJumperItem(true);
  } else if (Modules::useRocket) {
    RemoveRocketItem(true);
  } else if (Modules::useCable) {
    RemoveCableItem(true);
  }
}

// Goes by the timer panels, not by the use flags, and a trampoline bounce does not count.
bool HeroController::FlyingItemShown() const {
  return FindPanelShowItem(TypeItems::jetpack) || FindPanelShowItem(TypeItems::hoverbike);
}

void HeroController::RemoveProgress(TypeItems codeItem, bool handle) {
  ForEachPanelShowItem([&](PanelShowUseItem* panel) {
    if (panel->codeItemNow == codeItem) panel->RemovePanel(handle);
  });
}

void HeroController::SetLaneFollowItem(float pointItems) {
  // nearbyint rounds halves to even, as the lane rule wants.
  const float rounded = std::nearbyint(pointItems);
  // The input is an x position, not a lane number. Anything that rounds to -1, 0 or 1 is the
  // middle lane: 1.4 rounds to 1 and gives lane 0, while 1.5 rounds to 2 and gives lane 1. Items
  // at x = 5 and x = -5 give lanes 1 and -1.
  const int lane = rounded < -1.0f ? -1 : (rounded > 1.0f ? 1 : 0);
  // Old and new lane are set together, so no lane change is left half done after the snap.
  numberLaneNew = numberLaneOld = lane;
  // The hero jumps straight to the lane centre, for example x = -5 for lane -1 with moveLeftRight
  // at 5. The height is kept, and oldPointBefore is then refreshed to match.
  transform().setPosition({lane * moveLeftRight, transform().position().y, 0.0f});
  oldPointBefore = transform().position();
}

void HeroController::SetColliderScaleX(float scaleX) {
  engine::BoxCollider* box = BodyCollider();
  if (GameObject* shape = myCollider.get()) {
    shape->transform().localScale.x = scaleX;
    // When myCollider is the hero's own object, the scale just set already applies to that object,
    // so the box size is left alone.
    if (box && shape != &gameObject()) box->size.x = scaleX;
  } else if (box) {
    box->size.x = scaleX;
  }
}

void HeroController::CreateEffectItemFly(float speedMore) {
  Modules::speedAddMoreUse = Modules::speedAddUseRocket * speedMore;
  if (engine::ParticleSystem* lines = SpeedLines()) lines->Play();
  SetColliderScaleX(2.0f * originScaleX);  // a wider reach for pickups in the air
}

void HeroController::RemoveEffectItemFly() {
  // The speed factor and the collider width are set to fixed values, not worked back from the
  // current ones, so a second call leaves them unchanged.
  Modules::speedAddMoreUse = 1.0f;
  ResetCameraPitch();  // every flight, however it ends, gives the run its view back
  if (engine::ParticleSystem* lines = SpeedLines()) lines->Stop();
  SetColliderScaleX(originScaleX);
}

void HeroController::UpdateXPoint() {
  if (engine::Text* label = Modules::textXPointPlay.get())
    label->text = "x" + std::to_string(Modules::xPointPlayer);
}

void HeroController::ShowHiddenSkis() {
  // skisHide was filled when a flight hid the board. If that board has since been destroyed the
  // weak handle is empty and nothing is shown.
  if (GameObject* board = skisHide.get()) board->SetActive(true);
}

void HeroController::PlaySkisSparks(bool leftSide) {
  PlaySparksSkis* sparks = nullptr;
  if (GameObject* board = skisNow.get())
    sparks = board->GetComponentInChildren<PlaySparksSkis>(true);
  // Falls back to the hero's own children when no board is attached or the board has no sparks
  // component.
  if (!sparks) sparks = gameObject().GetComponentInChildren<PlaySparksSkis>();
  if (sparks) sparks->PlayParticle(leftSide);
}

void HeroController::ResetItemUse() {
  GameObject* hero = Modules::mainCharacter.get();
  if (!hero) hero = &gameObject();
  // Models are stripped by name, so a new name passed to AttachItem also needs an entry in
  // kItemModelNames, or that model stays on the hero after a revive.
  for (const char* name : kItemModelNames) Modules::RemoveModelUseItem(hero, name);
  if (Modules::useXPoint) {
    Modules::xPointPlayer -= Modules::numberXpoint;
    UpdateXPoint();
  }
  // A flight cut short by the crash leaves no wide collider or speed lines behind.
  if (FlyingItemActive()) RemoveEffectItemFly();
}

void HeroController::RemoveGuide() {
  RemoveGameGuide(*this);
}
