/*
 * Moves boxes by velocity and gravity, pushes them out of each other, reports their contacts and
 * answers ray and sphere queries. A step copies the live shown colliders into proxies indexed by
 * slot, moves and pushes those proxies, writes each body's net move to its transform, then sweeps
 * the proxies for contacts and compares them with the last step's to send events. Queries skip the
 * proxies and read collider bounds directly. Slots follow creation order, so adding or removing a
 * collider shifts the later ones and makes the cached sweep order stale.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Rigidbody.h"
#include "engine/Template.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Overlaps this thin are float noise left by an earlier push, not sinking in.
constexpr float kPenetrationSlop = 1e-4f;
// Enough for a box wedged between a floor, a wall and a neighbour; stops a pathological pile.
constexpr int kMaxPushesPerBody = 8;

// Destroy marks only the root of a doomed subtree until the end of the frame.
bool Dying(const GameObject& object) {
  // With no destruction pending, the walk up the parents is skipped; this runs for every shown
  // collider in a step.
  if (!Engine::Get().destroyPending()) return false;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (t->gameObject().destroyRequested()) return true;
  }
  return false;
}

// A collider stays registered while disabled or doomed, so steps and queries ask here before they
// use it.
bool IsLive(const BoxCollider& collider) {
  return collider.isActiveAndEnabled() && !collider.destroyRequested() &&
         !Dying(collider.gameObject());
}

// Out-of-range layers act as Default.
int LayerIndex(int layer) {
  // Keeps the result usable as an index into layerMasks_ and as a shift count.
  return layer >= 0 && layer < Layers::kCount ? layer : 0;
}

// The cheap tests first: most queries look for a few layers, and liveness walks the hierarchy.
bool Queryable(const BoxCollider& collider, unsigned layerMask, bool includeTriggers) {
  return (includeTriggers || !collider.isTrigger) &&
         (layerMask & Layers::Mask(LayerIndex(collider.gameObject().layer()))) != 0 &&
         IsLive(collider);
}

glm::vec3 Overlap(const glm::vec3& minA, const glm::vec3& maxA, const glm::vec3& minB,
                  const glm::vec3& maxB) {
  // Per-axis depth of the shared region; a negative value is the gap. Spans 0..2 and 1..4 give 1,
  // spans 0..2 and 3..4 give -1. The boxes intersect when all three are positive.
  return glm::min(maxA, maxB) - glm::max(minA, minB);
}

// Ties go to y, then x, then z: landing wins.
int LeastAxis(const glm::vec3& overlap) {
  // Strict comparisons give the tie order: (0.3, 0.3, 0.9) stays on y, (0.1, 0.5, 0.1) goes to x.
  int axis = 1;
  if (overlap.x < overlap[axis]) axis = 0;
  if (overlap.z < overlap[axis]) axis = 2;
  return axis;
}

// +1 when a sits on the positive side of b along axis (or level with it), else -1.
float Side(const glm::vec3& minA, const glm::vec3& maxA, const glm::vec3& minB,
           const glm::vec3& maxB, int axis) {
  // Compares doubled centres, which saves halving both sides.
  return minA[axis] + maxA[axis] >= minB[axis] + maxB[axis] ? 1.0f : -1.0f;
}

// Parts of one hierarchy neither push nor touch each other. Siblings under a common parent are not
// covered, as neither is a child of the other.
bool InOneHierarchy(const GameObject& a, const GameObject& b) {
  return a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform());
}

enum class Event { kEnter, kExit, kTrigger };

void Send(BoxCollider& self, BoxCollider& other, const glm::vec3& normal, const glm::vec3& point,
          Event event) {
  GameObject& object = self.gameObject();
  // Checked for each receiver, because the handlers of the first object may have deactivated or
  // destroyed the second.
  if (!object.activeInHierarchy() || Dying(object)) return;
  const Collision collision{&other, &other.gameObject(), other.attachedRigidbody(), normal, point};
  // Components added by a handler hear from the next event on.
  const auto& components = object.components();
  // Handlers may add components and so reallocate the list, hence the index instead of an
  // iterator. The count is fixed up front, and the second bound covers a list that shrank.
  const size_t count = components.size();
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    Component* component = components[i].get();
    if (component->destroyRequested()) continue;
    switch (event) {
      case Event::kEnter:
        component->OnCollisionEnter(collision);
        break;
      case Event::kExit:
        component->OnCollisionExit(collision);
        break;
      case Event::kTrigger:
        component->OnTriggerEnter(other);
        break;
    }
  }
}

// Tells both sides, a first. The stored normal points from b towards a, so flipping it for b gives
// each receiver a normal pointing from the other box towards itself.
template <class Contact>
void Deliver(const Contact& contact, Event event) {
  Send(*contact.a, *contact.b, contact.normal, contact.point, event);
  Send(*contact.b, *contact.a, -contact.normal, contact.point, event);
}

// A sleeping body is skipped by Integrate, so one whose support has gone would hang in the air
// unless woken here.
void WakeDynamic(BoxCollider& collider) {
  if (!collider.gameObject().activeInHierarchy()) return;
  Rigidbody* body = collider.attachedRigidbody();
  if (body && !body->isKinematic && body->IsSleeping()) body->WakeUp();
}

// Slab test. Rays that start inside the box, or on it heading out, do not hit it.
bool RayBox(const Bounds& box, const glm::vec3& origin, const glm::vec3& direction,
            float maxDistance, RaycastHit& hit) {
  // Narrows the ray to the stretch inside all three slabs. For a box spanning 2..3 on x, a ray
  // from 0 along +x enters at 2 and leaves at 3.
  float entry = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  int axis = -1;
  float normalSign = 0.0f;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to this slab never crosses its faces: it misses if it starts outside,
    // otherwise the axis sets no limit. This also avoids dividing by almost zero.
    if (std::abs(direction[a]) < 1e-12f) {
      if (origin[a] < box.min[a] || origin[a] > box.max[a]) return false;
      continue;
    }
    const float inverse = 1.0f / direction[a];
    float in = (box.min[a] - origin[a]) * inverse;
    float out = (box.max[a] - origin[a]) * inverse;
    float sign = -1.0f;
    // Heading in the negative direction, the max face comes first. From 5 along -x to a box
    // spanning 2..3 the distances come out as 3 and 2; swapped, the ray enters at 2 through the
    // face with normal +x.
    if (in > out) {
      std::swap(in, out);
      sign = 1.0f;
    }
    if (in > entry) {
      entry = in;
      axis = a;
      normalSign = sign;
    }
    leave = std::min(leave, out);
    // It enters one slab after leaving another, so it passes beside the box.
    if (entry > leave) return false;
  }
  // A negative entry means the box is around or behind the origin. A ray starting on a face and
  // heading in has entry 0 and does hit; maxDistance itself still counts.
  if (axis < 0 || entry < 0.0f || entry > maxDistance) return false;
  hit.distance = entry;
  hit.point = origin + direction * entry;
  hit.point[axis] = normalSign < 0.0f ? box.min[axis] : box.max[axis];  // exactly on the face
  hit.normal = glm::vec3(0.0f);
  hit.normal[axis] = normalSign;
  return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
  // All bits set: every layer collides with every other until told otherwise.
  layerMasks_.fill(~0u);
  // Room for a busy step's contacts from the start, not grown in play.
  for (auto* list : {&contacts_, &found_, &exits_, &enters_}) list->reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders and bodies are not owned here; those that outlive the world must not keep a pointer
  // to it.
  for (BoxCollider* collider : colliders_) {
    collider->world_ = nullptr;
    collider->slot_ = -1;
    collider->shown_ = false;
  }
  for (Rigidbody* body : bodies_) body->world_ = nullptr;
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) return;
  const auto a = static_cast<size_t>(layerA);
  const auto b = static_cast<size_t>(layerB);
  // Both masks change together, so LayersCollide gives the same answer whichever layer comes
  // first. Ignoring 8 and 9 clears bit 9 in mask 8 and bit 8 in mask 9.
  if (ignore) {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  } else {
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) {
    return false;
  }
  return !LayersCollide(layerA, layerB);
}

// Does no range check of its own; proxies hold layers already passed through LayerIndex.
bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  return (layerMasks_[static_cast<size_t>(layerA)] >> layerB) & 1u;
}

void PhysicsWorld::Add(BoxCollider* collider) {
  // Kept in creation order, which Awake order may not be (templates wake leaves last).
  const int id = collider->GetInstanceID();
  auto at =
      std::upper_bound(colliders_.begin(), colliders_.end(), id,
                       [](int key, const BoxCollider* c) { return key < c->GetInstanceID(); });
  at = colliders_.insert(at, collider);
  // Everything from the insertion point on has moved up by one, so the stored slots there must be
  // rewritten.
  Renumber(static_cast<size_t>(at - colliders_.begin()));
  // The step's lists get their room as colliders are made, not in play when more show at once.
  const size_t most = colliders_.size();
  // Growing to at least double keeps a run of additions from reallocating each time.
  if (shown_.capacity() < most) shown_.reserve(std::max(most, 2 * shown_.capacity()));
  for (auto* list : {&live_, &order_, &openWithBody_, &openWithout_}) {
    if (list->capacity() < most) list->reserve(std::max(most, 2 * list->capacity()));
  }
  // A collider can be set up twice in a step: live, and as part of a body.
  if (touched_.capacity() < 2 * most) touched_.reserve(4 * most);
  if (sweepMax_.capacity() < most) sweepMax_.reserve(std::max(most, 2 * sweepMax_.capacity()));
  if (sweepMin_.capacity() < most) sweepMin_.reserve(std::max(most, 2 * sweepMin_.capacity()));
  if (proxies_.capacity() < most) proxies_.reserve(std::max(most, 2 * proxies_.capacity()));
}

void PhysicsWorld::Remove(BoxCollider* collider) {
  // Normally EndContactsOf ran already; this covers a world torn down without hooks.
  std::erase_if(contacts_, [&](const Contact& c) { return c.a == collider || c.b == collider; });
  // Must come before the collider leaves the world, or shown_ would keep a pointer to it.
  Hide(collider);
  auto at = std::find(colliders_.begin(), colliders_.end(), collider);
  if (at != colliders_.end()) {
    at = colliders_.erase(at);
    Renumber(static_cast<size_t>(at - colliders_.begin()));
  }
  collider->world_ = nullptr;
  collider->slot_ = -1;
}

// Proxies, touched_ and order_ all refer to colliders by slot. The two flags make ClearProxies
// reset every proxy and FindContacts build its order again, since the old numbers may now mean
// other colliders.
void PhysicsWorld::Renumber(size_t from) {
  for (size_t i = from; i < colliders_.size(); ++i) colliders_[i]->slot_ = static_cast<int>(i);
  orderStale_ = true;
  slotsMoved_ = true;
}

namespace {

bool EarlierCreated(const BoxCollider* a, const BoxCollider* b) {
  return a->GetInstanceID() < b->GetInstanceID();
}

}  // namespace

void PhysicsWorld::Show(BoxCollider* collider) {
  if (collider->shown_) return;
  collider->shown_ = true;
  // Sorted by instance id like colliders_, so live_ comes out in rising slot order and queries
  // meet colliders in creation order.
  shown_.insert(std::upper_bound(shown_.begin(), shown_.end(), collider, EarlierCreated), collider);
}

void PhysicsWorld::Hide(BoxCollider* collider) {
  if (!collider->shown_) return;
  collider->shown_ = false;
  // Ids are unique and do not change, so the binary search lands on the collider itself.
  const auto at = std::lower_bound(shown_.begin(), shown_.end(), collider, EarlierCreated);
  if (at != shown_.end() && *at == collider) shown_.erase(at);
}

void PhysicsWorld::Add(Rigidbody* body) {
  const int id = body->GetInstanceID();
  auto at = std::upper_bound(bodies_.begin(), bodies_.end(), id,
                             [](int key, const Rigidbody* b) { return key < b->GetInstanceID(); });
  bodies_.insert(at, body);
}

void PhysicsWorld::Remove(Rigidbody* body) {
  std::erase(bodies_, body);
  body->world_ = nullptr;
}

// Forgets the collider's contacts at once instead of waiting for the next Report, which would
// otherwise find them in contacts_. Trigger pairs go silently, as there is no exit event for them.
void PhysicsWorld::EndContactsOf(BoxCollider* collider) {
  // Take them out first: the exit handlers may end or start other contacts.
  std::vector<Contact> ended;
  std::erase_if(contacts_, [&](const Contact& c) {
    if (c.a != collider && c.b != collider) return false;
    if (!c.trigger) ended.push_back(c);
    return true;
  });
  for (const Contact& contact : ended) {
    // Both bodies are awake before either side's handlers run.
    WakeDynamic(*contact.a);
    WakeDynamic(*contact.b);
    Deliver(contact, Event::kExit);
  }
}

void PhysicsWorld::Step(float deltaTime) {
  // The flag turns away a Step called from a contact handler, which would overwrite the lists
  // Report is still walking.
  if (stepping_ || deltaTime <= 0.0f) return;
  stepping_ = true;
  Prepare();
  Integrate(deltaTime);
  Resolve();
  // Pushes act on the proxies, so each transform takes one net move here. This comes before
  // Report, so that handlers see the final positions.
  for (size_t i = 0; i < bodies_.size(); ++i) {
    const BodyState& state = bodyStates_[i];
    if (!state.dynamic || state.moved == glm::vec3(0.0f)) continue;
    Transform& t = bodies_[i]->transform();
    t.setPosition(t.position() + state.moved);
  }
  UpdateSleep(deltaTime);
  FindContacts();
  Report();
  stepping_ = false;
}

void PhysicsWorld::ClearProxies() {
  // After a renumbering, touched_ may name the wrong slots, so every proxy is reset. Bounds and
  // layer can stay stale, as Prepare fills them in for each live collider.
  if (slotsMoved_ || proxies_.size() != colliders_.size()) {
    proxies_.resize(colliders_.size());
    for (Proxy& proxy : proxies_) {
      proxy.body = -1;
      proxy.next = -1;
      proxy.live = false;
    }
    slotsMoved_ = false;
  } else {
    // The rest were cleared before and nothing set them up since.
    for (const int index : touched_) {
      Proxy& proxy = proxies_[static_cast<size_t>(index)];
      proxy.body = -1;
      proxy.next = -1;
      proxy.live = false;
    }
  }
  touched_.clear();
}

void PhysicsWorld::Prepare() {
  ClearProxies();
  // Runs parallel to bodies_: the same index means the same body throughout the step.
  bodyStates_.resize(bodies_.size());
  live_.clear();
  // Pools keep most colliders on hidden objects: only the shown ones are looked at.
  for (const BoxCollider* shown : shown_) {
    const BoxCollider& collider = *shown;
    const auto i = static_cast<size_t>(collider.slot_);
    Proxy& proxy = proxies_[i];
    proxy.live = IsLive(collider);
    // Need not be noted in touched_: ClearProxies had already left live false.
    if (!proxy.live) continue;
    touched_.push_back(static_cast<int>(i));
    const Bounds box = collider.bounds();
    proxy.min = box.min;
    proxy.max = box.max;
    proxy.layer = LayerIndex(collider.gameObject().layer());
    proxy.trigger = collider.isTrigger;
    live_.push_back(static_cast<int>(i));
  }
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& body = *bodies_[i];
    BodyState& state = bodyStates_[i];
    // The states are reused between steps; without this, moved, first and settled would carry
    // over.
    state = BodyState{};
    state.live = body.isActiveAndEnabled() && !body.destroyRequested() && !Dying(body.gameObject());
    state.dynamic = state.live && !body.isKinematic;
    if (!state.live) continue;
    if (state.dynamic && body.sleeping_) {
      const glm::vec3 position = body.transform().position();
      // The first step without a recorded position stores it, and later ones compare exactly. A
      // sleeping body is not integrated, so any difference came from outside the step.
      if (!body.sleptAtKnown_) {
        body.sleptAt_ = position;
        body.sleptAtKnown_ = true;
      } else if (position != body.sleptAt_) {
        body.WakeUp();  // moved by code
      }
    }
    // Links the body's colliders into a list through next, with the head in state.first and -1 as
    // the end. Only colliders on the body's own object join; those on child objects do not.
    for (const auto& component : body.gameObject().components()) {
      auto* collider = dynamic_cast<BoxCollider*>(component.get());
      if (!collider || collider->world_ != this || collider->slot_ < 0) continue;
      Proxy& proxy = proxies_[static_cast<size_t>(collider->slot_)];
      if (proxy.body >= 0) continue;  // a second body on one object: the first one keeps it
      proxy.body = static_cast<int>(i);
      proxy.next = state.first;
      state.first = collider->slot_;
      // Noted even when the collider is not live, because body and next now need clearing before
      // the next step.
      touched_.push_back(collider->slot_);
    }
  }
}

// Shifts the body's running total and all its proxies together. Integrate and Resolve both move
// bodies through here, so later overlap tests see the new place while the transform still has the
// old one.
void PhysicsWorld::MoveBody(int body, const glm::vec3& delta) {
  BodyState& state = bodyStates_[static_cast<size_t>(body)];
  state.moved += delta;
  for (int p = state.first; p >= 0; p = proxies_[static_cast<size_t>(p)].next) {
    proxies_[static_cast<size_t>(p)].min += delta;
    proxies_[static_cast<size_t>(p)].max += delta;
  }
}

void PhysicsWorld::Integrate(float deltaTime) {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& body = *bodies_[i];
    if (!bodyStates_[i].dynamic || body.sleeping_) continue;
    // Velocity changes first and the move uses the new value: from rest, with gravity -10 and a
    // 0.02 step, it becomes -0.2 and the body moves -0.004.
    if (body.useGravity) body.velocity_ += gravity * deltaTime;
    // Kinematic bodies were skipped above, so their velocity does not move them here.
    MoveBody(static_cast<int>(i), body.velocity_ * deltaTime);
  }
}

void PhysicsWorld::Resolve() {
  // Lowest first along gravity, so each box settles on ground that has already settled.
  resolveOrder_.clear();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyState& state = bodyStates_[i];
    if (!state.dynamic) continue;
    if (state.first >= 0) {
      const Proxy& proxy = proxies_[static_cast<size_t>(state.first)];
      // Larger means further along gravity. With gravity -10 on y, centres at 1 and 3 give -20 and
      // -60, so the lower box goes first.
      state.depth = glm::dot(proxy.min + proxy.max, gravity);
    }
    resolveOrder_.push_back(static_cast<int>(i));
  }
  std::sort(resolveOrder_.begin(), resolveOrder_.end(), [&](int a, int b) {
    const float da = bodyStates_[static_cast<size_t>(a)].depth;
    const float db = bodyStates_[static_cast<size_t>(b)].depth;
    // The index breaks ties, so equal depths resolve in the same order every time.
    return da > db || (da == db && a < b);
  });

  // Only self is ever pushed. Statics, kinematic bodies and settled dynamic ones stand still, so a
  // body's turn cannot disturb those before it. Sleeping bodies take a turn too and wake if
  // pushed.
  for (const int self : resolveOrder_) {
    BodyState& state = bodyStates_[static_cast<size_t>(self)];
    Rigidbody& body = *bodies_[static_cast<size_t>(self)];
    // Each push can create or clear other overlaps, so the search starts over with the moved
    // proxies.
    for (int round = 0; round < kMaxPushesPerBody; ++round) {
      // The deepest overlap first: the floor a box stands on before the next tile's edge.
      int bestOther = -1;
      float bestVolume = 0.0f;
      glm::vec3 bestOverlap(0.0f);
      const Proxy* bestMine = nullptr;
      for (int p = state.first; p >= 0; p = proxies_[static_cast<size_t>(p)].next) {
        const Proxy& mine = proxies_[static_cast<size_t>(p)];
        if (!mine.live || mine.trigger) continue;
        for (const int index : live_) {
          const auto o = static_cast<size_t>(index);
          const Proxy& other = proxies_[o];
          if (other.trigger || other.body == self || !LayersCollide(mine.layer, other.layer)) {
            continue;
          }
          // A dynamic box still to settle makes way for this one on its own turn.
          if (other.body >= 0) {
            const BodyState& them = bodyStates_[static_cast<size_t>(other.body)];
            if (them.dynamic && !them.settled) continue;
          }
          const glm::vec3 overlap = Overlap(mine.min, mine.max, other.min, other.max);
          if (overlap.x <= kPenetrationSlop || overlap.y <= kPenetrationSlop ||
              overlap.z <= kPenetrationSlop) {
            continue;
          }
          const float volume = overlap.x * overlap.y * overlap.z;
          // On equal volumes the first one found stays. The hierarchy walk comes after this test,
          // so it runs just for pairs that would become the new best.
          if (volume <= bestVolume) continue;
          if (InOneHierarchy(colliders_[static_cast<size_t>(p)]->gameObject(),
                             colliders_[o]->gameObject())) {
            continue;
          }
          bestMine = &mine;
          bestOther = static_cast<int>(o);
          bestVolume = volume;
          bestOverlap = overlap;
        }
      }
      // Nothing overlaps any more, so the body is done before its rounds run out.
      if (!bestMine) break;

      const Proxy& other = proxies_[static_cast<size_t>(bestOther)];
      int axis = LeastAxis(bestOverlap);
      float side = Side(bestMine->min, bestMine->max, other.min, other.max, axis);
      // A low ledge in the way is stepped onto rather than bumped into.
      const float rise = other.max.y - bestMine->min.y;
      // Needs the box to reach above the ledge. With its bottom at 1.0, a ledge top at 1.2 and a
      // stepOffset of 0.3, the rise is 0.2 and the box is lifted instead of pushed back.
      if (axis != 1 && body.stepOffset > 0.0f && rise <= body.stepOffset &&
          bestMine->max.y > other.max.y) {
        axis = 1;
        side = 1.0f;
        // The plain overlap can be too small: for a box spanning 0..2 and a ledge spanning
        // 0.2..0.3 it is 0.1, but clearing the top takes 0.3.
        bestOverlap.y = rise;
      }
      glm::vec3 push(0.0f);
      push[axis] = side * bestOverlap[axis];
      MoveBody(self, push);
      // Stop closing in; on a settled dynamic box, move along with it.
      float ground = 0.0f;
      if (other.body >= 0 && bodyStates_[static_cast<size_t>(other.body)].dynamic) {
        ground = bodies_[static_cast<size_t>(other.body)]->velocity_[axis];
      }
      // Only speed towards the other box is cut. Landing at -5 on a static floor gives 0, on a box
      // falling at -2 it gives -2; moving away at +3 is left alone.
      if ((body.velocity_[axis] - ground) * side < 0.0f) body.velocity_[axis] = ground;
      if (body.sleeping_) body.WakeUp();
    }
    // From here on, bodies later in the order treat this one as solid.
    state.settled = true;
  }
}

void PhysicsWorld::UpdateSleep(float deltaTime) {
  const float limit = sleepSpeed;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& body = *bodies_[i];
    if (!bodyStates_[i].dynamic || body.sleeping_) continue;
    // Both tests count. A box on the floor sinks a little under gravity and is pushed back, so its
    // net move is near zero, while a body shoved along by others may have little velocity yet
    // still be moving.
    const bool resting = glm::length(body.velocity_) <= limit &&
                         glm::length(bodyStates_[i].moved) <= limit * deltaTime;
    if (!resting) {
      // Rest has to be unbroken: one restless step starts the count again.
      body.restTime_ = 0.0f;
      continue;
    }
    body.restTime_ += deltaTime;
    if (body.restTime_ >= sleepDelay) body.Sleep();
  }
}

void PhysicsWorld::FindContacts() {
  // Sweep along the axis where the boxes spread most: along the track, in a runner.
  glm::vec3 sum(0.0f);
  glm::vec3 sumSquares(0.0f);
  for (const int index : live_) {
    const Proxy& proxy = proxies_[static_cast<size_t>(index)];
    const glm::vec3 c = 0.5f * (proxy.min + proxy.max);
    sum += c;
    sumSquares += c * c;
  }
  int axis = sweepAxis_;
  if (!live_.empty()) {
    const auto live = static_cast<float>(live_.size());
    const glm::vec3 mean = sum / live;
    // Variance of the centres per axis. Centres at 0, 10 and 20 on x give 500/3 - 100, about 66.7;
    // an axis where all centres agree gives about 0.
    const glm::vec3 spread = sumSquares / live - mean * mean;
    axis = spread.x >= spread.y ? 0 : 1;
    if (spread.z > spread[axis]) axis = 2;
  }
  sweepMin_.resize(proxies_.size());
  sweepMax_.resize(proxies_.size());
  for (const int index : live_) {
    const auto i = static_cast<size_t>(index);
    sweepMin_[i] = proxies_[i].min[axis];
    sweepMax_[i] = proxies_[i].max[axis];
  }
  auto less = [&](int a, int b) {
    const float ka = sweepMin_[static_cast<size_t>(a)];
    const float kb = sweepMin_[static_cast<size_t>(b)];
    // The slot breaks ties, so boxes starting level, such as tiles in a row, keep a fixed order.
    return ka < kb || (ka == kb && a < b);
  };
  // A new axis makes the old order meaningless, and a full sort is then cheaper than inserting one
  // by one.
  const bool resort = orderStale_ || axis != sweepAxis_;
  if (orderStale_) {
    // Slots moved: start the order afresh.
    order_.clear();
    // This flag says whether a slot is in order_, which lets newcomers be spotted without a
    // search. It must match the list just emptied.
    for (Proxy& proxy : proxies_) proxy.ordered = false;
    orderStale_ = false;
  }
  // Keep last step's order for the boxes still live, and add the ones that came alive.
  size_t stillLive = 0;
  for (const int index : order_) {
    Proxy& proxy = proxies_[static_cast<size_t>(index)];
    if (proxy.live) {
      // Compacts in place; the write position never passes the read position.
      order_[stillLive++] = index;
    } else {
      proxy.ordered = false;
    }
  }
  order_.resize(stillLive);
  for (const int index : live_) {
    Proxy& proxy = proxies_[static_cast<size_t>(index)];
    if (proxy.ordered) continue;
    proxy.ordered = true;
    // Newcomers go at the end, and the sort below carries them to their place.
    order_.push_back(index);
  }
  if (resort) {
    std::sort(order_.begin(), order_.end(), less);
    sweepAxis_ = axis;
  } else {
    // Boxes barely move between steps: insertion sort is close to one pass.
    for (size_t i = 1; i < order_.size(); ++i) {
      const int value = order_[i];
      size_t j = i;
      for (; j > 0 && less(value, order_[j - 1]); --j) order_[j] = order_[j - 1];
      order_[j] = value;
    }
  }

  found_.clear();
  openWithBody_.clear();
  openWithout_.clear();
  auto close = [&](std::vector<int>& open, float start) {
    size_t kept = 0;
    for (const int i : open) {
      // Boxes come in order of their start, so one that ends before this start cannot reach any
      // later box either. With an offset of 0.01 and a box starting at 5, one ending at 4.98 is
      // dropped.
      if (sweepMax_[static_cast<size_t>(i)] >= start) open[kept++] = i;
    }
    open.resize(kept);
  };
  for (const int index : order_) {
    const Proxy& proxy = proxies_[static_cast<size_t>(index)];
    const float start = sweepMin_[static_cast<size_t>(index)] - kContactOffset;
    close(openWithBody_, start);
    for (const int open : openWithBody_) TestPair(open, index);
    // Two bodiless boxes never touch, and they are most of a track: only a box with a body
    // looks at them.
    if (proxy.body >= 0) {
      close(openWithout_, start);
      for (const int open : openWithout_) TestPair(open, index);
      openWithBody_.push_back(index);
    } else {
      openWithout_.push_back(index);
    }
  }
  // Report merges this list with the previous one, which works only if both are in id order.
  std::sort(found_.begin(), found_.end(), [](const Contact& x, const Contact& y) {
    return x.idA < y.idA || (x.idA == y.idA && x.idB < y.idB);
  });
}

void PhysicsWorld::TestPair(int first, int second) {
  // Slots follow instance ids, so the lower slot is always a. A pair thus has one form whichever
  // box the sweep met first, and Report can match it between steps.
  const size_t lo = static_cast<size_t>(std::min(first, second));
  const size_t hi = static_cast<size_t>(std::max(first, second));
  const Proxy& a = proxies_[lo];
  const Proxy& b = proxies_[hi];
  if (a.body < 0 && b.body < 0) return;
  // Both are on the same body; the bodiless pair, also equal at -1, has already gone.
  if (a.body == b.body) return;
  if (!LayersCollide(a.layer, b.layer)) return;
  const glm::vec3 overlap = Overlap(a.min, a.max, b.min, b.max);
  // Boxes pushed exactly apart have an overlap of 0, and rounding may leave a tiny gap. The margin
  // keeps such a resting pair in contact instead of flickering between exit and enter.
  if (overlap.x < -kContactOffset || overlap.y < -kContactOffset || overlap.z < -kContactOffset) {
    return;
  }
  BoxCollider* colliderA = colliders_[lo];
  BoxCollider* colliderB = colliders_[hi];
  if (InOneHierarchy(colliderA->gameObject(), colliderB->gameObject())) return;
  Contact& contact = found_.emplace_back();
  contact.a = colliderA;
  contact.b = colliderB;
  contact.idA = colliderA->GetInstanceID();
  contact.idB = colliderB->GetInstanceID();
  contact.trigger = a.trigger || b.trigger;
  // Middle of the shared region, or of the gap if they do not quite meet: spans 0..2 and 1..4 give
  // 1.5.
  contact.point = 0.5f * (glm::max(a.min, b.min) + glm::min(a.max, b.max));
  const int axis = LeastAxis(overlap);
  contact.normal = glm::vec3(0.0f);
  contact.normal[axis] = Side(a.min, a.max, b.min, b.max, axis);
}

void PhysicsWorld::Report() {
  auto before = [](const Contact& x, const Contact& y) {
    if (x.idA != y.idA) return x.idA < y.idA;
    if (x.idB != y.idB) return x.idB < y.idB;
    // With the trigger flag in the key, a pair that changes from solid to trigger counts as one
    // contact ended and another begun.
    return x.trigger < y.trigger;
  };
  exits_.clear();
  enters_.clear();
  size_t i = 0;
  size_t j = 0;
  // Walks both sorted lists at once. With (1,2) and (1,5) before and (1,5) and (3,4) now, the
  // first exits, (1,5) goes on without an event and (3,4) enters.
  while (i < contacts_.size() || j < found_.size()) {
    if (j == found_.size() || (i < contacts_.size() && before(contacts_[i], found_[j]))) {
      if (!contacts_[i].trigger) exits_.push_back(contacts_[i]);
      ++i;
    } else if (i == contacts_.size() || before(found_[j], contacts_[i])) {
      enters_.push_back(found_[j]);
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  // Done before any handler runs, so an EndContactsOf called from one edits the current contacts
  // and not the lists being delivered. The old storage is reused next step.
  std::swap(contacts_, found_);

  for (const Contact& contact : exits_) {
    WakeDynamic(*contact.a);
    WakeDynamic(*contact.b);
  }
  for (const Contact& contact : enters_) {
    // Passing through a trigger does not disturb a sleeping body.
    if (contact.trigger) continue;
    WakeDynamic(*contact.a);
    WakeDynamic(*contact.b);
  }
  for (const Contact& contact : exits_) Deliver(contact, Event::kExit);
  for (const Contact& contact : enters_) {
    Deliver(contact, contact.trigger ? Event::kTrigger : Event::kEnter);
  }
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           unsigned layerMask, RaycastHit& hit, bool includeTriggers) const {
  const float length = glm::length(direction);
  // Written this way round to turn away a NaN length as well as zero.
  if (!(length > 0.0f)) return false;
  const glm::vec3 unit = direction / length;
  bool found = false;
  RaycastHit candidate;
  for (BoxCollider* collider : shown_) {
    if (!Queryable(*collider, layerMask, includeTriggers)) continue;
    if (!RayBox(collider->bounds(), origin, unit, maxDistance, candidate)) continue;
    // At equal distance the hit already held stays, which is the collider created earlier.
    if (found && candidate.distance >= hit.distance) continue;
    candidate.collider = collider;
    hit = candidate;
    found = true;
  }
  return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 unsigned layerMask, bool includeTriggers) const {
  std::vector<RaycastHit> hits;
  const float length = glm::length(direction);
  if (!(length > 0.0f)) return hits;
  const glm::vec3 unit = direction / length;
  RaycastHit candidate;
  for (BoxCollider* collider : shown_) {
    if (!Queryable(*collider, layerMask, includeTriggers)) continue;
    if (!RayBox(collider->bounds(), origin, unit, maxDistance, candidate)) continue;
    candidate.collider = collider;
    hits.push_back(candidate);
  }
  // Stable, so hits at the same distance stay in creation order.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
    return x.distance < y.distance;
  });
  return hits;
}

std::vector<BoxCollider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                      unsigned layerMask,
                                                      bool includeTriggers) const {
  std::vector<BoxCollider*> found;
  OverlapSphere(center, radius, layerMask, found, includeTriggers);
  return found;
}

size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, unsigned layerMask,
                                   std::vector<BoxCollider*>& results, bool includeTriggers) const {
  // Old contents are dropped but the capacity stays, so a caller that passes the same vector again
  // avoids allocating.
  results.clear();
  for (BoxCollider* collider : shown_) {
    if (!Queryable(*collider, layerMask, includeTriggers)) continue;
    const Bounds box = collider->bounds();
    const glm::vec3 offset = box.ClosestPoint(center) - center;
    // Compares squares to save a root, and touching counts: a centre at height 5 with radius 1
    // finds a box below it whose top is at 4.
    if (glm::dot(offset, offset) <= radius * radius) results.push_back(collider);
  }
  return results.size();
}

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
}

}  // namespace engine
