/*
 * Sends small synthetic pictures through the TurboJPEG codec and back, and checks which input it
 * turns away. Quarters makes a picture, EncodeJpeg turns it into bytes, DecodeJpeg reads them
 * under the limits in kFrame, and Channel picks out the values to compare. Several of the refused
 * inputs start as a real encoded frame that is then cut, patched or padded, so they reach the
 * decoder looking like a JPEG.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ImageCodec.h"
#include "platform/TurboJpegCodec.h"

namespace {

// Four flat quarters: JPEG keeps flat colour within a few levels.
engine::RgbPicture Quarters(int width, int height) {
  engine::RgbPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each channel splits the picture differently, so a flipped, mirrored or channel-swapped
      // result cannot pass: the top left is 20, 40, 60, the top right 230, 40, 180.
      const bool right = x >= width / 2, low = y >= height / 2;
      picture.pixels.push_back(right ? 230 : 20);
      picture.pixels.push_back(low ? 200 : 40);
      picture.pixels.push_back(right == low ? 60 : 180);
    }
  }
  return picture;
}

int Channel(const engine::RgbPicture& p, int x, int y, int c) {
  // Rows are packed without padding, three bytes a pixel: in a 60 wide picture (15, 20) starts at
  // (20 * 60 + 15) * 3 = 3645.
  return p.pixels[(static_cast<size_t>(y) * p.width + x) * 3 + c];
}

const engine::JpegLimits kFrame{60, 80, 64 * 1024};

TEST(JpegCodecTest, AFrameComesBackAsTheSamePicture) {
  auto codec = platform::CreateTurboJpegCodec();
  const engine::RgbPicture picture = Quarters(60, 80);
  const auto bytes = codec->EncodeJpeg(picture, 75);
  ASSERT_TRUE(bytes);
  EXPECT_LT(bytes->size(), 4096u);  // a frame is small
  const auto back = codec->DecodeJpeg(*bytes, kFrame);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width, 60);
  ASSERT_EQ(back->height, 80);
  ASSERT_EQ(back->pixels.size(), 60u * 80u * 3u);
  // The middle of each quarter, top row first as it was given.
  for (auto [x, y] : {std::pair{15, 20}, {45, 20}, {15, 60}, {45, 60}}) {
    // The points lie far from the colour edges, where lossy compression would mix neighbours and
    // exceed the tolerance of 8.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Channel(*back, x, y, c), Channel(picture, x, y, c), 8);
  }
}

TEST(JpegCodecTest, RefusesWhatIsNotAWholeFrameOfTheStatedSize) {
  auto codec = platform::CreateTurboJpegCodec();
  const auto frame = *codec->EncodeJpeg(Quarters(60, 80), 75);
  const auto wide = *codec->EncodeJpeg(Quarters(80, 60), 75);
  const auto tiny = *codec->EncodeJpeg(Quarters(8, 8), 75);
  std::vector<std::uint8_t> truncated(frame.begin(), frame.begin() + frame.size() / 2);
  std::vector<std::uint8_t> garbage(700);
  // The cast wraps modulo 256, giving a fixed sequence (11, 48, 85 and on) that fails the same way
  // on every run.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
  // A header declaring 65500 × 65500: refused before anything is allocated for it.
  std::vector<std::uint8_t> huge = frame;
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    // These are the baseline and progressive start-of-frame markers. Two length bytes and a
    // precision byte follow, then the big-endian height and width at offsets 5 to 8.
    if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
      huge[i + 5] = 0xFF, huge[i + 6] = 0xDC, huge[i + 7] = 0xFF, huge[i + 8] = 0xDC;
      break;
    }
  }
  std::vector<std::uint8_t> oversized = frame;
  // Zeros after a whole picture change nothing but the length: 65537 bytes against a limit of
  // 65536.
  oversized.resize(kFrame.maxBytes + 1, 0);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {{"empty", {}},
               {"wider than tall", wide},
               {"too small", tiny},
               {"truncated", truncated},
               {"garbage", garbage},
               {"huge declared size", huge},
               {"over the byte limit", oversized}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(codec->DecodeJpeg(c.bytes, kFrame));
  }
}

TEST(JpegCodecTest, EncoderRefusesPixelsThatDoNotMatchTheSize) {
  auto codec = platform::CreateTurboJpegCodec();
  engine::RgbPicture short_ = Quarters(60, 80);
  // Leaves 14399 bytes where 60 * 80 * 3 = 14400 are needed.
  short_.pixels.pop_back();
  EXPECT_FALSE(codec->EncodeJpeg(short_, 75));
  EXPECT_FALSE(codec->EncodeJpeg(engine::RgbPicture{}, 75));
  // The pixels match here; quality 0 lies below TurboJPEG's range of 1 to 100.
  EXPECT_FALSE(codec->EncodeJpeg(Quarters(60, 80), 0));
}

}  // namespace
