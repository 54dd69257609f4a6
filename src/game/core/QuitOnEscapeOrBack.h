#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"

// While it is active, the back key quits the game (the loading screen has nowhere to go back to).
class QuitOnEscapeOrBack : public engine::Component {
 public:
  void Update() override {
    if (engine::input().GetKeyDown(engine::Key::Back)) engine::Engine::Get().app.Quit();
  }
};
