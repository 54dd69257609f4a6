/*
 * Stages a race against oneself, driven by an environment variable and one Step a frame.
 * FromEnvironment settles whether and how the race ends; Step then sets the race up once, feeds
 * each picture sent back as the opponent's, and shows the result when enough play time has passed.
 */
#include "app/RacePreview.h"

#include <cstdlib>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "game/core/Modules.h"
#include "game/online/NetworkView.h"
#include "game/online/RunEffectViewEnemy.h"
#include "game/online/SendViewEnemyNew.h"
#include "game/online/ViewCamera.h"

namespace {

constexpr int kOwnView = 1001;
constexpr int kLoopedView = 1002;

SendViewEnemyNew* MakeStream(int viewId, bool writing, engine::Image* image) {
  engine::GameObject* object = engine::Engine::Get().CreateObject("RacePreviewStream");
  object->AddComponent<NetworkView>()->viewId = viewId;
  auto* stream = object->AddComponent<SendViewEnemyNew>();
  stream->isWriting = writing;
  stream->myImage = image;
  // Called last, so that the role, the image and the view id are in place when the stream starts.
  stream->CallStart();
  return stream;
}

}  // namespace

std::optional<RacePreview> RacePreview::FromEnvironment() {
  const char* value = std::getenv("TRAMBOLT_RACE_PREVIEW");
  if (!value || !*value) return std::nullopt;
  const std::string_view text(value);
  RacePreview preview;
  // Plain "view" leaves ends_ false, so the race goes on without a result.
  if (text != "view") {
    const auto colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    if (colon == std::string_view::npos || (kind != "win" && kind != "lose")) {
      engine::Log::Warning("TRAMBOLT_RACE_PREVIEW: expected view, win:SECONDS or lose:SECONDS");
      return std::nullopt;
    }
    preview.ends_ = true;
    preview.win_ = kind == "win";
    preview.endAfter_ = std::atof(std::string(text.substr(colon + 1)).c_str());
  }
  engine::Log::Info("race preview: ", text);
  return preview;
}

void RacePreview::Step() {
  const bool running =
      Modules::statusGame == StatusGame::start || Modules::statusGame == StatusGame::play;
  if (!racing_ && running) {
    racing_ = true;
    Modules::startViewOnline = true;
    if (engine::GameObject* camera = ViewCameraObject()) camera->SetActive(true);
    RunEffectViewEnemy* view = RunEffectViewEnemy::Find();
    writer_ = MakeStream(kOwnView, true, nullptr);
    MakeStream(kLoopedView, false, view ? view->imageCheck.get() : nullptr);
  }
  if (!racing_ || ended_) return;
  // Each frame the writer sent comes straight back as the opponent's.
  const SendViewEnemyNew::Counts& counts = SendViewEnemyNew::counts();
  // Compares with the count already looped, so a picture is delivered once; if several were sent
  // since, only the newest goes back.
  if (counts.framesSent > looped_) {
    looped_ = counts.framesSent;
    if (const SendViewEnemyNew* writer = writer_.get())
      SendViewEnemyNew::DeliverStream(kLoopedView, writer->byteImage);
  }
  // Only time in play counts, not the start phase that also sets racing_.
  if (Modules::statusGame == StatusGame::play) playedFor_ += engine::time().deltaTime();
  if (ends_ && playedFor_ >= endAfter_) {
    // Set first, so the result is tried only once.
    ended_ = true;
    if (RunEffectViewEnemy* view = RunEffectViewEnemy::Find()) view->StartView(win_);
  }
}
