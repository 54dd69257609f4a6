#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/ads/HouseAds.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"
#include "game/track/BarrierController.h"
#include "game/track/BarrierInformation.h"
#include "game/track/BonusRoadDown.h"
#include "game/track/ButtonItemBuy.h"
#include "game/track/TerrainController.h"
#include "game/ui/PageMainGame.h"

namespace {

constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHorizon = 160.0f;  // how far ahead the bot looks, in track units
constexpr float kSideRoom = 0.15f;  // kept between the hero and anything beside it
constexpr float kRoadTop = 0.05f;   // terrain this low is the road itself
constexpr float kRollRoom = 0.3f;   // a bar this far over the rolling hero's head is rolled under
constexpr float kJumpLead = 3.0f * kFrame;  // jump this much before the last possible moment
constexpr float kRollLead = 0.1f;           // roll this long before a bar, once on the ground
constexpr float kRollTime = 0.55f;          // well inside the roll clip's 0.75 s
// The hero's own motion, as its controller runs it: a jump's rise slows a little every frame,
// and the fall after it, or a roll in the air, starts with a kick down that grows with speed.
constexpr float kRiseSlowing = 0.01f;
constexpr float kRiseSlowest = 1.5f;
constexpr float kFallKick = 7.0f;
constexpr float kRollKick = 20.0f;
constexpr float kMoveMargin = 0.05f;  // seconds of slack planned around a lane change
constexpr float kReact = 0.15f;       // after a lane change, time to act before the next hazard
constexpr float kLookAhead = 3.0f;    // seconds: lanes clear for longer count as clear
constexpr float kStayBonus = 0.15f;   // seconds of clear way a lane change has to win
constexpr float kBusyCost = 0.1f;     // seconds a jump or roll ahead counts against a lane
constexpr float kCrashPause = 1.0f;   // the crash plays this long before the bot runs again
constexpr size_t kLongestJump = 600;  // frames: a bound on the jump's shape

unsigned LayerMask(const char* name) {
  return engine::Layers::Mask(engine::layers().NameToLayer(name));
}

bool Overlaps(float min, float max, float from, float to) {
  return min < to && max > from;
}

// Towards the hero, in units a second: the track's speed plus the barrier's own drive.
float ClosingSpeed(const engine::GameObject& object, const BarrierInformation* info,
                   float trackSpeed) {
  const BarrierController* barrier = nullptr;
  if (info) {
    if (engine::GameObject* parent = info->parentBarrier.get())
      barrier = parent->GetComponent<BarrierController>();
  }
  for (const engine::Transform* t = &object.transform(); t && !barrier; t = t->parent())
    barrier = t->gameObject().GetComponent<BarrierController>();
  if (!barrier || barrier->speedMove == 0.0f) return trackSpeed;
  const float drive = -barrier->speedMove * Modules::speedGame / engine::time().fixedDeltaTime;
  return std::max(1.0f, trackSpeed + drive);
}

}  // namespace

// A roll from the air kicks the hero down, and gravity adds to it.
float Autoplay::RollDownTime(float height) const {
  if (height <= 0.0f) return 0.0f;
  const float kick = kRollKick * Modules::speedGame * numSpeedAct_;
  const float gravity = -engine::physics().gravity.y;
  return (std::sqrt(kick * kick + 2.0f * gravity * height) - kick) / gravity;
}

// How soon the hero, coming down from high up, has its feet at that height over the road.
float Autoplay::FallTime(float height) const {
  const float gravity = -engine::physics().gravity.y;
  const float drop = std::max(0.0f, dropFrom_ - height);
  return (dropSpeed_ + std::sqrt(dropSpeed_ * dropSpeed_ + 2.0f * gravity * drop)) / gravity;
}

