// The running track with the real content: one frame (at 60 per second) and one physics step.

#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include "engine/Engine.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/track/TerrainController.h"

namespace {

// A run on a full chain.
bool StartRun() {
  if (!EnterGame(false)) return false;
  Modules::statusGame = StatusGame::play;
  const TerrainController* track = TerrainController::Find();
  return track && !track->listShowTerrain.empty();
}

void BM_TrackFrame(benchmark::State& state) {
  if (!StartRun()) {
    state.SkipWithError("no track content");
    return;
  }
  for (auto _ : state) {
    engine::Engine::Get().Tick(1.0f / 60.0f);
    if (Modules::statusGame != StatusGame::play) Modules::statusGame = StatusGame::play;
  }
  state.counters["objects"] = static_cast<double>(engine::Engine::Get().objectCount());
}
BENCHMARK(BM_TrackFrame)->Unit(benchmark::kMicrosecond);

void BM_TrackPhysicsStep(benchmark::State& state) {
  if (!StartRun()) {
    state.SkipWithError("no track content");
    return;
  }
  // A frame exactly one fixed step long runs one physics step with the whole chain live.
  for (auto _ : state) engine::Engine::Get().Tick(engine::time().fixedDeltaTime);
}
BENCHMARK(BM_TrackPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
