// The hero running on a full chain with the real content: one frame (at 60 per second) and one
// physics step, with a gesture every half second so lanes, jumps and rolls all take their turn.

#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include "engine/Engine.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"

namespace {

HeroController* Hero() {
  engine::GameObject* object = Modules::mainCharacter.get();
  return object ? object->GetComponent<HeroController>() : nullptr;
}

HeroController* StartRun() {
  if (!EnterGame(false)) return nullptr;
  HeroController* hero = Hero();
  if (!hero) return nullptr;
  Modules::statusGame = StatusGame::play;
  hero->ReStart();
  return hero;
}

// Keeps the run going: a crash is undone at once, and gestures come at a steady beat.
void Drive(HeroController& hero, int frame) {
  if (Modules::statusGame != StatusGame::play) {
    Modules::statusGame = StatusGame::play;
    hero.ReStart();
  }
  switch (frame % 120) {
    case 0:
      hero.MoveLeft(true);
      break;
    case 30:
      hero.MoveUp(true);
      break;
    case 60:
      hero.MoveRight(true);
      break;
    case 90:
      hero.MoveDown(true);
      break;
    default:
      break;
  }
}

// Ticks of `step` seconds with the hero driven on the full chain.
void RunHero(benchmark::State& state, float step) {
  HeroController* hero = StartRun();
  if (!hero) {
    state.SkipWithError("no hero in the content");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    Drive(*hero, frame++);
    engine::Engine::Get().Tick(step);
  }
}

void BM_HeroFrame(benchmark::State& state) {
  RunHero(state, 1.0f / 60.0f);
}
BENCHMARK(BM_HeroFrame)->Unit(benchmark::kMicrosecond);

// A frame exactly one fixed step long runs one physics step with the hero and the chain live.
void BM_HeroPhysicsStep(benchmark::State& state) {
  RunHero(state, engine::time().fixedDeltaTime);
}
BENCHMARK(BM_HeroPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
