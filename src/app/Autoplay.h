#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics.h"

class HeroController;
class TerrainController;

// A simple player for demos and soak runs. Called once a frame before the engine's tick, it
// reads the track ahead in each lane, picks a lane and an action (stay, change lane, jump, roll)
// in time for the track's speed and gives the hero the same commands a swipe would. It taps
// play in the menu and follows the first-run guide's gestures; after a crash it lets the save-me
// offer run out (it never spends keys) and taps through the gift, high-score, mystery-box and
// result pages into the next run, so it plays run after run. Deterministic: the same world gives
// the same commands.
class Autoplay {
 public:
  // Over the whole session, across runs.
  struct Totals {
    double score = 0.0;
    long long coins = 0;
    double distance = 0.0;  // track units run
    int crashes = 0;
    int runs = 0;                                     // started, the first one included
    double metres() const { return 0.5 * distance; }  // a unit is about half a metre
  };

  Autoplay();

  void Step();

  const Totals& totals() const { return totals_; }
  // "autoplay: score S, coins C, distance D m, crashes N"
  std::string Summary() const;

 private:
  enum class Need { jump, roll, avoid };
  // Something in a lane that the hero has to act for, timed from now: tNear when its near side
  // meets the hero's front, tFar when its far side leaves the hero's back.
  struct Hazard {
    Need need;
    float tNear;
    float tFar;
    float top = 0.0f;      // a jump's: the feet stay above this height
    float base = 0.0f;     // and take off from this one
    bool cleared = false;  // by the jump the hero is in
  };
  struct Lane {
    float x = 0.0f;
    float ground = 0.0f;  // under the hero now
    float tAvoid = 0.0f;  // first hazard that closes the lane
    float jumpAt = 0.0f;  // when to take off next
    std::vector<Hazard> hazards;
  };
  struct Seen {
    engine::Bounds box;
    float speed;  // towards the hero
    bool terrain;
    bool slows;
    bool passable;  // may be jumped, rolled under or run over
  };
  // The feet's height above the take-off, frame by frame at the headless step, through a jump:
  // rise, hover and the kicked fall.
  struct JumpShape {
    std::vector<float> height;
    float top = 0.0f;
    size_t peak = 0;  // the first frame at the top
    // The stretch of the jump, in seconds from the take-off, with the feet above h.
    bool Above(float h, float& from, float& to) const;
  };

  void Keep(const TerrainController& track);
  void Drive(HeroController& hero, const TerrainController& track);
  void Look(const HeroController& hero, const TerrainController& track, float speed);
  void Plan(Lane& lane, float speed) const;
  void PlanJumps(Lane& lane) const;
  void FollowFlight(const HeroController& hero);
  // -1 left, 0 stay, 1 right; reached: how far ahead, in seconds, that way is open.
  int ChooseMove(int current, float change, float margin, float& reached) const;
  bool SafeMove(const HeroController& hero, float toX) const;
  void Act(HeroController& hero, const Lane& lane) const;
  void ShapeJump(const HeroController& hero);
  float RollDownTime(float height) const;  // from that high to the ground, rolling
  float FallTime(float height) const;
  bool Press(const char* operation);
  // Clicks the run screen's booster button of that item code.
  bool PressBooster(const char* code);
  // The first-run guide's gesture for its current step, once the last one has played out.
  void FollowGuide(HeroController& hero);
  void LeavePages();
  // Where the scene has no run flow after a crash (no save-me box), as in tests of the track
  // alone, the bot starts the next run itself a moment after the crash.
  void RestartAfterCrash(HeroController& hero, TerrainController& track);

  Totals totals_;
  bool wasRunning_ = false;
  float overFor_ = 0.0f;
  float advertFor_ = 0.0f;  // how long an advert has been up
  float guideFor_ = 0.0f;   // how long the guide's step has been shown
  int guideStep_ = -1;
  static constexpr float kGuideLook = 0.5f;
  static constexpr float kAdvertLook = 0.5f;
  float lastScore_ = 0.0f;
  int lastCoins_ = 0;
  engine::Weak<engine::GameObject> mark_;  // a segment of the chain, to measure the run by
  float markZ_ = 0.0f;

  // Rebuilt every frame; kept to reuse their storage.
  struct Floor {
    float from, to, top;
  };
  struct Scratch {
    std::vector<Floor> floors, road;
    std::vector<const Seen*> things;
    std::vector<std::pair<float, float>> flights;
  };
  mutable Scratch scratch_;  // a lane's plan, one lane at a time
  std::vector<Seen> seen_;
  std::vector<const engine::Transform*> segments_;  // the shown segments' roots
  Lane lanes_[3];
  JumpShape jump_;
  bool inFlight_ = false;     // the hero is in a jump
  float flightStart_ = 0.0f;  // when it took off (so far negative)
  float flightBase_ = 0.0f;   // from what height
  float dropFrom_ = 0.0f;     // coming down from this high over the road, past any jump
  float dropSpeed_ = 0.0f;    // upwards, as it comes down
  float halfWidth_ = 0.8f;
  float height_ = 4.0f;
  float rollHeight_ = 2.0f;
  float feet_ = 0.0f;  // the hero's height now
  float numSpeedAct_ = 1.0f;
};
