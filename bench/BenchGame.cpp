#include "BenchGame.h"

#include <random>
#include <string>

#include "engine/Engine.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"

BenchFolder::BenchFolder(std::string_view prefix) {
  std::random_device entropy;
  path_ = std::filesystem::temp_directory_path() /
          (std::string(prefix) + "-" + std::to_string(entropy()));
  std::filesystem::create_directories(path_);
}

BenchFolder::~BenchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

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
