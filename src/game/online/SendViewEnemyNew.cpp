/*
 * Sends the player's own picture to the opponent as JPEG frames and shows the frames that come
 * back. One class plays either part, chosen by isWriting. On a writer a repeating timer fills
 * byteImage and raises statusSend, and Update passes the buffer to the room stream and lowers the
 * flag. On a reader DeliverStream finds the instance by its view id and ReceiveStream decodes into
 * its image. CallStart must run first to start a writer's timer, and frames move only while
 * Modules::startViewOnline is set.
 */
#include "game/online/SendViewEnemyNew.h"

#include <algorithm>

#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Rooms.h"
#include "engine/Template.h"
#include "game/core/Modules.h"
#include "game/online/NetworkView.h"
#include "game/online/ViewCamera.h"
#include "game/online/ViewPicture.h"

namespace {

constexpr float kCaptureEvery = 0.1f;
constexpr int kJpegQuality = 75;
// Far above any 60 × 80 frame; the room service drops messages over 64 KiB anyway.
constexpr std::size_t kMaxFrameBytes = 32 * 1024;

// Pointers that own nothing: the constructor adds an instance and the destructor removes it, so
// DeliverStream never meets a destroyed one.
std::vector<SendViewEnemyNew*>& Live() {
  static std::vector<SendViewEnemyNew*> live;
  return live;
}

}  // namespace

SendViewEnemyNew::Counts& SendViewEnemyNew::counts() {
  static Counts counts;
  return counts;
}

SendViewEnemyNew::SendViewEnemyNew() {
  Live().push_back(this);
  DefineOperation("UpdateSendImage", [this] { UpdateSendImage(); });
}

SendViewEnemyNew::~SendViewEnemyNew() {
  std::erase(Live(), this);
}

void SendViewEnemyNew::ReadFields(const engine::FieldReader& fields) {
  widthImage = fields.Int("widthImage", widthImage);
  heighImage = fields.Int("heighImage", heighImage);
  isWriting = fields.Bool("isWriting", isWriting);
  maxPing = fields.Int("maxPing", maxPing);
}

void SendViewEnemyNew::CallStart() {
  statusSend = false;
  rectImage = {0.0f, 0.0f, static_cast<float>(widthImage), static_cast<float>(heighImage)};
  engine::RgbPicture buffer;
  buffer.width = widthImage;
  buffer.height = heighImage;
  // Three bytes a pixel, 60 x 80 x 3 = 14400 by default; a negative size counts as 0.
  buffer.pixels.assign(static_cast<std::size_t>(std::max(widthImage, 0)) *
                           static_cast<std::size_t>(std::max(heighImage, 0)) * 3,
                       0);
  // Cancelled before the role is looked at, so a second start does not stack timers and a writer
  // turned reader stops capturing.
  CancelInvoke("UpdateSendImage");
  if (isWriting) {
    sendImage = std::move(buffer);
    InvokeRepeating("UpdateSendImage", kCaptureEvery, kCaptureEvery);
  } else {
    receiveImage = std::move(buffer);
  }
}

void SendViewEnemyNew::UpdateSendImage() {
  // A slow connection skips the capture only; a frame already waiting still goes out.
  if (!Modules::startViewOnline || engine::rooms().pingMs() > maxPing) return;
  const std::shared_ptr<engine::RenderTexture> render = myRender ? myRender : ViewRenderTexture();
  // A texture no renderer has drawn (a headless game) gets the schematic of the run instead.
  if (render && render->framesDrawn > 0) {
    sendImage = view_picture::FromRenderTexture(*render, widthImage, heighImage);
  } else {
    sendImage = view_picture::Schematic(widthImage, heighImage);
  }
  auto encoded = engine::imageCodec().EncodeJpeg(sendImage, kJpegQuality);
  // A failed encoding leaves byteImage and statusSend as they were.
  if (!encoded) return;
  byteImage = std::move(*encoded);
  statusSend = true;
}

void SendViewEnemyNew::Update() {
  SerializeStep();
}

// Once a frame: at most one item, the newest captured; nothing when none is new.
void SendViewEnemyNew::SerializeStep() {
  if (!Modules::startViewOnline || !isWriting || !statusSend) return;
  // Lowered before the view id is checked, so a frame captured while there is no view is dropped
  // rather than sent late.
  statusSend = false;
  const int viewId = ViewId();
  if (viewId == 0) return;
  counts().framesSent += 1;
  counts().lastFrameBytes = static_cast<int>(byteImage.size());
  engine::rooms().SendStream(viewId, byteImage);
}

void SendViewEnemyNew::ReceiveStream(std::span<const std::uint8_t> bytes) {
  if (!Modules::startViewOnline || isWriting) return;
  engine::Image* image = myImage.get();
  if (!image) return;
  byteImage.assign(bytes.begin(), bytes.end());
  auto picture = engine::imageCodec().DecodeJpeg(
      bytes, engine::JpegLimits{widthImage, heighImage, kMaxFrameBytes});
  if (!picture) {
    // The last good picture stays; the next frame replaces it.
    counts().framesDropped += 1;
    engine::Log::Warning("view: dropped a frame of ", bytes.size(), " bytes that is not a ",
                         widthImage, " x ", heighImage, " JPEG");
    return;
  }
  receiveImage = std::move(*picture);
  counts().framesReceived += 1;
  counts().lastFrameBytes = static_cast<int>(bytes.size());
  image->sprite = view_picture::ToTexture(receiveImage);
  // ResetView switched the image off for the new race; the first good frame brings it back.
  image->setEnabled(true);
}

bool SendViewEnemyNew::DeliverStream(int viewId, std::span<const std::uint8_t> bytes) {
  for (SendViewEnemyNew* view : Live()) {
    // Writers are passed over even when their id matches. The first matching reader ends the
    // search, and true means a reader was found, not that its frame decoded.
    if (view->isWriting || view->ViewId() != viewId) continue;
    view->ReceiveStream(bytes);
    return true;
  }
  return false;
}

int SendViewEnemyNew::ViewId() const {
  const NetworkView* view = gameObject().GetComponent<NetworkView>();
  return view ? view->viewId : 0;
}

void RegisterViewComponents() {
  engine::ComponentRegistry::Register<SendViewEnemyNew>("SendViewEnemyNew");
}
