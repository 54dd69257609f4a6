// What a save costs the main thread: a guarded value and its twin flushed to a store on disk,
// once waiting for the disk (as every flush used to) and once written behind.

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "engine/PreferenceStore.h"
#include "platform/SqlitePreferences.h"
#include "support/AllocationCounter.h"

namespace {

struct StoreOnDisk {
  StoreOnDisk() {
    store = std::make_unique<engine::PreferenceStore>(
        platform::SqlitePreferences::Open(folder.path() / "prefs.sqlite3"));
    store->SetInt("SaveTotalUseGame", 1);
    store->Flush();  // a session's first flush waits in any case
  }

  TempDir folder{"trambolt-store"};  // first: it goes after the store has closed
  std::unique_ptr<engine::PreferenceStore> store;
};

void Save(benchmark::State& state, bool waitForTheDisk) {
  StoreOnDisk disk;
  auto& store = *disk.store;
  const std::string coins[] = {"1250", "1275"};
  const std::string twins[] = {"Xb7q", "Xb7w"};
  int i = 0;
  long allocations = 0;
  for (auto _ : state) {
    const long before = AllocationCount();
    store.SetString("SaveCoin", coins[i % 2]);
    store.SetString("SaveCoinmh", twins[i % 2]);
    store.Flush();
    if (waitForTheDisk) store.WaitForWrites();
    allocations += AllocationCount() - before;
    ++i;
  }
  state.counters["allocs_per_flush"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_SaveWaitingForTheDisk(benchmark::State& state) {
  Save(state, true);
}
BENCHMARK(BM_SaveWaitingForTheDisk)->Unit(benchmark::kMicrosecond);

void BM_SaveWrittenBehind(benchmark::State& state) {
  Save(state, false);
}
BENCHMARK(BM_SaveWrittenBehind)->Unit(benchmark::kMicrosecond);

}  // namespace
