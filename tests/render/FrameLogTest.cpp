#include "app/FrameLog.h"

#include <gtest/gtest.h>

namespace {

FrameLog::Frame At(int number, double drawCpuMs, int appended = 0) {
  FrameLog::Frame frame;
  frame.number = number;
  frame.drawCpuMs = drawCpuMs;
  frame.appended = appended;
  return frame;
}

}  // namespace

// Loading (up to the frame that builds the first chain) stays out; the worst appending frame
// is measured against the median of the rest.
TEST(FrameLogSummary, ComparesTheWorstAppendingFrameWithTheMedianAfterLoading) {
  const std::vector<FrameLog::Frame> frames = {
      At(1, 50.0), At(2, 40.0, 4),                             // loading, the first chain
      At(3, 2.0),  At(4, 2.0),     At(5, 3.0, 1), At(6, 2.0),  //
      At(7, 5.0),  At(8, 2.5, 1),  At(9, 1.0),
  };
  const FrameLog::Summary s = FrameLog::Summarise(frames);
  EXPECT_EQ(s.frames, 7);
  EXPECT_EQ(s.appendFrames, 2);
  EXPECT_DOUBLE_EQ(s.medianMs, 2.0);
  EXPECT_DOUBLE_EQ(s.worstAppendMs, 3.0);
  EXPECT_EQ(s.worstAppendFrame, 5);
  EXPECT_DOUBLE_EQ(s.ratio, 1.5);
  // Frame 5 against the 2.5 of the frames after it, frame 8 against 1.0; the upper of the two.
  EXPECT_DOUBLE_EQ(s.appendVsAfter, 2.5);
}

TEST(FrameLogSummary, IsEmptyWithoutFramesAfterLoading) {
  for (const auto& frames :
       {std::vector<FrameLog::Frame>{}, std::vector<FrameLog::Frame>{At(1, 9.0), At(2, 8.0, 3)}}) {
    const FrameLog::Summary s = FrameLog::Summarise(frames);
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.ratio, 0.0);
  }
}
