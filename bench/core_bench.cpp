// Costs of the foundation: one frame of the loop, the save cipher, a guarded save that reaches
// disk, and the whole start-up load.

#include <filesystem>

#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"
#include "platform/SqlitePreferences.h"

namespace {

// Gives the per-frame and the fixed-step pass one tiny piece of work per object, so the loop's own
// cost dominates.
class Spinner : public engine::Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += engine::time().deltaTime(); }
  void FixedUpdate() override { angle *= 0.999f; }
};

// Members are built before the constructor body runs, so the folder exists by the time the store
// opens inside it. The reset has to come before the store is set, because a reset closes it.
struct TempStore {
  TempStore() {
    engine::Engine::Reset();
    engine::Engine::Get().SetPreferenceStore(std::make_unique<engine::PreferenceStore>(
        platform::SqlitePreferences::Open(folder.path() / "prefs.sqlite3")));
  }
  ~TempStore() { engine::Engine::Reset(); }  // the store closes before its folder goes
  TempDir folder{"trambolt-bench"};
};

void BM_FrameWithComponents(benchmark::State& state) {
  engine::Engine::Reset();
  auto& engine = engine::Engine::Get();
  for (int i = 0; i < state.range(0); ++i) {
    engine.CreateObject("Spinner")->AddComponent<Spinner>();
  }
  for (auto _ : state) engine.Tick(1.0f / 60.0f);
  // Counts component frames, not ticks: 50 iterations over 1000 objects report 50,000 items, so
  // the rates of both sizes compare per component.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000);

void BM_EncipherAndCheck(benchmark::State& state) {
  for (auto _ : state) {
    const std::string twin = SaveLoadData::MaHoaVigenere("001;002;003;004;005;006;007", "a1b2c");
    benchmark::DoNotOptimize(SaveLoadData::GiaiMaVigenere(twin, "a1b2c"));
  }
}
BENCHMARK(BM_EncipherAndCheck);

void BM_GuardedSaveToDisk(benchmark::State& state) {
  TempStore store;
  int coins = 0;
  for (auto _ : state) {
    // The count rises on every pass, so no save repeats the value already stored.
    SaveLoadData::SaveData("SaveCoin", std::to_string(++coins), true);
    // Waiting inside the loop charges each pass for its own disk write; without it, writes still
    // pending would go untimed.
    engine::prefs().WaitForWrites();
  }
}
BENCHMARK(BM_GuardedSaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_StartUpLoad(benchmark::State& state) {
  TempStore store;
  engine::device().OverrideSystemLanguage("English");
  Modules::LoadDataSave();  // the first start writes its entries; later starts only read
  for (auto _ : state) {
    // Each timed load starts from the same name, whatever the previous one left in the field.
    Modules::fbName = "Null";
    Modules::LoadDataSave();
  }
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
