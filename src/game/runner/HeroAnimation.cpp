// Which clip the hero plays: the run kind picks the variant, the action picks the clip.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"

namespace {

using K = TypeAniRun;

// The argument sets of CallAniNew: loop, speedMore, speedAdd, maxSpeed (-1: no cap).
struct ClipSet {
  bool loop;
  float more;
  float add;
  float max;
};
// A function, not a constant like the sets below, because the hub's speed values are read anew
// each time a run clip starts.
ClipSet RunSet() {
  return {true, 1.0f, Modules::moreSpeedAni, Modules::maxSpeedAni};
}
constexpr ClipSet kOnce{false, 1.0f, 0.0f, -1.0f};
constexpr ClipSet kSide{false, 0.75f, 0.0f, -1.0f};
constexpr ClipSet kJump{false, 1.75f, 0.0f, -1.0f};
// The only jump set that loops: the clip repeats until another one replaces it.
constexpr ClipSet kPowerJump{true, 2.0f, 0.0f, -1.0f};
// The cap of 1 keeps the idle clip from playing faster than normal when numSpeedAni is above 1.
constexpr ClipSet kIdle{true, 1.0f, 0.0f, 1.0f};

int Kind(K kind) {
  return static_cast<int>(kind);
}

// Builds the default names from the field's own name: "aniDownSkis" with count 2 gives
// "hero_aniDownSkis_1" and "hero_aniDownSkis_2".
std::vector<std::string> DefaultList(const char* field, int count) {
  const std::string base = std::string("hero_") + field;
  if (count == 1) return {base};
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) list.push_back(base + "_" + std::to_string(i));
  return list;
}

const std::string& Pick(const std::vector<std::string>& list) {
  // Static, so the returned reference stays valid. CallAniNew ignores an empty name, so an empty
  // list leaves the current clip playing.
  static const std::string none;
  if (list.empty()) return none;
  // Relies on Range leaving out its upper bound: two clips give index 0 or 1.
  return list[static_cast<size_t>(engine::random().Range(0, static_cast<int>(list.size())))];
}

bool FlightActive() {
  return Modules::useJumper || Modules::useRocket || Modules::useCable;
}

}  // namespace

HeroController::HeroController() {
// The # turns the field name into text, so aniRunNormal starts out as "hero_aniRunNormal" until
// ReadClipFields finds another value.
#define TRAMBOLT_CLIP_DEFAULT(name) name = "hero_" #name;
#define TRAMBOLT_CLIP_LIST_DEFAULT(name, count) name = DefaultList(#name, count);
  TRAMBOLT_HERO_CLIPS(TRAMBOLT_CLIP_DEFAULT)
  TRAMBOLT_HERO_CLIP_LISTS(TRAMBOLT_CLIP_LIST_DEFAULT)
#undef TRAMBOLT_CLIP_DEFAULT
#undef TRAMBOLT_CLIP_LIST_DEFAULT
}

