/*
 * Makes the world's bend wander during play by moving four render settings, two bends and two
 * biases, between bounds of their own. FixedUpdate passes each value to Drift with its own running
 * flag and step, so the four turn independently. Flags and steps are kept in the component, while
 * the moving values live in the engine's render settings. Outside the play status they hold where
 * they are.
 */
#include "game/scenery/CurvedController.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "game/core/Modules.h"

namespace {

engine::Weak<engine::Component> current;

// One value of the bend: a step is drawn when no drift runs, else the value moves by it and
// a bound ends the drift.
void Drift(float& value, float low, float high, glm::vec2 speed, bool& running, float& step) {
  if (!running) {
    // Drawing takes up this call; the value first moves on the next one. The game speed is read
    // only here, so a drift under way keeps its pace when the game speeds up.
    step = engine::random().Range(speed.x, speed.y) * Modules::speedGame;
    running = true;
    return;
  }
  value += step;
  // Passing a bound puts the value back on it and ends the drift: with high 1, 0.995 plus a step
  // of 0.01 is stored as 1. The next draw may point outwards again and then ends at the same bound
  // after one move.
  if (value > high) {
    value = high;
    running = false;
  } else if (value < low) {
    value = low;
    running = false;
  }
}

}  // namespace

CurvedController* CurvedController::Find() {
  return dynamic_cast<CurvedController*>(current.get());
}

void CurvedController::ReadFields(const engine::FieldReader& fields) {
  maxXBend = fields.Float("maxXBend", maxXBend);
  minXBend = fields.Float("minXBend", minXBend);
  maxYBend = fields.Float("maxYBend", maxYBend);
  minYBend = fields.Float("minYBend", minYBend);
  maxXBias = fields.Float("maxXBias", maxXBias);
  minXBias = fields.Float("minXBias", minXBias);
  maxYBias = fields.Float("maxYBias", maxYBias);
  minYBias = fields.Float("minYBias", minYBias);
  speedXBend = fields.Vec2("speedXBend", speedXBend);
  speedYBend = fields.Vec2("speedYBend", speedYBend);
  speedXBias = fields.Vec2("speedXBias", speedXBias);
  speedYBias = fields.Vec2("speedYBias", speedYBias);
}

void CurvedController::Awake() {
  current = this;
}

void CurvedController::Start() {
  // The settings switch shows and hides this object from now on.
  if (Modules::curvedWorld == 0) gameObject().SetActive(false);
}

void CurvedController::FixedUpdate() {
  if (Modules::statusGame != StatusGame::play) return;
  engine::RenderSettings& kit = engine::Engine::Get().render;
  Drift(kit.bendX, minXBend, maxXBend, speedXBend, mesRunXBend, valueXBend);
  Drift(kit.bendY, minYBend, maxYBend, speedYBend, mesRunYBend, valueYBend);
  Drift(kit.biasX, minXBias, maxXBias, speedXBias, mesRunXBias, valueXBias);
  Drift(kit.biasY, minYBias, maxYBias, speedYBias, mesRunYBias, valueYBias);
}
