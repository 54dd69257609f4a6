/*
 * Rebuilds the engine and game state from scratch, then ticks at 60 steps a second until loading
 * ends in the game scene.
 */
#include "BenchGame.h"

#include "engine/Engine.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"

bool EnterGame(bool play) {
  constexpr float kStep = 1.0f / 60.0f;
  engine::Engine::Reset();
  Modules::ResetFields();
  Modules::gameGuide = "NO";
  GameContent::Load(TRAMBOLT_CONTENT_DIR);
  RegisterGameScenes();
  auto& engine = engine::Engine::Get();
  engine.random.Seed(7);
  engine.LoadScene("Loading");
  // Loading gets at most 3600 ticks, one simulated minute, before the run gives up.
  for (int frame = 0; frame < 60 * 60 && engine.activeScene() != "MainGame"; ++frame) {
    engine.Tick(kStep);
  }
  if (engine.activeScene() != "MainGame") return false;
  engine.Tick(kStep);
  if (play) {
    Modules::statusGame = StatusGame::play;
    Modules::speedGame = 1.0f;
    for (int frame = 0; frame < 60 * 8; ++frame) engine.Tick(kStep);
  }
  return true;
}
