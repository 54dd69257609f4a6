/*
 * Writes one text line per frame and keeps the same frames in memory, because the closing summary
 * needs medians over the whole run. Open comes first; Add then stores and prints each frame, and
 * Close hands the stored frames to Summarise, appends the result and shuts the file.
 */
#include "app/FrameLog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <span>

bool FrameLog::Open(const std::filesystem::path& file, std::string* reason) {
  out_.open(file, std::ios::trunc);
  if (!out_) {
    if (reason) *reason = "cannot write " + file.string();
    return false;
  }
  frames_.reserve(60 * 60 * 10);
  out_
      << "# frame tick_ms draw_cpu_ms draw_wall_ms finish_cpu_ms finish_ms appended drawn culled\n";
  return true;
}

void FrameLog::Add(const Frame& frame) {
  frames_.push_back(frame);
  char line[128];
  std::snprintf(line, sizeof line, "%d %.3f %.3f %.3f %.3f %.3f %d %d %d\n", frame.number,
                frame.tickMs, frame.drawCpuMs, frame.drawWallMs, frame.finishCpuMs, frame.finishMs,
                frame.appended, frame.meshesDrawn, frame.meshesCulled);
  out_ << line;
}

FrameLog::Summary FrameLog::Close() {
  const Summary s = Summarise(frames_);
  char line[256];
  std::snprintf(line, sizeof line,
                "# summary after loading: %d frames, %d appending a segment; median draw_cpu "
                "%.3f ms, worst appending frame %.3f ms (frame %d), %.2f x the median; an "
                "appending frame %.2f x the frames after it\n",
                s.frames, s.appendFrames, s.medianMs, s.worstAppendMs, s.worstAppendFrame, s.ratio,
                s.appendVsAfter);
  out_ << line;
  out_.close();
  return s;
}

namespace {
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  // For an even count this is the upper middle value: 1, 2, 3, 4 gives index 2, so 3. nth_element
  // reorders its input, hence the parameter by value.
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}
}  // namespace

FrameLog::Summary FrameLog::Summarise(const std::vector<Frame>& frames) {
  Summary s;
  // Loading ends with the game scene's first frame, which builds the whole first chain.
  auto first = std::find_if(frames.begin(), frames.end(),
                            [](const Frame& frame) { return frame.appended > 0; });
  if (first != frames.end()) ++first;
  // With no appending frame this is empty and the whole summary stays zero.
  const std::span played(first, frames.end());
  std::vector<double> drawing, againstAfter, after;
  for (size_t i = 0; i < played.size(); ++i) {
    const double ms = played[i].drawCpuMs;
    drawing.push_back(ms);
    if (played[i].appended == 0) continue;
    ++s.appendFrames;
    if (ms > s.worstAppendMs) {
      s.worstAppendMs = ms;
      s.worstAppendFrame = played[i].number;
    }
    after.clear();
    // Up to kFramesAfter frames, fewer near the end: 4 ms followed by 2, 2, 3, 2, 2, 2 gives 4 / 2
    // = 2. With none after it Median returns 0 and the frame adds no ratio.
    for (size_t j = i + 1; j < played.size() && j <= i + kFramesAfter; ++j)
      after.push_back(played[j].drawCpuMs);
    if (const double next = Median(after); next > 0.0) againstAfter.push_back(ms / next);
  }
  // Counted before the next line moves the vector away.
  s.frames = static_cast<int>(drawing.size());
  s.medianMs = Median(std::move(drawing));
  s.ratio = s.medianMs > 0.0 ? s.worstAppendMs / s.medianMs : 0.0;
  s.appendVsAfter = Median(std::move(againstAfter));
  return s;
}

double FrameLog::ThreadCpuMs() {
  timespec t{};
  // This clock is the calling thread's own, so both readings of an interval must come from the
  // same thread.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
