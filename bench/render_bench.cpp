// The renderer on the real content, offscreen at the phone's 540 x 960: frames per second of
// the menu and of a full chain in play, and how a played frame splits between Tick and drawing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchGame.h"

#include "app/Autoplay.h"
#include "app/FrameLog.h"
#include "app/WindowApp.h"
#include "engine/Engine.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/track/TerrainController.h"
#include "platform/FontTable.h"
#include "platform/GlRenderer.h"
#include "platform/TextRasterizer.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The game's own fonts, opened once for every benchmark.
platform::TextRasterizer* Text() {
  static const std::unique_ptr<platform::TextRasterizer> text = platform::CreateTextRasterizer(
      platform::FontTable::Load(std::filesystem::path(TRAMBOLT_CONTENT_DIR) / "fonts.json"));
  return text.get();
}

// One offscreen view for every benchmark: the window and context cost more than a run. It
// draws the labels as the window does.
OffscreenView* View(benchmark::State& state) {
  static std::unique_ptr<OffscreenView> view;
  static std::string failure = "needs a display (DISPLAY is unset)";
  if (!view && std::getenv("DISPLAY")) {
    view = OffscreenView::Create({540, 960}, &failure);
    if (view) view->renderer().SetText(Text(), [] { return Modules::indexLanguage; });
  }
  if (!view) state.SkipWithError(failure.c_str());
  return view.get();
}

// The game scene seen through the default camera.
bool EnterGameWithCamera(bool play) {
  if (!EnterGame(play)) return false;
  EnsureCamera();
  return true;
}

void Report(benchmark::State& state, OffscreenView& view) {
  const platform::RenderStats& stats = view.renderer().stats();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["drawn"] = stats.meshesDrawn;
  state.counters["culled"] = stats.meshesCulled;
}

void BM_RenderMenu(benchmark::State& state) {
  OffscreenView* view = View(state);
  if (!view) return;
  if (!EnterGameWithCamera(false)) return state.SkipWithError("loading did not reach the game");
  for (auto _ : state) view->Render();
  Report(state, *view);
}
BENCHMARK(BM_RenderMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPlay(benchmark::State& state) {
  OffscreenView* view = View(state);
  if (!view) return;
  if (!EnterGameWithCamera(true)) return state.SkipWithError("loading did not reach the game");
  for (auto _ : state) view->Render();
  Report(state, *view);
}
BENCHMARK(BM_RenderPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole played frame, with the share of it the engine's Tick takes (CPU outside the renderer).
void BM_PlayFrame(benchmark::State& state) {
  OffscreenView* view = View(state);
  if (!view) return;
  if (!EnterGameWithCamera(true)) return state.SkipWithError("loading did not reach the game");
  using Clock = std::chrono::steady_clock;
  Clock::duration ticking{}, drawing{};
  for (auto _ : state) {
    const auto start = Clock::now();
    engine::Engine::Get().Tick(kStep);
    if (Modules::statusGame != StatusGame::play) Modules::statusGame = StatusGame::play;
    const auto ticked = Clock::now();
    view->Render();
    drawing += Clock::now() - ticked;
    ticking += ticked - start;
  }
  const double frames =
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["tick_ms"] = std::chrono::duration<double, std::milli>(ticking).count() / frames;
  state.counters["render_ms"] = std::chrono::duration<double, std::milli>(drawing).count() / frames;
  Report(state, *view);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames that append a track segment against the median frame, with the bot playing from
// the menu: the renderer's main-thread CPU time per frame (the driver's finish included), the
// least over a few replays of the same seeded run so the shared machine's hiccups drop out.
void BM_RenderSegmentAppend(benchmark::State& state) {
  constexpr int kFrames = 60 * 20;
  constexpr int kReplays = 5;
  OffscreenView* view = View(state);
  if (!view) return;
  std::vector<FrameLog::Frame> frames(kFrames);
  for (auto _ : state) {
    for (int replay = 0; replay < kReplays; ++replay) {
      if (!EnterGameWithCamera(false)) return state.SkipWithError("loading did not reach the game");
      Autoplay bot;
      const engine::GameObject* last = nullptr;
      for (int i = 0; i < kFrames; ++i) {
        bot.Step();
        engine::Engine::Get().Tick(kStep);
        const TerrainController* track = TerrainController::Find();
        const engine::GameObject* back = track && !track->listShowTerrain.empty()
                                             ? track->listShowTerrain.back().get()
                                             : nullptr;
        const double before = FrameLog::ThreadCpuMs();
        view->Render();
        const double ms = FrameLog::ThreadCpuMs() - before;
        FrameLog::Frame& frame = frames[static_cast<size_t>(i)];
        frame.number = i + 1;
        frame.drawCpuMs = replay == 0 ? ms : std::min(frame.drawCpuMs, ms);
        if (replay == 0) frame.appended = back != last ? 1 : 0;
        last = back;
      }
    }
  }
  const FrameLog::Summary summary = FrameLog::Summarise(frames);
  state.counters["median_ms"] = summary.medianMs;
  state.counters["worst_append_ms"] = summary.worstAppendMs;
  state.counters["ratio"] = summary.ratio;
  state.counters["appends"] = summary.appendFrames;
  state.counters["worst_append_frame"] = summary.worstAppendFrame;
  state.counters["append_vs_after"] = summary.appendVsAfter;
}
BENCHMARK(BM_RenderSegmentAppend)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A label whose text changes every frame, as the run's score does, in English, Arabic and
// Japanese: the cost of drawing it afresh (its picture only; the upload is the renderer's).
void BM_TextChangedLabel(benchmark::State& state) {
  platform::TextRasterizer* text = Text();
  if (!text) return state.SkipWithError("SDL2_ttf does not start");
  platform::TextRasterizer::Request request;
  request.language = static_cast<int>(state.range(0));
  request.pixelSize = 44;
  request.box = {240, 60};
  request.alignment = engine::Text::Align::Right;
  int score = 0;
  char digits[16];
  for (auto _ : state) {
    std::snprintf(digits, sizeof digits, "%07d", ++score % 10000000);
    request.text = digits;
    benchmark::DoNotOptimize(text->Render(request));
  }
}
BENCHMARK(BM_TextChangedLabel)->Arg(0)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace
