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
                "%.3f ms, worst appending frame %.3f ms (frame %d), %.2f x the median\n",
                s.frames, s.appendFrames, s.medianMs, s.worstAppendMs, s.worstAppendFrame, s.ratio);
  out_ << line;
  out_.close();
  return s;
}

FrameLog::Summary FrameLog::Summarise(const std::vector<Frame>& frames) {
  Summary s;
  // Loading ends with the game scene's first frame, which builds the whole first chain.
  auto first = std::find_if(frames.begin(), frames.end(),
                            [](const Frame& frame) { return frame.appended > 0; });
  if (first != frames.end()) ++first;
  std::vector<double> drawing;
  for (const Frame& frame : std::span(first, frames.end())) {
    const double ms = frame.drawCpuMs;
    drawing.push_back(ms);
    if (frame.appended > 0) {
      ++s.appendFrames;
      if (ms > s.worstAppendMs) {
        s.worstAppendMs = ms;
        s.worstAppendFrame = frame.number;
      }
    }
  }
  s.frames = static_cast<int>(drawing.size());
  if (drawing.empty()) return s;
  const auto middle = drawing.begin() + static_cast<std::ptrdiff_t>(drawing.size() / 2);
  std::nth_element(drawing.begin(), middle, drawing.end());
  s.medianMs = *middle;
  s.ratio = s.medianMs > 0.0 ? s.worstAppendMs / s.medianMs : 0.0;
  return s;
}

double FrameLog::ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
