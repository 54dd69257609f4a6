/*
 * Brings the saved launch count and progress into Modules and publishes the shared resources
 * object there.
 */
#include "game/core/LoadDataGame.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/core/Modules.h"

void LoadDataGame::Awake() {
  engine::time().timeScale = 1.0f;
  auto& store = engine::prefs();
  Modules::totalUseGame = store.GetInt("SaveTotalUseGame", 0);
  if (Modules::totalUseGame == 0) {
    Modules::SaveNewDateTime("GetSkis");
    Modules::SaveNewDateTime("GetKey");
  }
  // Held at 1000 and never back at 0, so later launches skip the clocks above.
  Modules::totalUseGame = std::min(Modules::totalUseGame + 1, kMaxCountedLaunches);
  store.SetInt("SaveTotalUseGame", Modules::totalUseGame);
  store.Flush();
  Modules::LoadDataSave();
  Modules::listResources = listResources;
}
