#pragma once

#include "engine/Component.h"
#include "engine/Text.h"

// An optional overlay: frame rates once a second, or just kept to its last 30 lines.
class DebugController : public engine::Component {
 public:
  static constexpr int kKeptLines = 30;

  engine::Weak<engine::Text> textDebug;
  bool checkFPS = true;

  void Awake() override;
  void Start() override;
  void Update() override;
  void ShowFPS();
  void ClearText();

 private:
  float smoothedFrame_ = 0.0f;
};
