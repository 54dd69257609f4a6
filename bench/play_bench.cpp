// What a played run costs: the bot at the wheel of the real game on a fresh install, with the
// real content and a save store on disk, from the menu on, run after run.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "app/Autoplay.h"
#include "app/FrameLog.h"
#include "engine/Engine.h"
#include "game/core/GameContent.h"
#include "game/core/GameSettings.h"
#include "game/core/Modules.h"
#include "platform/SqlitePreferences.h"
#include "support/AllocationCounter.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;  // the headless game's frame
constexpr int kWarmUpSeconds = 10;     // of each run: pools filled, first segments built

// A fresh install in a folder of its own, as the game sets one up.
class FreshInstall {
 public:
  FreshInstall() {
    engine::Engine::Reset();
    Modules::ResetFields();
    auto& engine = engine::Engine::Get();
    engine.random.Seed(7);
    engine.device.UseDataFolder(folder_.path());
    engine.SetPreferenceStore(std::make_unique<engine::PreferenceStore>(
        platform::SqlitePreferences::Open(folder_.path() / "prefs.sqlite3")));
    engine.input.SetWindowSize({540.0f, 960.0f});
    GameSettings::Load(std::filesystem::path(TRAMBOLT_CONTENT_DIR) / "settings.json").Apply();
    GameContent::Load(TRAMBOLT_CONTENT_DIR);
    RegisterGameScenes();
    engine.LoadScene("Loading");
    engine.Tick(0.0f);
  }
  ~FreshInstall() { engine::Engine::Reset(); }  // the store closes before its folder goes
  FreshInstall(const FreshInstall&) = delete;
  FreshInstall& operator=(const FreshInstall&) = delete;

 private:
  TempDir folder_{"trambolt-play"};
};

// Per tick of the game scene, bot included: simulated seconds per wall second, heap
// allocations (over the whole run and after the warm-up) and the longest tick, in wall time and
// in the main thread's own CPU time (a shared machine takes the core away now and then). The bot's
// totals are shown too, so a change that should not touch play can be seen not to.
void BM_BotPlay(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const long long ticks = static_cast<long long>(state.range(0)) * 60;
  const long long warmTicks = kWarmUpSeconds * 60;
  double wall = 0.0;
  double longest = 0.0;
  double longestCpu = 0.0;  // the same tick's work without the time others took the core
  long allocations = 0;
  long warmAllocations = 0;  // in play, once the run is past its warm-up
  long warmTicksPlayed = 0;
  long botAllocations = 0;  // of those, the bot's own
  long botWarmAllocations = 0;
  Autoplay::Totals totals;
  for (auto _ : state) {
    state.PauseTiming();
    auto install = std::make_unique<FreshInstall>();
    auto& engine = engine::Engine::Get();
    Autoplay bot;
    for (int frame = 0; frame < 60 * 60 && engine.activeScene() != "MainGame"; ++frame) {
      bot.Step();
      engine.Tick(kStep);
    }
    if (engine.activeScene() != "MainGame") {
      state.SkipWithError("the game scene was not reached");
      break;
    }
    state.ResumeTiming();
    long long runStart = 0;  // the tick the current run began on
    bool wasPlaying = false;
    for (long long tick = 0; tick < ticks; ++tick) {
      // Play, not the pages between runs; each run warms up as the first one does (a new hero,
      // its first power-ups).
      const bool playing = Modules::RunGoingOn();
      if (playing && !wasPlaying) runStart = tick;
      wasPlaying = playing;
      const bool warm = playing && tick - runStart >= warmTicks;
      const long before = AllocationCount();
      const double cpuStart = FrameLog::ThreadCpuMs();
      const Clock::time_point start = Clock::now();
      bot.Step();
      const long botMade = AllocationCount() - before;
      botAllocations += botMade;
      if (warm) botWarmAllocations += botMade;
      engine.Tick(kStep);
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      const long made = AllocationCount() - before;
      wall += took;
      longest = std::max(longest, took);
      longestCpu = std::max(longestCpu, FrameLog::ThreadCpuMs() - cpuStart);
      allocations += made;
      if (warm) {
        warmAllocations += made;
        ++warmTicksPlayed;
      }
    }
    state.PauseTiming();
    totals = bot.totals();
    install.reset();
    state.ResumeTiming();
  }
  const auto played = static_cast<double>(state.iterations()) * static_cast<double>(ticks);
  const auto warmPlayed = static_cast<double>(warmTicksPlayed);
  state.counters["sim_s_per_wall_s"] = wall > 0.0 ? played * kStep / wall : 0.0;
  state.counters["allocs_per_tick"] = played > 0.0 ? allocations / played : 0.0;
  state.counters["allocs_per_tick_warm"] = warmPlayed > 0.0 ? warmAllocations / warmPlayed : 0.0;
  state.counters["bot_allocs_per_tick"] = played > 0.0 ? botAllocations / played : 0.0;
  state.counters["bot_allocs_per_tick_warm"] =
      warmPlayed > 0.0 ? botWarmAllocations / warmPlayed : 0.0;
  state.counters["longest_tick_ms"] = longest * 1e3;
  state.counters["longest_tick_cpu_ms"] = longestCpu;
  state.counters["runs"] = totals.runs;
  state.counters["crashes"] = totals.crashes;
  state.counters["score"] = totals.score;
  state.counters["coins"] = static_cast<double>(totals.coins);
  state.counters["metres"] = totals.metres();
}
BENCHMARK(BM_BotPlay)->Arg(60)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

double HeapMegabytes() {
  return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// Hours of play, run after run: the heap in use and the resident size after the first tenth
// against the end (and the highest seen), which stay level when nothing piles up.
void BM_BotSoak(benchmark::State& state) {
  const long long ticks = static_cast<long long>(state.range(0)) * 60;
  const long long settled = ticks / 10;
  double heapSettled = 0.0;
  double residentSettled = 0.0;
  double heapPeak = 0.0;
  double heapEnd = 0.0;
  double residentEnd = 0.0;
  Autoplay::Totals totals;
  for (auto _ : state) {
    auto install = std::make_unique<FreshInstall>();
    auto& engine = engine::Engine::Get();
    Autoplay bot;
    for (long long tick = 0; tick < ticks; ++tick) {
      bot.Step();
      engine.Tick(kStep);
      if (tick == settled) {
        heapSettled = HeapMegabytes();
        residentSettled = ResidentMegabytes();
      }
      if (tick % 600 == 0) heapPeak = std::max(heapPeak, HeapMegabytes());
    }
    heapEnd = HeapMegabytes();
    residentEnd = ResidentMegabytes();
    totals = bot.totals();
  }
  state.counters["heap_settled_mb"] = heapSettled;
  state.counters["heap_end_mb"] = heapEnd;
  state.counters["heap_peak_mb"] = heapPeak;
  state.counters["resident_settled_mb"] = residentSettled;
  state.counters["resident_end_mb"] = residentEnd;
  state.counters["runs"] = totals.runs;
  state.counters["crashes"] = totals.crashes;
}

// Three simulated hours: opt-in (make soak), it is far longer than the other benchmarks.
const bool soakRegistered = [] {
  if (std::getenv("TRAMBOLT_SOAK")) {
    benchmark::RegisterBenchmark("BM_BotSoak", BM_BotSoak)
        ->Arg(10800)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  return true;
}();

}  // namespace
