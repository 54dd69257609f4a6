#pragma once

#include <cstdint>

namespace engine {

// Frame and physics clocks. Game time stops with timeScale 0; unscaled time never stops,
// so countdowns shown while the game is paused keep running on it.
struct Time {
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  // Longest stretch of game time one frame may simulate, so a stall cannot snowball.
  float maximumDeltaTime = 1.0f / 3.0f;

  // Inside FixedUpdate this is the fixed step, as physics code expects.
  float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDeltaTime; }
  double time() const { return inFixedStep ? fixedTime : gameTime; }

  float frameDeltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double gameTime = 0.0;
  double fixedTime = 0.0;
  double unscaledTime = 0.0;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