bool Autoplay::JumpShape::Above(float h, float& from, float& to) const {
  int first = -1;
  int last = -1;
  for (int i = 0; i < static_cast<int>(height.size()); ++i) {
    if (height[static_cast<size_t>(i)] <= h) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return false;
  from = static_cast<float>(first + 1) * kFrame;
  to = static_cast<float>(last + 1) * kFrame;
  return true;
}

// Follows the hero's own jump: the rise slows as it goes, a hover at the top (longer with
// sneakers, which also jump higher), then the kicked fall.
void Autoplay::ShapeJump(const HeroController& hero) {
  const bool power = Modules::usePower;
  const float rise = hero.numSpeedAct * (power ? hero.speedJumpPower : hero.speedJumpNormal);
  const float hover = hero.timeFallNormal + (power ? hero.timeFallPower : 0.0f);
  jump_.top = power ? hero.jumpPowerHeight : hero.jumpNormalHeight;
  jump_.height.clear();
  float y = 0.0f;
  float slow = 1.0f;
  while (y < jump_.top && jump_.height.size() < kLongestJump) {
    slow = std::min(slow + kRiseSlowing, kRiseSlowest);
    y = std::min(jump_.top, y + rise / slow * kFrame);
    jump_.height.push_back(y);
  }
  jump_.peak = jump_.height.size() - 1;
  for (float t = 0.0f; t < hover; t += kFrame) jump_.height.push_back(y);
  float fall = kFallKick * Modules::speedGame * hero.numSpeedAct;
  const float gravity = -engine::physics().gravity.y;
  while (y > 0.0f && jump_.height.size() < kLongestJump) {
    fall += gravity * kFrame;
    y -= fall * kFrame;
    jump_.height.push_back(std::max(0.0f, y));
  }
}

// Where the hero is in its jump, from its height: rising, at the top or falling.
void Autoplay::FollowFlight(const HeroController& hero) {
  inFlight_ = !hero.doneJumpHero;
  if (!inFlight_) return;
  const glm::vec3 at = hero.transform().position();
  flightBase_ = 0.0f;  // the road under the hero, or its level over a hole
  for (const Seen& s : seen_) {
    const engine::Bounds& b = s.box;
    if (s.terrain && b.max.y <= at.y + 0.1f &&
        Overlaps(b.min.z, b.max.z, -halfWidth_, halfWidth_) &&
        Overlaps(b.min.x, b.max.x, at.x - halfWidth_, at.x + halfWidth_))
      flightBase_ = std::max(flightBase_, b.max.y);
  }
  const float rel = at.y - flightBase_;
  // Higher than any jump (flying, or the fall after a flight): the bot keeps to where a fall
  // from here, which may start any moment, lands well.
  dropFrom_ = rel > jump_.top + 0.1f ? rel : 0.0f;
  if (dropFrom_ > 0.0f) {
    const auto* body = hero.gameObject().GetComponent<engine::Rigidbody>();
    dropSpeed_ = body ? body->velocity().y : 0.0f;
    return;
  }
  const std::vector<float>& h = jump_.height;
  size_t i = 0;
  if (hero.mesStartJump && rel < jump_.top - 1e-3f) {
    while (i < jump_.peak && h[i] < rel) ++i;
  } else if (hero.mesStartJump) {
    const float hovered =
        hero.countTimeFallNormal + (Modules::usePower ? hero.countTimeFallPower : 0.0f);
    i = jump_.peak + static_cast<size_t>(hovered / kFrame);
  } else {
    i = jump_.peak;
    while (i < h.size() && h[i] > rel) ++i;
  }
  flightStart_ = -static_cast<float>(i + 1) * kFrame;
}

// Every solid box of the track's segments within sight, with how it comes at the hero. The
// physics already keeps the colliders of shown objects, a small part of what the segments hold.
void Autoplay::Look(const HeroController& hero, const TerrainController& track, float speed) {
  seen_.clear();
  segments_.clear();
  for (const auto& segment : track.listShowTerrain) {
    if (const engine::GameObject* root = segment.get()) segments_.push_back(&root->transform());
  }
  auto inSegment = [&](const engine::Transform& t) {
    for (const engine::Transform* at = &t; at; at = at->parent()) {
      if (std::find(segments_.begin(), segments_.end(), at) != segments_.end()) return true;
    }
    return false;
  };
  const unsigned terrain = LayerMask("Terrain");
  const unsigned solid = terrain | LayerMask("Obstacle");
  for (const engine::BoxCollider* collider : engine::physics().shownColliders()) {
    const engine::GameObject& object = collider->gameObject();
    const unsigned layer = engine::Layers::Mask(object.layer());
    // Only an object's first collider counts. A trapdoor gives way under the hero: the bot
    // takes it for the hole it becomes.
    if (collider->isTrigger || !(layer & solid) ||
        object.GetComponent<engine::BoxCollider>() != collider ||
        object.GetComponent<BonusRoadDown>() || !inSegment(object.transform())) {
      continue;
    }
    const engine::Bounds box = collider->bounds();
    if (box.max.z < -halfWidth_ - 1.0f || box.min.z > kHorizon) continue;
    const auto* info = object.GetComponent<BarrierInformation>();
    const float closing = ClosingSpeed(object, info, speed);
    const bool slows = info && info->typeBarrier == TypeBarrier::slowSpeed;
    // Nothing that always fells the hero, or drives at it, is jumped or run onto.
    const bool passable =
        !(info && info->typeBarrier == TypeBarrier::alwaysFall) && closing == speed;
    seen_.push_back({box, closing, (layer & terrain) != 0, slows, passable});
  }
  for (int i = 0; i < 3; ++i) lanes_[i].x = static_cast<float>(i - 1) * hero.moveLeftRight;
}

// What the hero meets in one lane, and whether each thing can be jumped, rolled under or run
// onto from where the hero will stand when it comes.
void Autoplay::Plan(Lane& lane, float speed) const {
  std::vector<Floor>& floors = scratch_.floors;  // the road, then whatever the hero can run onto
  std::vector<const Seen*>& things = scratch_.things;
  std::vector<Floor>& road = scratch_.road;
  floors.clear();
  things.clear();
  road.clear();
  float chainEnd = -kNever;
  float reach = -halfWidth_;  // the road is unbroken from the hero's back to here
  for (const Seen& s : seen_) {
    const engine::Bounds& b = s.box;
    if (s.terrain) chainEnd = std::max(chainEnd, b.max.z);
    if (s.terrain && Overlaps(b.min.x, b.max.x, lane.x - halfWidth_, lane.x + halfWidth_))
      road.push_back({b.min.z, b.max.z, b.max.y});
    if (!Overlaps(b.min.x, b.max.x, lane.x - halfWidth_ - kSideRoom,
                  lane.x + halfWidth_ + kSideRoom))
      continue;
    if (s.terrain && b.max.y <= kRoadTop) {
      floors.push_back({b.min.z, b.max.z, b.max.y});
    } else if (b.max.z + halfWidth_ >= 0.0f) {
      things.push_back(&s);
    }
  }
  auto groundAt = [&](float from, float to) {
    float top = -kNever;
    for (const Floor& f : floors) {
      if (f.from <= to && f.to >= from) top = std::max(top, f.top);
    }
    return top;
  };
  lane.hazards.clear();

  // Holes in the road, between anything to stand on.
  std::sort(road.begin(), road.end(),
            [](const Floor& a, const Floor& b) { return a.from < b.from; });
  auto hole = [&](float from, float to) {
    if (to - from < 0.05f || from > kHorizon) return;
    float before = groundAt(from - 0.5f, from);
    if (before == -kNever) before = 0.0f;
    lane.hazards.push_back({Need::jump, (from - halfWidth_) / speed, (to + halfWidth_) / speed,
                            before + 0.05f, before});
  };
  for (const Floor& f : road) {
    if (f.from > reach) hole(reach, f.from);
    reach = std::max(reach, f.to);
  }
  if (reach < chainEnd) hole(reach, chainEnd);

  // The physics lifts the hero onto a rise only when the rise is lower than what the track
  // travels in a frame; anything taller pushes the hero back, as a wall does.
  const float climb = 0.8f * speed * kFrame;
  std::sort(things.begin(), things.end(),
            [](const Seen* a, const Seen* b) { return a->box.min.z < b->box.min.z; });
  for (const Seen* s : things) {
    const engine::Bounds& b = s->box;
    float ground = groundAt(b.min.z - 0.3f, b.min.z);
    if (ground == -kNever) ground = 0.0f;
    const float tNear = (b.min.z - halfWidth_) / s->speed;
    const float tFar = (b.max.z + halfWidth_) / s->speed;
    if (s->slows) {
      lane.hazards.push_back({Need::jump, tNear, tFar, b.max.y + 0.05f, ground});
    } else if (s->passable && b.max.y <= ground + climb) {
      floors.push_back({b.min.z, b.max.z, b.max.y});
    } else if (s->terrain) {
      lane.hazards.push_back({Need::avoid, tNear, tFar});
    } else if (b.min.y >= ground + height_ + 0.05f) {
      continue;  // clear over the hero's head
    } else if (s->passable && b.min.y >= ground + rollHeight_ + kRollRoom) {
      lane.hazards.push_back({Need::roll, tNear, tFar});
    } else if (s->passable) {
      lane.hazards.push_back({Need::jump, tNear, tFar, b.max.y + 0.1f, ground});
    } else {
      lane.hazards.push_back({Need::avoid, tNear, tFar});
    }
  }
  lane.ground = groundAt(-halfWidth_, halfWidth_);

  std::sort(lane.hazards.begin(), lane.hazards.end(),
            [](const Hazard& a, const Hazard& b) { return a.tNear < b.tNear; });
  PlanJumps(lane);
  lane.tAvoid = kNever;
  for (Hazard& h : lane.hazards) {
    // A roll must last the bar out and, from high up, reach the ground before it.
    const bool rollable = h.tFar - h.tNear <= kRollTime - kRollLead &&
                          h.tNear >= RollDownTime(feet_ - std::max(0.0f, lane.ground));
    if (h.need == Need::roll && !rollable) h.need = Need::avoid;
    if (h.need == Need::avoid && h.tFar > 0.0f)
      lane.tAvoid = std::min(lane.tAvoid, std::max(0.0f, h.tNear));
  }
}

// One flight may clear several hazards in a row, and the next take-off waits for the landing.
// A hazard that no flight clears closes the lane. The first take-off is as late as the later
// flights allow, less a little lead, so the longest stretch of the flight lies over the hazards.
void Autoplay::PlanJumps(Lane& lane) const {
  std::vector<Hazard>& hazards = lane.hazards;
  const float airtime = static_cast<float>(jump_.height.size()) * kFrame;
  float ready = 0.0f;
  if (inFlight_) {
    ready = dropFrom_ > 0.0f ? FallTime(0.0f) : flightStart_ + airtime;
    for (Hazard& h : hazards) {
      float from = 0.0f;
      float to = 0.0f;
      if (h.need != Need::jump || h.tFar <= 0.0f || h.tNear >= ready) continue;
      if (dropFrom_ > 0.0f) {
        h.cleared = h.tFar <= FallTime(h.top - flightBase_);
      } else {
        h.cleared = jump_.Above(h.top - flightBase_, from, to) && h.tNear >= flightStart_ + from &&
                    h.tFar <= flightStart_ + to;
      }
    }
  }
  std::vector<std::pair<float, float>>& flights = scratch_.flights;  // earliest, latest take-off
  flights.clear();
  for (size_t i = 0; i < hazards.size();) {
    if (hazards[i].need != Need::jump || hazards[i].tFar <= 0.0f || hazards[i].cleared) {
      ++i;
      continue;
    }
    float earliest = ready;
    float latest = kNever;
    size_t next = i;
    for (size_t j = i; j < hazards.size(); ++j) {
      const Hazard& h = hazards[j];
      float from = 0.0f;
      float to = 0.0f;
      if (h.tFar <= 0.0f || h.cleared) continue;
      if (h.need != Need::jump || !jump_.Above(h.top - hazards[i].base, from, to)) break;
      const float lo = std::max(earliest, h.tFar - to + kFrame);
      const float hi = std::min(latest, h.tNear - from - kFrame);
      if (lo > hi) break;
      earliest = lo;
      latest = hi;
      next = j + 1;
    }
    if (next == i) {
      hazards[i].need = Need::avoid;
      break;
    }
    flights.emplace_back(earliest, latest);
    ready = earliest + airtime;
    i = next;
  }
  lane.jumpAt = kNever;
  if (flights.empty()) return;
  float latest = kNever;
  for (size_t k = flights.size(); k-- > 0;) latest = std::min(flights[k].second, latest - airtime);
  lane.jumpAt = std::max(flights.front().first, latest - kJumpLead);
}

// Whether a lane change to toX now keeps the hero's body clear of everything beside and
// ahead of it, and leaves time to act in the new lane.
bool Autoplay::SafeMove(const HeroController& hero, float toX) const {
  const glm::vec3 at = hero.transform().position();
  const float distance = std::abs(toX - at.x);
  const float sideSpeed = hero.numSpeedAct * hero.speedMoveLeftRight;
  if (distance < 0.01f || sideSpeed <= 0.0f) return false;
  const float direction = toX > at.x ? 1.0f : -1.0f;
  const float duration = distance / sideSpeed;
  const Lane& target =
      lanes_[std::clamp(static_cast<int>(std::lround(toX / hero.moveLeftRight)) + 1, 0, 2)];
  // Jumps and rolls may start on the way; what closes the lane must be well off.
  if (target.jumpAt < 0.0f) return false;
  for (const Hazard& h : target.hazards) {
    if (h.need == Need::avoid && h.tFar > 0.0f && h.tNear < duration + kReact) return false;
  }
  const float low = std::min(at.y, target.ground) + 0.2f;
  const float high = at.y + height_ - 0.05f;
  const float until = duration + kReact;
  for (const Seen& s : seen_) {
    const engine::Bounds& b = s.box;
    if (b.max.y <= low || b.min.y >= high) continue;
    const float from = std::max(0.0f, (b.min.z - halfWidth_) / s.speed);
    const float to = std::min(until, (b.max.z + halfWidth_) / s.speed);
    for (float t = from; t <= to; t += 0.5f * kFrame) {
      const float x = at.x + direction * std::min(sideSpeed * t, distance);
      if (Overlaps(b.min.x, b.max.x, x - halfWidth_ - kSideRoom, x + halfWidth_ + kSideRoom))
        return false;
    }
  }
  return true;
}

// Jumps at the last safe moment, so the longest stretch of the jump lies over the hazard;
// rolls just before a bar, counting the drop to the ground when in the air.
void Autoplay::Act(HeroController& hero, const Lane& lane) const {
  const Hazard* roll = nullptr;
  bool overLowThing = false;  // rolling now would slam the hero onto it
  for (const Hazard& h : lane.hazards) {
    if (h.tFar <= 0.0f) continue;
    if (h.need == Need::jump && h.tNear <= kFrame) overLowThing = true;
    if (h.need == Need::roll && !roll) roll = &h;
  }
  const float feet = hero.transform().position().y;
  const float ground = lane.ground > -kNever ? lane.ground : 0.0f;
  const bool underBar = roll && roll->tNear <= kFrame;
  if (roll && !hero.isDown && !overLowThing) {
    if (roll->tNear <= kRollLead + RollDownTime(feet - ground)) hero.MoveDown(false);
  }
  if (lane.jumpAt <= 0.5f * kFrame && !underBar && hero.doneJumpHero) hero.MoveUp(false);
}

void Autoplay::Drive(HeroController& hero, const TerrainController& track) {
  const float speed = track.numEditSpeed * Modules::speedGame * Modules::speedAddMoreUse;
  if (speed < 1.0f) return;
  halfWidth_ = 0.5f * hero.originScaleX;
  feet_ = hero.transform().position().y;
  numSpeedAct_ = hero.numSpeedAct;
  height_ = hero.originScaleY;
  rollHeight_ = 0.5f * hero.originScaleY;
  ShapeJump(hero);
  Look(hero, track, speed);
  FollowFlight(hero);
  for (Lane& lane : lanes_) Plan(lane, speed);

  if (hero.doneMoveLeftRight && hero.doneBackHero) {
    const int current = std::clamp(hero.numberLaneNew, -1, 1) + 1;
    const float change = hero.moveLeftRight / (hero.numSpeedAct * hero.speedMoveLeftRight);
    // With no way through at a comfortable margin, the bot tries the tight one.
    float reach = 0.0f;
    int move = ChooseMove(current, change, kMoveMargin, reach);
    if (reach < kLookAhead) move = ChooseMove(current, change, 0.0f, reach);
    if (move != 0 && SafeMove(hero, lanes_[current + move].x))
      move < 0 ? hero.MoveLeft(false) : hero.MoveRight(false);
  }
  Act(hero, lanes_[std::clamp(hero.numberLaneNew, -1, 1) + 1]);
}

// How long the hero can keep going from each lane at each moment, by staying or changing lane,
// over the next few seconds; the first move of the longest way, fewest jumps and rolls on a tie.
int Autoplay::ChooseMove(int current, float change, float margin, float& reached) const {
  constexpr float kStep = 2.0f * kFrame;
  constexpr int kSteps = static_cast<int>(kLookAhead / kStep);
  // Truncation is the floor here: anything below zero clamps to the first step either way.
  auto stepOf = [&](float t) { return std::clamp(static_cast<int>(t / kStep), 0, kSteps); };
  // Per lane, how many of the steps before each one a hazard closes; a stretch of time is closed
  // when a step it touches is.
  std::array<std::array<int, kSteps + 2>, 3> closedBefore{};
  for (size_t lane = 0; lane < 3; ++lane) {
    std::array<int, kSteps + 2>& count = closedBefore[lane];
    for (const Hazard& h : lanes_[lane].hazards) {
      if (h.need != Need::avoid || h.tFar <= 0.0f || h.tNear >= kLookAhead) continue;
      for (int k = stepOf(h.tNear); k <= stepOf(h.tFar); ++k) count[static_cast<size_t>(k + 1)] = 1;
    }
    for (size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
  }
  auto closedSteps = [&](int lane, int from, int to) {
    const auto& count = closedBefore[static_cast<size_t>(lane)];
    return count[static_cast<size_t>(to + 1)] > count[static_cast<size_t>(from)];
  };
  auto closed = [&](int lane, float from, float to) {
    return closedSteps(lane, stepOf(from), stepOf(to));
  };
  // The hero leaves its lane in the first part of a change and fills the new one in the last;
  // the margins keep the bot from planning on escapes that need the exact frame.
  auto canMove = [&](int from, int to, float t) {
    return to >= 0 && to <= 2 && !closed(from, t, t + 0.6f * change + margin) &&
           !closed(to, t + 0.4f * change - margin, t + change + kReact);
  };
  const int changeSteps = static_cast<int>(std::ceil(change / kStep));
  std::array<std::array<float, 3>, kSteps + 1> reach;
  reach.fill({kLookAhead, kLookAhead, kLookAhead});
  // The loop below makes the tests of canMove() with each moment's steps worked out once for
  // all three lanes: it is most of what the bot costs.
  for (int k = kSteps - 1; k >= 0; --k) {
    const float t = static_cast<float>(k) * kStep;
    const int now = stepOf(t);
    const int next = stepOf(t + kStep);
    const int leaveEnd = stepOf(t + 0.6f * change + margin);
    const int enterFrom = stepOf(t + 0.4f * change - margin);
    const int enterTo = stepOf(t + change + kReact);
    // Whether the hero can leave each lane now, and fill each lane when the change ends.
    std::array<bool, 3> leaves{};
    std::array<bool, 3> enters{};
    for (int lane = 0; lane < 3; ++lane) {
      leaves[static_cast<size_t>(lane)] = !closedSteps(lane, now, leaveEnd);
      enters[static_cast<size_t>(lane)] = !closedSteps(lane, enterFrom, enterTo);
    }
    const auto& after = reach[static_cast<size_t>(std::min(kSteps, k + changeSteps))];
    for (size_t lane = 0; lane < 3; ++lane) {
      float best = closedSteps(static_cast<int>(lane), now, next)
                       ? t
                       : reach[static_cast<size_t>(k + 1)][lane];
      if (leaves[lane]) {
        if (lane > 0 && enters[lane - 1]) best = std::max(best, after[lane - 1]);
        if (lane < 2 && enters[lane + 1]) best = std::max(best, after[lane + 1]);
      }
      reach[static_cast<size_t>(k)][lane] = best;
    }
  }
  // Options compare by how far they lead, then by how long the lane they lead into stays open
  // (out of a closing lane, the sooner the better), then by the fewest jumps and rolls, with a
  // little in favour of staying.
  struct Option {
    int move;
    float reach, open, ease;
  };
  auto option = [&](int move) {
    const Lane& lane = lanes_[current + move];
    float ease = move == 0 ? kStayBonus : 0.0f;
    for (const Hazard& h : lane.hazards) {
      if (h.need != Need::avoid && h.tFar > 0.0f && h.tNear < kLookAhead) ease -= kBusyCost;
    }
    const size_t k = move == 0 ? 1 : static_cast<size_t>(std::min(kSteps, changeSteps));
    return Option{move, reach[k][static_cast<size_t>(current + move)],
                  std::min(lane.tAvoid, kLookAhead), ease};
  };
  auto better = [](const Option& a, const Option& b) {
    if (std::abs(a.reach - b.reach) > 0.5f * kStep) return a.reach > b.reach;
    if (std::abs(a.open - b.open) > 0.5f * kStep) return a.open > b.open;
    return a.ease > b.ease;
  };
  Option best = option(0);
  if (closed(current, 0.0f, kStep)) best.reach = 0.0f;
  for (int move : {-1, 1}) {
    if (!canMove(current, current + move, 0.0f)) continue;
    const Option o = option(move);
    if (better(o, best)) best = o;
  }
  reached = best.reach;
  return best.move;
}

void Autoplay::RestartAfterCrash(HeroController& hero, TerrainController& track) {
  Modules::statusGame = StatusGame::play;
  Modules::getPointFirst = false;
  Modules::runGameOverEffect = false;
  Modules::speedAddMoreUse = 1.0f;
  track.ResetTerrain();  // a fresh stretch of track, not the wreck
  hero.ReStart();
}

void Autoplay::Keep(const TerrainController& track) {
  const float score = Modules::scorePlayer;
  if (score > lastScore_) totals_.score += score - lastScore_;
  lastScore_ = score;
  const int coins = Modules::coinPlayer;
  if (coins > lastCoins_) totals_.coins += coins - lastCoins_;
  lastCoins_ = coins;
  // The chain's newest segment stays in it until the others have passed: it measures the run.
  if (engine::GameObject* mark = mark_.get(); mark && mark->activeSelf()) {
    const float moved = markZ_ - mark->transform().localPosition.z;
    if (moved > 0.0f && moved < 10.0f) totals_.distance += moved;
  }
  mark_ = track.listShowTerrain.empty() ? nullptr : track.listShowTerrain.back().get();
  if (engine::GameObject* mark = mark_.get()) markZ_ = mark->transform().localPosition.z;
}

// Room for several times what a long run ever shows at once, so the frame's lists never grow
// in play.
Autoplay::Autoplay() {
  seen_.reserve(1024);
  segments_.reserve(64);
  jump_.height.reserve(kLongestJump);
  scratch_.floors.reserve(64);
  scratch_.road.reserve(64);
  scratch_.things.reserve(1024);  // up to all that is seen
  scratch_.flights.reserve(16);
  for (Lane& lane : lanes_) lane.hazards.reserve(64);
}

void Autoplay::Step() {
  // An advert takes every tap while it is up: a player looks at it for a moment, then closes it.
  if (ads::HouseAdScreen* adverts = ads::HouseAdScreen::Find()) {
    using ads::HouseAdKind;
    if (adverts->Showing(HouseAdKind::Interstitial) || adverts->Showing(HouseAdKind::VideoAd) ||
        adverts->Showing(HouseAdKind::RewardedVideo)) {
      advertFor_ += engine::time().frameDeltaTime;
      if (advertFor_ >= kAdvertLook) {
        adverts->CloseTop();
        advertFor_ = 0.0f;
      }
      return;
    }
  }
  advertFor_ = 0.0f;
  engine::GameObject* object = Modules::mainCharacter.get();
  auto* hero = object ? object->GetComponent<HeroController>() : nullptr;
  TerrainController* track = TerrainController::Find();
  if (!hero || !track) return;
  Keep(*track);

  const StatusGame status = Modules::statusGame;
  if (status == StatusGame::over && wasRunning_) ++totals_.crashes;
  const bool running = Modules::RunGoingOn();
  if (running && !wasRunning_) ++totals_.runs;
  wasRunning_ = running;
  overFor_ = status == StatusGame::over ? overFor_ + engine::time().frameDeltaTime : 0.0f;

  if (status == StatusGame::menu) {
    if (PageMainGame* page = PageMainGame::Find()) page->ClickPlayGame(false);
  } else if (status == StatusGame::over) {
    LeavePages();
    if (!Modules::mesSaveMeBox && overFor_ >= kCrashPause) RestartAfterCrash(*hero, *track);
  } else if (status == StatusGame::play && Modules::gameGuide == "YES") {
    FollowGuide(*hero);  // the guide's road has nothing on it to drive round
  } else if (status == StatusGame::play) {
    Drive(*hero, *track);
  }
}

// The save-me offer runs out by itself; every other box and page after a crash is tapped on
// towards the next run. The box page takes a tap to open the box and one to go on.
void Autoplay::LeavePages() {
  for (const char* button :
       {"ButtonCloseBox", "ButtonCancel", "TapToContinue", "TapScene", "ButtonPlayClick"}) {
    if (Press(button)) break;
  }
}

// Left, right, jump, roll, hoverboard, then the head start, each after a look at the guide's
// words and once the hero is done with the last gesture.
void Autoplay::FollowGuide(HeroController& hero) {
  const int step = Modules::stepGuide;
  guideFor_ = step == guideStep_ ? guideFor_ + engine::time().frameDeltaTime : 0.0f;
  guideStep_ = step;
  const bool settled = hero.doneMoveLeftRight && hero.doneBackHero && hero.doneJumpHero &&
                       !hero.isDown && hero.statusHero == StatusHero::run;
  if (guideFor_ < kGuideLook || !settled) return;
  switch (step) {
    case 0:
      hero.MoveLeft(false);
      break;
    case 1:
      hero.MoveRight(false);
      break;
    case 2:
      hero.MoveUp(false);
      break;
    case 3:
      hero.MoveDown(false);
      break;
    case 4:
      hero.UseSkis();
      break;
    case 5:
      PressBooster("headStart");
      break;
    default:
      break;
  }
}

namespace {

// The first active, interactable button, depth first from the scene's roots, that matches.
template <typename Match>
engine::Button* FindButton(const Match& match) {
  engine::Button* found = nullptr;
  auto search = [&](auto& self, const engine::Transform& node) -> void {
    if (found || !node.gameObject().activeInHierarchy()) return;
    auto* button = node.gameObject().GetComponent<engine::Button>();
    if (button && button->interactable && match(*button)) {
      found = button;
      return;
    }
    for (const engine::Transform* child : node.children()) self(self, *child);
  };
  for (const engine::Transform* root : engine::Engine::Get().rootTransforms())
    search(search, *root);
  return found;
}

}  // namespace

// Clicks the first active button bound to that operation, as a finger would.
bool Autoplay::Press(const char* operation) {
  engine::Button* found =
      FindButton([&](const engine::Button& button) { return button.operation == operation; });
  return found && found->Click();
}

bool Autoplay::PressBooster(const char* code) {
  engine::Button* found = FindButton([&](const engine::Button& button) {
    const auto* booster = button.gameObject().GetComponent<ButtonItemBuy>();
    return booster && booster->codeItem == code;
  });
  return found && found->Click();
}

std::string Autoplay::Summary() const {
  char line[160];
  std::snprintf(line, sizeof line, "autoplay: score %lld, coins %lld, distance %.0f m, crashes %d",
                std::llround(totals_.score), totals_.coins, totals_.metres(), totals_.crashes);
  return line;
}
