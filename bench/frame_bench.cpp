// One live-picture frame of the race: the 60 × 80 schematic-sized picture encoded as JPEG at
// the race's quality, then decoded under the limits a received frame meets.
#include <benchmark/benchmark.h>

#include "engine/ImageCodec.h"
#include "platform/TurboJpegCodec.h"

namespace {

engine::RgbPicture Frame() {
  engine::RgbPicture picture{60, 80, {}};
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 60; ++x)
      picture.pixels.insert(picture.pixels.end(),
                            {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 3),
                             static_cast<std::uint8_t>((x + y) % 2 * 200)});
  return picture;
}

void BM_FrameEncodeDecode(benchmark::State& state) {
  auto codec = platform::CreateTurboJpegCodec();
  const engine::RgbPicture picture = Frame();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto encoded = codec->EncodeJpeg(picture, 75);
    auto decoded = codec->DecodeJpeg(*encoded, {60, 80, 32 * 1024});
    benchmark::DoNotOptimize(decoded);
    bytes = encoded->size();
  }
  state.counters["frame_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FrameEncodeDecode);

}  // namespace

BENCHMARK_MAIN();
