#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class BoxCollider;
class GameObject;
class Rigidbody;
class Transform;

// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  static Bounds FromCenterSize(const glm::vec3& center, const glm::vec3& size) {
    return {center - 0.5f * size, center + 0.5f * size};
  }
  glm::vec3 center() const { return 0.5f * (min + max); }
  glm::vec3 size() const { return max - min; }
  glm::vec3 extents() const { return 0.5f * (max - min); }
  // Both inclusive: a point on a face is inside, boxes sharing a face intersect.
  bool Contains(const glm::vec3& point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
  }
  bool Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(min, other.max)) &&
           glm::all(glm::lessThanEqual(other.min, max));
  }
  glm::vec3 ClosestPoint(const glm::vec3& point) const { return glm::clamp(point, min, max); }
};

// What a component hears about a solid contact. Everything is about the other side, except the
// normal, which points from the other collider towards the receiver (up, for a box landing).
struct Collision {
  BoxCollider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other side's body, if it has one
  glm::vec3 normal{0.0f};
  glm::vec3 point{0.0f};  // world space: the centre of the two boxes' overlap
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

// Our own small, deterministic physics for a world of axis-aligned boxes.
//
// Each fixed step (Engine::Tick runs one right after FixedUpdate):
//  1. dynamic bodies that are awake take gravity and move by their velocity;
//  2. each dynamic body is pushed out of the solid colliders it sinks into, along the axis of
//     smallest overlap (ties: y, then x, then z, so landing wins), and the velocity component
//     into the contact is zeroed. Deepest overlap first, so a box sliding over a seam between
//     two floor tiles rides over it instead of catching on the second tile's side. Dynamic
//     boxes settle lowest first (along gravity); each stands as solid ground for those that
//     settle after it, which stop closing in on it rather than pushing it;
//  3. contact events, after every body has its final place for the step.
//
// Which pairs touch: two colliders whose boxes overlap or lie within kContactOffset of each
// other, whose layers collide (IgnoreLayerCollision), and of which at least one side has a
// Rigidbody: dynamic and kinematic alike, so a kinematic runner moved by code hears about the
// static track it runs into. Two colliders without any body never touch, trigger or not.
// Colliders of one body, and colliders of an object and of its descendants, never touch each
// other: a hierarchy moves as one piece.
//
// A Rigidbody carries the colliders on its own GameObject only; a collider on a child object
// is a separate, bodiless collider unless the child has its own Rigidbody.
//
// Events, delivered to every component of both objects (even disabled components, as the usual
// scene engine does) as long as the object is active and not being destroyed:
//  - two solid colliders: Component::OnCollisionEnter once as they start touching and
//    OnCollisionExit once as they stop;
//  - a trigger and any other collider: Component::OnTriggerEnter once as they start to overlap.
//    Overlapping a trigger is never a push.
// A contact also ends when a collider is disabled, its object goes inactive or is being
// destroyed, or the layer matrix changes: the exit is reported at the next step. A collider
// destroyed before that reports the exit at once, from its OnDestroy, to the side that lives on.
//
// Order: colliders in creation order, pairs by the creation order of their colliders (the
// earlier-created side hears first), all exits of a step before its enters. No randomness and no
// addresses decide anything, so the same inputs give the same results.
//
// Sleep: a dynamic body whose velocity and movement stay below sleepSpeed for sleepDelay
// seconds sleeps: it stops integrating but still holds its contacts. A change of velocity, a
// contact beginning or ending, a push, or being moved by code wakes it.
//
// Limits: rotation is ignored (boxes stay axis-aligned; see BoxCollider); a body moving more
// than half of an obstacle's thickness in one step may come out on the far side.
class PhysicsWorld {
 public:
  static constexpr unsigned kAllLayers = ~0u;
  // Boxes this close count as touching, so resting contacts hold steadily.
  static constexpr float kContactOffset = 1e-3f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  float sleepSpeed = 0.05f;  // units per second
  float sleepDelay = 0.5f;   // seconds

  // The layer matrix: all layers collide with each other until told otherwise. Symmetric.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  void Step(float deltaTime);

