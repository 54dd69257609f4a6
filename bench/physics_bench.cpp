// Cost of one physics step on a stretch of track: 300 static boxes (floor tiles, barriers and
// coin triggers), 20 kinematic ones moved by code (the runner and oncoming trains) and one dynamic
// crate sliding over the tile seams. Also one raycast against the same world.

#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include "support/AllocationCounter.h"

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kTrackLength = 600.0f;
constexpr float kLanes[] = {-2.5f, 0.0f, 2.5f};

engine::GameObject* Box(const glm::vec3& position, const glm::vec3& size, bool trigger = false) {
  engine::GameObject* object = engine::Engine::Get().CreateObject("box");
  object->transform().localPosition = position;
  auto* collider = object->AddComponent<engine::BoxCollider>();
  collider->size = size;
  collider->isTrigger = trigger;
  return object;
}

struct Track {
  Track() {
    engine::Engine::Reset();
    for (int row = 0; row < 60; ++row) {  // 180 tiles
      for (const float lane : kLanes) Box({lane, -0.5f, 10.0f * row + 5.0f}, {2.5f, 1, 10});
    }
    // Barriers and trains keep to two lanes: the crate slides down the third, never crushed.
    for (int i = 0; i < 60; ++i) {  // 60 barriers, 60 coins
      Box({kLanes[i % 2], 0.75f, 10.0f * i + 7.0f}, {2, 1.5f, 0.5f});
      Box({kLanes[(i + 1) % 3], 1.0f, 10.0f * i + 3.0f}, glm::vec3(1.0f), true);
    }
    hero = Box({0, 2, 5}, {1.6f, 4, 1.6f});
    hero->AddComponent<engine::Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 19; ++i) {
      engine::GameObject* train = Box({kLanes[i % 2], 1.5f, 30.0f * i + 20.0f}, {2, 3, 20});
      train->AddComponent<engine::Rigidbody>()->isKinematic = true;
      trains[i] = train;
    }
    crate = Box({2.5f, 0.5f, 5}, glm::vec3(1.0f));
    crate->AddComponent<engine::Rigidbody>()->setVelocity({0, 0, 5});
  }
  ~Track() { engine::Engine::Reset(); }

  // Touching pairs right now, to show the scene is busy: one query box per kinematic or dynamic.
  int Contacts() const {
    int count = 0;
    for (engine::GameObject* object : trains) count += Touching(object);
    return count + Touching(hero) + Touching(crate);
  }
  static int Touching(engine::GameObject* object) {
    const engine::Bounds box = object->GetComponent<engine::BoxCollider>()->bounds();
    const float reach = glm::length(box.size()) * 0.5f + 0.01f;
    int count = 0;
    for (auto* other : engine::physics().OverlapSphere(box.center(), reach,
                                                       engine::PhysicsWorld::kAllLayers, true)) {
      if (other->gameObject().GetInstanceID() != object->GetInstanceID() &&
          other->bounds().Intersects(box)) {
        ++count;
      }
    }
    return count;
  }

  // What the game's code does between steps: move the kinematic boxes, loop them round.
  void Advance() {
    auto wrap = [](engine::GameObject* object, float dz) {
      glm::vec3& p = object->transform().localPosition;
      p.z += dz;
      if (p.z < 0.0f) p.z += kTrackLength;
      if (p.z > kTrackLength) p.z -= kTrackLength;
    };
    wrap(hero, 0.3f);
    for (engine::GameObject* train : trains) wrap(train, -0.2f);
    if (crate->transform().localPosition.z > kTrackLength - 10.0f) {
      crate->transform().localPosition.z = 5.0f;
    }
    engine::physics().Step(kStep);
  }

  engine::GameObject* hero = nullptr;
  engine::GameObject* crate = nullptr;
  engine::GameObject* trains[19] = {};
};

void BM_PhysicsStep(benchmark::State& state) {
  Track track;
  for (int i = 0; i < 100; ++i) track.Advance();  // reach the steady state
  // Counted apart from the timed loop, which the framework itself may allocate around.
  const long before = AllocationCount();
  for (int i = 0; i < 1000; ++i) track.Advance();
  state.counters["allocations_in_1000_steps"] = static_cast<double>(AllocationCount() - before);
  state.counters["contacts"] = static_cast<double>(track.Contacts());
  for (auto _ : state) track.Advance();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep);

void BM_PhysicsRaycast(benchmark::State& state) {
  Track track;
  track.Advance();
  const glm::vec3 origin = track.hero->transform().position();
  engine::RaycastHit hit;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        engine::physics().Raycast(origin, {0, 0, 1}, 50.0f, engine::PhysicsWorld::kAllLayers, hit));
  }
}
BENCHMARK(BM_PhysicsRaycast);

}  // namespace
