#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// First thing of the loading scene: counts the launch, starts the free-item clocks on the very
// first launch and loads the saved progress, before any other game code reads it.
class LoadDataGame : public engine::Component {
 public:
  static constexpr int kMaxCountedLaunches = 1000;

  engine::Weak<engine::GameObject> listResources;

  void Awake() override;
};
