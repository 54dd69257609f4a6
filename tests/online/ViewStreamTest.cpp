/*
 * Checks the streaming of small JPEG views between two players, from capture to display. The
 * writing side runs on engine ticks against a ScriptedRooms client, whose streamed list shows what
 * was sent. The reading side is fed by hand through DeliverStream, and its Image shows the result.
 * The room client, the codec, the frame counters and the race flag are global, so the fixture sets
 * them before each test.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "game/core/Modules.h"
#include "game/online/NetworkView.h"
#include "game/online/SendViewEnemyNew.h"
#include "game/online/ViewPicture.h"
#include "online/ScriptedRooms.h"
#include "platform/TurboJpegCodec.h"
#include "support/TestWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ViewStreamTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    auto rooms = std::make_unique<ScriptedRooms>();
    rooms->isConnected = rooms->isInRoom = true;
    rooms->players = 2;
    rooms->ping = 40;
    // Taken before the move, which leaves rooms empty; the engine owns the client from then on,
    // and rooms_ only looks at it.
    rooms_ = rooms.get();
    engine::SetRoomClient(std::move(rooms));
    engine::SetImageCodec(platform::CreateTurboJpegCodec());
    // The counters are shared by all streams and would carry over between tests, which compare
    // exact totals.
    SendViewEnemyNew::counts() = {};
    Modules::startViewOnline = true;
  }
  void TearDown() override {
    engine::SetRoomClient(nullptr);
    engine::SetImageCodec(nullptr);
    TestWorld::TearDown();
  }

  // A stream object as the room manager binds it: its view, then CallStart.
  SendViewEnemyNew* Stream(int viewId, bool writing, engine::Image* image = nullptr) {
    engine::GameObject* object = engine::Engine::Get().CreateObject("PreSyncServer(Clone)");
    auto* view = object->AddComponent<NetworkView>();
    view->viewId = viewId;
    view->isMine = writing;
    auto* stream = object->AddComponent<SendViewEnemyNew>();
    stream->myImage = image;
    stream->isWriting = writing;
    // Comes last, once the view id, the image and the direction are in place.
    stream->CallStart();
    return stream;
  }
  engine::Image* LiveImage() {
    return engine::Engine::Get().CreateObject("ImageLive")->AddComponent<engine::Image>();
  }
  // Rounds up to whole ticks: a span of kFrame gives exactly one.
  static void Play(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine::Engine::Get().Tick(kFrame);
  }

  ScriptedRooms* rooms_ = nullptr;
};

TEST_F(ViewStreamTest, AWriterSendsTenFramesASecondOfItsOwnView) {
  Stream(1001, true);
  Play(1.0f);
  // The lower bound also keeps the loop below from passing on an empty list. One frame of slack
  // allows for where the ticks fall within the second.
  ASSERT_GE(rooms_->streamed.size(), 9u);
  EXPECT_LE(rooms_->streamed.size(), 10u);
  // Each a 60 × 80 JPEG for the writer's own view (headless: the schematic of its run).
  for (const auto& item : rooms_->streamed) {
    EXPECT_EQ(item.viewId, 1001);
    const auto picture =
        engine::imageCodec().DecodeJpeg(item.bytes, engine::JpegLimits{60, 80, 64 * 1024});
    ASSERT_TRUE(picture);
  }
  EXPECT_EQ(SendViewEnemyNew::counts().framesSent, static_cast<int>(rooms_->streamed.size()));
}

TEST_F(ViewStreamTest, OnlyTheNewestCapturedFrameTravelsAndOnlyOnce) {
  SendViewEnemyNew* stream = Stream(1001, true);
  // Without this the repeating capture could replace byteImage between the steps below.
  stream->CancelInvoke();  // captured by hand here
  stream->UpdateSendImage();
  const std::vector<std::uint8_t> first = stream->byteImage;
  // A different picture for the second capture: the hero moved to the left lane.
  engine::GameObject* hero = engine::Engine::Get().CreateObject("Hero");
  hero->transform().localPosition = {-5.0f, 0.0f, 0.0f};
  Modules::mainCharacter = hero;
  stream->UpdateSendImage();
  // If both captures were alike, the last check could not tell which of them was sent.
  ASSERT_NE(stream->byteImage, first);
  Play(0.1f);
  ASSERT_EQ(rooms_->streamed.size(), 1u);
  EXPECT_EQ(rooms_->streamed[0].bytes, stream->byteImage);
}

TEST_F(ViewStreamTest, NoFrameIsCapturedAboveTheMaximumPingOrOutsideARace) {
  // 500 is the highest ping that still sends and 501 the first that does not; -1 does not block
  // sending either. The last case has a good ping but no race.
  const struct {
    int ping;
    bool racing;
    bool sends;
  } cases[] = {{500, true, true}, {-1, true, true}, {501, true, false}, {40, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ping << " " << c.racing);
    rooms_->streamed.clear();
    rooms_->ping = c.ping;
    Modules::startViewOnline = c.racing;
    SendViewEnemyNew* stream = Stream(1001, true);
    Play(0.5f);
    EXPECT_EQ(!rooms_->streamed.empty(), c.sends);
    // The writer goes before the next case makes another with the same view id, and a frame is
    // played in between; otherwise its items could be counted there.
    engine::Destroy(&stream->gameObject());
    Play(kFrame);
  }
}

TEST_F(ViewStreamTest, ACaptureReadsTheRenderCamerasPicture) {
  auto render = std::make_shared<engine::RenderTexture>();
  render->width = 60;
  render->height = 80;
  // RGBA, bottom row first: the lower half blue, the upper half red.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 60; ++x)
      render->pixels.insert(render->pixels.end(), {std::uint8_t(y < 40 ? 0 : 255), 0,
                                                   std::uint8_t(y < 40 ? 255 : 0), 255});
  // Marks the texture as drawn once, as a camera would after rendering into it.
  render->framesDrawn = 1;
  SendViewEnemyNew* stream = Stream(1001, true);
  stream->myRender = render;
  stream->UpdateSendImage();
  ASSERT_EQ(stream->sendImage.width, 60);
  ASSERT_EQ(stream->sendImage.height, 80);
  // Top row first: red at the top, blue at the bottom.
  EXPECT_EQ(stream->sendImage.pixels[0], 255);
  EXPECT_EQ(stream->sendImage.pixels[2], 0);
  // Three bytes a pixel here, against four in the texture: the first pixel of row 79 starts at 79
  // * 60 * 3 = 14220, and + 2 is its blue.
  EXPECT_EQ(stream->sendImage.pixels[(79 * 60) * 3 + 2], 255);
  const auto back = engine::imageCodec().DecodeJpeg(stream->byteImage, {60, 80, 64 * 1024});
  ASSERT_TRUE(back);
  // JPEG is lossy, so the red is only required to be strong, not exactly 255.
  EXPECT_GT(back->pixels[0], 200);
}

TEST_F(ViewStreamTest, TheSchematicShowsTheHeroInItsLane) {
  engine::GameObject* hero = engine::Engine::Get().CreateObject("Hero");
  Modules::mainCharacter = hero;
  // Yellow means much red and green with little blue, looked up in row 74 of the 80.
  const auto yellowAt = [](const engine::RgbPicture& p, int x) {
    const std::uint8_t* pixel = &p.pixels[(static_cast<size_t>(74) * p.width + x) * 3];
    return pixel[0] > 200 && pixel[1] > 150 && pixel[2] < 100;
  };
  for (float lane : {-5.0f, 0.0f, 5.0f}) {
    SCOPED_TRACE(lane);
    hero->transform().localPosition = {lane, 0.0f, 0.0f};
    const engine::RgbPicture picture = view_picture::Schematic(60, 80);
    ASSERT_EQ(picture.pixels.size(), 60u * 80u * 3u);
    // The 15 units from -7.5 to 7.5 spread over 60 columns, so the lanes fall on columns 10, 30
    // and 50. Only the hero's own may be yellow.
    for (float other : {-5.0f, 0.0f, 5.0f})
      EXPECT_EQ(yellowAt(picture, static_cast<int>((other + 7.5f) / 15.0f * 60)), other == lane);
  }
}

TEST_F(ViewStreamTest, AReceivedFrameShowsAndABadOneIsDroppedKeepingTheLast) {
  engine::Image* image = LiveImage();
  SendViewEnemyNew* reader = Stream(1002, false, image);
  engine::RgbPicture red{60, 80, std::vector<std::uint8_t>(60 * 80 * 3, 0)};
  for (size_t i = 0; i < red.pixels.size(); i += 3) red.pixels[i] = 250;
  const auto frame = *engine::imageCodec().EncodeJpeg(red, 75);

  // Another view's item is not this reader's.
  EXPECT_FALSE(SendViewEnemyNew::DeliverStream(1001, frame));
  EXPECT_EQ(image->sprite, nullptr);
  ASSERT_TRUE(SendViewEnemyNew::DeliverStream(1002, frame));
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->width, 60);
  EXPECT_EQ(image->sprite->height, 80);
  EXPECT_GT(image->sprite->pixels[0], 200);
  EXPECT_EQ(reader->receiveImage.width, 60);
  // Keeps the sprite itself, so the checks below ask for the same object and not just an equal
  // picture.
  const auto shown = image->sprite;

  // A valid JPEG with as many pixels as a good frame, but 80 × 60 instead of 60 × 80.
  const auto wrongSize = *engine::imageCodec().EncodeJpeg(
      engine::RgbPicture{80, 60, std::vector<std::uint8_t>(80 * 60 * 3, 9)}, 75);
  // Only the first third of a good frame, so its data ends early.
  const std::vector<std::uint8_t> cut(frame.begin(), frame.begin() + frame.size() / 3);
  for (const auto& bad : {wrongSize, cut, std::vector<std::uint8_t>(100, 0xFF)}) {
    SendViewEnemyNew::DeliverStream(1002, bad);
    EXPECT_EQ(image->sprite, shown);
  }
  // The item for view 1001 counts as neither received nor dropped.
  EXPECT_EQ(SendViewEnemyNew::counts().framesReceived, 1);
  EXPECT_EQ(SendViewEnemyNew::counts().framesDropped, 3);
}

}  // namespace