  // Queries see the transforms as they are now. A ray starting inside a box does not hit that
  // box; the nearest hit wins, the earlier-created collider on a tie. Triggers are left out
  // unless asked for.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               unsigned layerMask, RaycastHit& hit, bool includeTriggers = false) const;
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance, unsigned layerMask,
                                     bool includeTriggers = false) const;
  // Colliders whose box touches the sphere, in creation order.
  std::vector<BoxCollider*> OverlapSphere(const glm::vec3& center, float radius, unsigned layerMask,
                                          bool includeTriggers = false) const;
  // The same into the caller's list (cleared first), which keeps its memory from call to call;
  // returns how many.
  size_t OverlapSphere(const glm::vec3& center, float radius, unsigned layerMask,
                       std::vector<BoxCollider*>& results, bool includeTriggers = false) const;
  // Enabled colliders on active objects, in creation order.
  const std::vector<BoxCollider*>& shownColliders() const { return shown_; }

 private:
  friend class BoxCollider;
  friend class Rigidbody;

  // One collider's state for the step being run, indexed like colliders_.
  struct Proxy {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    int body = -1;  // index into bodies_
    int next = -1;  // next proxy of the same body
    int layer = 0;
    bool live = false;
    bool trigger = false;
    bool ordered = false;  // in order_; kept from step to step
  };
  struct BodyState {
    glm::vec3 moved{0.0f};
    float depth = 0.0f;  // how far along gravity: the lowest settles first
    int first = -1;      // first proxy of this body
    bool live = false;
    bool dynamic = false;
    bool settled = false;
  };
  // Pairs are keyed by instance ids, which grow with creation order and are never reused.
  struct Contact {
    BoxCollider* a = nullptr;
    BoxCollider* b = nullptr;
    int idA = 0;
    int idB = 0;
    bool trigger = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // towards a
  };

  void Add(BoxCollider* collider);
  void Remove(BoxCollider* collider);
  void Renumber(size_t from);
  void Show(BoxCollider* collider);
  void Hide(BoxCollider* collider);
  void Add(Rigidbody* body);
  void Remove(Rigidbody* body);
  void EndContactsOf(BoxCollider* collider);

  bool LayersCollide(int layerA, int layerB) const;
  void ClearProxies();
  void Prepare();
  void Integrate(float deltaTime);
  void Resolve();
  void MoveBody(int body, const glm::vec3& delta);
  void FindContacts();
  void TestPair(int first, int second);
  void UpdateSleep(float deltaTime);
  void Report();

  std::vector<BoxCollider*> colliders_;  // creation order
  std::vector<Rigidbody*> bodies_;       // creation order
  std::array<std::uint32_t, 32> layerMasks_;
  // Enabled colliders on active objects, creation order: most of a track's colliders sit in
  // hidden pooled segments, and the step and the queries look only at these. A collider joins
  // on OnEnable, so the hooks of components before it on an object being shown do not see it.
  std::vector<BoxCollider*> shown_;
  bool orderStale_ = true;
  bool slotsMoved_ = true;  // proxies_ must be cleared in full
  bool stepping_ = false;
  int sweepAxis_ = 0;

  // Reused from step to step, so a steady scene allocates nothing.
  std::vector<Proxy> proxies_;
  std::vector<BodyState> bodyStates_;
  std::vector<int> resolveOrder_;  // dynamic bodies, lowest first
  std::vector<int> live_;          // live proxies, creation order
  std::vector<int> touched_;       // proxies the last Prepare set up, to clear in the next
  std::vector<int> order_;         // live proxies sorted along the sweep axis
  std::vector<float> sweepMin_;    // proxies' extents along the sweep axis
  std::vector<float> sweepMax_;
  std::vector<int> openWithBody_;  // the sweep's open boxes
  std::vector<int> openWithout_;
  std::vector<Contact> contacts_;  // touching after the last step
  std::vector<Contact> found_;     // being found this step
  std::vector<Contact> exits_;
  std::vector<Contact> enters_;
};

// Makes BoxCollider and Rigidbody known to templates. The app and tests call it once at start.
void RegisterPhysicsComponents();

}  // namespace engine
