/*
 * Drives a chain of timed steps, each scheduling the next by name: publish the pools, start the
 * build, poll its percentage into the bar, then show the closing effect and switch scene. Awake
 * has to register the names first, since Invoke refers to the steps by them.
 */
#include "game/core/LoadController.h"

#include "engine/Engine.h"
#include "game/core/CreatePoolTerrains.h"
#include "game/core/Modules.h"

void LoadController::Awake() {
  DefineOperation("CallStart", [this] { CallStart(); });
  DefineOperation("CallRun", [this] { CallRun(); });
  DefineOperation("CheckProgress", [this] { CheckProgress(); });
  DefineOperation("NextScene", [this] { NextScene(); });
}

void LoadController::CallStart() {
  Modules::poolTerrains = poolTerrains;
  Modules::poolOthers = poolOthers;
  Invoke("CallRun", kRunDelay);
}

void LoadController::CallRun() {
  if (auto* pool = CreatePoolTerrains::Find()) pool->CallStart();
  Invoke("CheckProgress", kCheckEvery);
}

void LoadController::CheckProgress() {
  const CreatePoolTerrains* pool = CreatePoolTerrains::Find();
  // With no pool in the scene the progress counts as complete, so the screen moves on instead of
  // polling forever.
  const float fill = pool ? pool->GetPercent() : 1.0f;
  if (engine::Image* bar = imgProgress.get()) {
    bar->fillAmount = fill;
    bar->color = glm::mix(colorStart, colorEnd, fill);
  }
  if (fill < 1.0f) {
    Invoke("CheckProgress", kCheckEvery);
    return;
  }
  if (engine::GameObject* effect = effectPanel.get()) {
    effect->SetActive(true);
    for (const auto& component : effect->components()) component->CallOperation("CallClose");
  }
  Invoke("NextScene", kCloseDelay);
}

void LoadController::NextScene() {
  CancelInvoke();
  engine::Engine::Get().LoadScene(nameSceneLoad);
}
