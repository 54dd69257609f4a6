/*
 * Smooths the frame time and writes it as a rate to a text label. Awake binds the operation names
 * that Start then repeats, and ShowFPS ends in ClearText, which trims the label.
 */
#include "game/core/DebugController.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"

void DebugController::Awake() {
  DefineOperation("ShowFPS", [this] { ShowFPS(); });
  DefineOperation("ClearText", [this] { ClearText(); });
  if (!textDebug) textDebug = gameObject().GetComponent<engine::Text>();
}

void DebugController::Start() {
  if (checkFPS) {
    InvokeRepeating("ShowFPS", 1.0f, 1.0f);
  } else {
    InvokeRepeating("ClearText", 3.0f, 3.0f);
  }
}

void DebugController::Update() {
  const float frame = engine::time().unscaledDeltaTime;
  // Zero means no frame yet, so the first one seeds the average; later ones pull it by a tenth:
  // 0.020 then 0.030 gives 0.021.
  smoothedFrame_ =
      smoothedFrame_ == 0.0f ? frame : smoothedFrame_ + (frame - smoothedFrame_) * 0.1f;
}

void DebugController::ShowFPS() {
  engine::Text* label = textDebug.get();
  if (!label || smoothedFrame_ <= 0.0f) return;
  if (!label->text.empty()) label->text += '\n';
  label->text += "FPS:" + std::to_string(static_cast<int>(1.0f / smoothedFrame_ + 0.5f));
  ClearText();  // an overlay that grows for hours would cost more than it shows
}

void DebugController::ClearText() {
  engine::Text* label = textDebug.get();
  if (!label) return;
  const std::string& text = label->text;
  const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
  if (lines <= kKeptLines) return;
  size_t cut = 0;
  // Each pass moves cut past one more line break; with 32 lines, two passes drop the oldest two.
  for (auto drop = lines - kKeptLines; drop > 0; --drop) cut = text.find('\n', cut) + 1;
  label->text = text.substr(cut);
}
