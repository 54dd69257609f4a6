#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A developer's record of the window's frames, one line each: how long the input and the
// engine's Tick took, the main thread's CPU and wall time in the renderer, the same for the
// wait for the driver to finish the picture, how many track segments were appended that frame
// and the meshes drawn and culled. Closing it adds a summary comparing the costliest frame that
// appended a segment with the median frame, after loading.
//
// The summary weighs the renderer's CPU time on the main thread: under Mesa's llvmpipe the
// pixels are filled by worker threads, whose share (the finish wait) follows the screen area
// covered rather than the renderer's work, and as wall time it swings with whatever else the
// machine runs.
class FrameLog {
 public:
  struct Frame {
    int number = 0;
    double tickMs = 0.0;
    double drawCpuMs = 0.0;    // the main thread's CPU time in Render
    double drawWallMs = 0.0;   // Render's wall time
    double finishCpuMs = 0.0;  // the main thread's CPU time in glFinish after it
    double finishMs = 0.0;     // glFinish's wall time: the rasteriser's share
    int appended = 0;          // track segments appended in this frame's Tick
    int meshesDrawn = 0;
    int meshesCulled = 0;
  };
  struct Summary {
    int frames = 0;
    int appendFrames = 0;
    double medianMs = 0.0;       // the median frame's drawCpuMs
    double worstAppendMs = 0.0;  // the costliest frame that appended a segment
    int worstAppendFrame = 0;
    double ratio = 0.0;  // worstAppendMs / medianMs
    // What an append itself costs, apart from what comes into view with it: the median over
    // appending frames of each one against the median of the frames just after it.
    double appendVsAfter = 0.0;
  };
  static constexpr int kFramesAfter = 6;

  // False, with the reason, when the file cannot be written.
  bool Open(const std::filesystem::path& file, std::string* reason);
  bool open() const { return out_.is_open(); }
  void Add(const Frame& frame);
  // Writes the summary as the last line (a comment) and closes the file.
  Summary Close();

  // Frames up to the first that appended segments (loading, which builds the first chain) are
  // left out.
  static Summary Summarise(const std::vector<Frame>& frames);

  // The main thread's CPU clock, in milliseconds.
  static double ThreadCpuMs();

 private:
  std::ofstream out_;
  std::vector<Frame> frames_;
};