void HeroController::ReadClipFields(const engine::FieldReader& fields) {
  if (engine::GameObject* model = fields.Has("aniHero") ? fields.Object("aniHero") : nullptr)
    aniHero = model->GetComponent<engine::Animation>();
  numSpeedAni = fields.Float("numSpeedAni", numSpeedAni);
#define TRAMBOLT_CLIP_READ(name) name = fields.String(#name, name);
// A list from the content replaces the default as a whole and may have another length; Pick goes
// by the actual size.
#define TRAMBOLT_CLIP_LIST_READ(name, count) \
  if (fields.Has(#name)) name = fields.Strings(#name);
  TRAMBOLT_HERO_CLIPS(TRAMBOLT_CLIP_READ)
  TRAMBOLT_HERO_CLIP_LISTS(TRAMBOLT_CLIP_LIST_READ)
#undef TRAMBOLT_CLIP_READ
#undef TRAMBOLT_CLIP_LIST_READ
}

void HeroController::CallAniNew(const std::string& aniClip, TypeAniRun typeAni, bool loopAni,
                                float speedMore, float speedAdd, float maxSpeed) {
  engine::Animation* animation = aniHero.get();
  // Leaves before mesAniRunNow changes, so the CheckAni methods go on describing the last clip
  // that really started.
  if (!animation || aniClip.empty() || !animation->HasClip(aniClip)) return;
  mesAniRunNow = typeAni;
  // With numSpeedAni 1, kJump gives 1.75 and kSide 0.75. The cap applies after speedAdd, so a run
  // clip never exceeds maxSpeedAni unless that is -1.
  float speed = numSpeedAni * speedMore + speedAdd;
  if (maxSpeed != -1.0f && speed > maxSpeed) speed = maxSpeed;
  animation->Play(aniClip, speed, loopAni);
}

namespace {
void Play(HeroController& hero, const std::string& clip, TypeAniRun kind, const ClipSet& set) {
  hero.CallAniNew(clip, kind, set.loop, set.more, set.add, set.max);
}
}  // namespace

// Leaves mesAniRunNow alone, unlike CallAniNew. The result is the clip's full playing time, even
// when it was already partly played: 3 seconds at speed 1.5 give 2.
float HeroController::CallAniMenu(const std::string& aniClip, float speedAni, bool loopAni) {
  engine::Animation* animation = aniHero.get();
  if (!animation || aniClip.empty() || !animation->HasClip(aniClip) || speedAni <= 0.0f)
    return 0.0f;
  // The menu pages call this again and again: a clip already running keeps its place.
  if (animation->IsPlaying(aniClip)) {
    animation->setSpeed(speedAni);
    animation->setLoop(loopAni);
  } else {
    animation->Play(aniClip, speedAni, loopAni);
  }
  return animation->clipLength(aniClip) / speedAni;
}

// Compares positions in TypeAniRun, so the order of that enum matters: any kind placed between
// runNormal and runJumper counts as running.
bool HeroController::CheckAniRunBasic() const {
  const int kind = Kind(mesAniRunNow);
  return kind >= Kind(K::runNormal) && kind <= Kind(K::runJumper);
}

// Kinds from jumpNormal to fallJumper hold back the return to the run clip; this too depends on
// the enum's order.
bool HeroController::CheckAniAllowReturnRun() const {
  const int kind = Kind(mesAniRunNow);
  return kind < Kind(K::jumpNormal) || kind > Kind(K::fallJumper);
}

// Refuses a second jump while the last clip started is a jump. That kind stays until another clip
// starts, even if the jump clip has run out.
bool HeroController::CheckAniAllowJump() const {
  const int kind = Kind(mesAniRunNow);
  if (kind >= Kind(K::jumpNormal) && kind <= Kind(K::jumpSkisMagnetPower)) return false;
  return !FlightActive();
}

// Does not look at the current clip, so a jump can be cut short by going down.
bool HeroController::CheckAniAllowDown() const {
  return !FlightActive();
}

bool HeroController::CheckAniAllowSkis() const {
  return !Modules::useSkis && !FlightActive();
}

// A hero without an Animation counts as finished, so code waiting for the end of a clip is not
// held up.
bool HeroController::IsClipOver() const {
  const engine::Animation* animation = aniHero.get();
  return !animation || !animation->IsPlaying();
}

// typeAniRun is the lasting way of running, mesAniRunNow the clip started last. This brings them
// together again after a jump, side move or other single action.
void HeroController::PlayRunClip() {
  const std::string* clip = nullptr;
  switch (typeAniRun) {
    case K::runNormal:
      clip = &aniRunNormal;
      break;
    case K::runMagnet:
      clip = &aniRunMagnet;
      break;
    case K::runSkis:
      clip = &aniRunSkis;
      break;
    case K::runSkisMagnet:
      clip = &aniRunSkisMagnet;
      break;
    case K::runRocket:
      clip = &aniRunRocket;
      break;
    case K::runRocketMagnet:
      clip = &aniRunRocketMagnet;
      break;
    case K::runCable:
      clip = &aniRunCable;
      break;
    case K::runCableMagnet:
      clip = &aniRunCableMagnet;
      break;
    case K::runJumper:
      clip = &aniRunJumper;
      break;
    default:
      return;
  }
  Play(*this, *clip, typeAniRun, RunSet());
}

void HeroController::ChooseMoveClip(bool left) {
  struct Side {
    const std::string* clip;
    K kind;
  };
  // Holds a pointer to avoid copying the name; every case that reaches Play below has set it.
  Side side{nullptr, K::none};
  switch (typeAniRun) {
    case K::runNormal:
      side = left ? Side{&aniLeftNormal, K::moveNormalLeft}
                  : Side{&aniRightNormal, K::moveNormalRight};
      break;
    case K::runMagnet:
      side = left ? Side{&aniLeftMagnet, K::moveMagnetLeft}
                  : Side{&aniRightMagnet, K::moveMagnetRight};
      break;
    case K::runSkis:
      side = left ? Side{&aniLeftSkis, K::moveSkisLeft} : Side{&aniRightSkis, K::moveSkisRight};
      break;
    case K::runSkisMagnet:
      side = left ? Side{&aniLeftSkisMagnet, K::moveSkisMagnetLeft}
                  : Side{&aniRightSkisMagnet, K::moveSkisMagnetRight};
      break;
    case K::runRocket:
      side = left ? Side{&aniLeftRocket, K::moveRocketLeft}
                  : Side{&aniRightRocket, K::moveRocketRight};
      break;
    case K::runRocketMagnet:
      side = left ? Side{&aniLeftRocketMagnet, K::moveRocketMagnetLeft}
                  : Side{&aniRightRocketMagnet, K::moveRocketMagnetRight};
      break;
    case K::runCable:
      // Taking the address works because Pick returns a reference to a stored string, not a
      // temporary.
      side = left ? Side{&Pick(aniLeftCable), K::moveCableLeft}
                  : Side{&Pick(aniRightCable), K::moveCableRight};
      break;
    case K::runCableMagnet:
      side = left ? Side{&Pick(aniLeftCableMagnet), K::moveCableMagnetLeft}
                  : Side{&Pick(aniRightCableMagnet), K::moveCableMagnetRight};
      break;
    default:
      return;  // the trampoline flight has no side clips
  }
  Play(*this, *side.clip, side.kind, kSide);
}

void HeroController::ChooseJumpClip() {
  const bool power = Modules::usePower;
  switch (typeAniRun) {
    case K::runNormal:
      // With numSpeedAni 1 the sneaker jump loops at speed 2, the plain one plays once at 1.75.
      power ? Play(*this, Pick(aniJumpPower), K::jumpPower, kPowerJump)
            : Play(*this, Pick(aniJumpNormal), K::jumpNormal, kJump);
      break;
    case K::runMagnet:
      power ? Play(*this, Pick(aniJumpMagnetPower), K::jumpMagnetPower, kPowerJump)
            : Play(*this, Pick(aniJumpMagnet), K::jumpMagnet, kJump);
      break;
    // On a hoverboard the sneaker jump plays once, like the plain one.
    case K::runSkis:
      power ? Play(*this, Pick(aniJumpSkisPower), K::jumpSkisPower, kJump)
            : Play(*this, Pick(aniJumpSkis), K::jumpSkis, kJump);
      break;
    case K::runSkisMagnet:
      power ? Play(*this, Pick(aniJumpSkisMagnetPower), K::jumpSkisMagnetPower, kJump)
            : Play(*this, Pick(aniJumpSkisMagnet), K::jumpSkisMagnet, kJump);
      break;
    default:
      break;
  }
}

// Only picks a clip: neither this nor ChooseJumpClip sets statusHero, as SetAniFalling does.
// Flight modes have no such clips and fall through to default.
void HeroController::ChooseDownClip() {
  switch (typeAniRun) {
    case K::runNormal:
      Play(*this, Pick(aniDownNormal), K::downNormal, kOnce);
      break;
    case K::runMagnet:
      Play(*this, Pick(aniDownMagnet), K::downMagnet, kOnce);
      break;
    case K::runSkis:
      Play(*this, Pick(aniDownSkis), K::downSkis, kOnce);
      break;
    case K::runSkisMagnet:
      Play(*this, Pick(aniDownSkisMagnet), K::downSkisMagnet, kOnce);
      break;
    default:
      break;
  }
}

void HeroController::SetAniFalling() {
  switch (typeAniRun) {
    case K::runNormal:
      Play(*this, aniFallNormal, K::fallNormal, kOnce);
      break;
    case K::runMagnet:
      Play(*this, aniFallMagnet, K::fallMagnet, kOnce);
      break;
    case K::runSkis:
      Play(*this, aniFallSkis, K::fallSkis, kOnce);
      break;
    case K::runSkisMagnet:
      Play(*this, aniFallSkisMagnet, K::fallSkisMagnet, kOnce);
      break;
    default:
      break;
  }
  // Set even when no clip could start. The chaser records this status and plays its own fall clip
  // when the sample comes up.
  statusHero = StatusHero::fall;
}

void HeroController::SetAniRemoveJumperRocketCable() {
  switch (typeAniRun) {
    case K::runRocket:
    case K::runRocketMagnet:
      Play(*this, aniFallRocket, K::fallRocket, kOnce);
      break;
    case K::runJumper:
      Play(*this, aniFallJumper, K::fallJumper, kOnce);
      break;
    case K::runCable:
    case K::runCableMagnet:
      Play(*this, aniFallCable, K::fallCable, kOnce);
      break;
    default:
      break;
  }
  // Has to come last: the switch above needs the flight mode still in typeAniRun, and this call
  // overwrites it.
  SetAniAfterFall();
}

// Works the mode out from the hub's flags, so a board or magnet gained or lost during a flight is
// respected; the flags must be up to date before the call. It starts no clip.
void HeroController::SetAniAfterFall() {
  if (Modules::useSkis) {
    typeAniRun = Modules::useMagnet ? K::runSkisMagnet : K::runSkis;
  } else {
    typeAniRun = Modules::useMagnet ? K::runMagnet : K::runNormal;
  }
}

void HeroController::SetAniAddMagnet() {
  switch (typeAniRun) {
    case K::runNormal:
      typeAniRun = K::runMagnet;
      break;
    case K::runSkis:
      typeAniRun = K::runSkisMagnet;
      break;
    case K::runRocket:
      typeAniRun = K::runRocketMagnet;
      break;
    case K::runCable:
      typeAniRun = K::runCableMagnet;
      break;
    default:
      // Modes that already have the magnet keep their clip without a restart. The trampoline
      // flight has no magnet variant; SetAniAfterFall picks the magnet up from the flag
      // afterwards.
      return;
  }
  PlayRunClip();
}

// Goes by typeAniRun alone, so it makes no difference here whether the useMagnet flag has been
// cleared yet.
void HeroController::SetAniRemoveMagnet() {
  switch (typeAniRun) {
    case K::runMagnet:
      typeAniRun = K::runNormal;
      break;
    case K::runSkisMagnet:
      typeAniRun = K::runSkis;
      break;
    case K::runRocketMagnet:
      typeAniRun = K::runRocket;
      break;
    case K::runCableMagnet:
      typeAniRun = K::runCable;
      break;
    default:
      return;
  }
  PlayRunClip();
}

void HeroController::SetAniUseSkis() {
  if (typeAniRun == K::runNormal) {
    typeAniRun = K::runSkis;
  } else if (typeAniRun == K::runMagnet) {
    typeAniRun = K::runSkisMagnet;
  }
  engine::Animation* animation = aniHero.get();
  // Tested here because CallAniNew would silently do nothing, and the board's run clip is needed
  // in place of a missing call clip.
  if (animation && animation->HasClip(aniCallSkis)) {
    // typeAniRun is already the board mode, so the next PlayRunClip goes on with the board run.
    Play(*this, aniCallSkis, K::callSkis, kOnce);
    return;
  }
  const std::string& run = typeAniRun == K::runSkisMagnet ? aniRunSkisMagnet : aniRunSkis;
  Play(*this, run, typeAniRun, kOnce);
}

void HeroController::SetAniRemoveSkis() {
  if (typeAniRun == K::runSkis) {
    typeAniRun = K::runNormal;
  } else if (typeAniRun == K::runSkisMagnet) {
    typeAniRun = K::runMagnet;
  } else {
    // In any other mode, such as a flight, the playing clip must not be replaced.
    return;
  }
  PlayRunClip();
}

// Overwrites a board mode as well; SetAniAfterFall brings it back later if useSkis is still set.
void HeroController::SetAniAddRocket() {
  typeAniRun = Modules::useMagnet ? K::runRocketMagnet : K::runRocket;
  PlayRunClip();
}

void HeroController::SetAniAddCable() {
  typeAniRun = Modules::useMagnet ? K::runCableMagnet : K::runCable;
  PlayRunClip();
}

void HeroController::SetAniAddJumper() {
  typeAniRun = K::runJumper;
  // Played once, where PlayRunClip would loop it with the run's added speed.
  Play(*this, aniRunJumper, K::runJumper, kOnce);
}

void HeroController::SetAniAddBonus() {
  // Comes first so that the mode and clip set below have the last word.
  EndPowerUpsForBonus();
  typeAniRun = K::runNormal;
  Play(*this, aniRunBonus, K::runBonus, kOnce);
}

void HeroController::SetAniAddBalloon() {
  EndFlightsForBalloon();
  // Unlike the bonus, which goes to the plain run, this keeps the board and magnet modes if their
  // flags are set.
  SetAniAfterFall();
  Play(*this, aniMoveUp, K::balloonUp, kOnce);
}

// Leaves typeAniRun unchanged, so the run clip after the ride is the one from before it. There are
// only board versions, chosen by the magnet flag.
void HeroController::PlayWallRideClip(bool left) {
  if (Modules::useMagnet) {
    left ? Play(*this, aniLeftSkisWallMagnet, K::wallLeftSkisMagnet, kOnce)
         : Play(*this, aniRightSkisWallMagnet, K::wallRightSkisMagnet, kOnce);
  } else {
    left ? Play(*this, aniLeftSkisWall, K::wallLeftSkis, kOnce)
         : Play(*this, aniRightSkisWall, K::wallRightSkis, kOnce);
  }
}

void HeroController::PlayLookBackClip() {
  // Gives 0 or 1, so both sides are equally likely.
  if (engine::random().Range(0, 2) == 0) {
    Play(*this, aniSideLeft, K::seeSideLeft, kOnce);
  } else {
    Play(*this, aniSideRight, K::seeSideRight, kOnce);
  }
}

void HeroController::PlayIdleClip() {
  Play(*this, aniIdleMenu, K::idleMenu, kIdle);
}
