/*
 * Draws the fog in and fades the city backdrop according to the hero's height, in the fixed steps
 * of the flyScene status. Awake records the instance that Find hands out and applies the ground
 * look. Each flight step then computes fog and alpha afresh from the current height, so nothing
 * adds up over time. The fog range lives in the engine's shared render settings, and the last
 * flight values stay there until ResetValue runs.
 */
#include "game/scenery/ChangeHeightFog.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"

namespace {

// The last instance to wake is the one Find returns.
engine::Weak<engine::Component> current;

}  // namespace

ChangeHeightFog* ChangeHeightFog::Find() {
  return dynamic_cast<ChangeHeightFog*>(current.get());
}

void ChangeHeightFog::ReadFields(const engine::FieldReader& fields) {
  const float height = fields.Float("maxHeight", maxHeight);
  // FixedUpdate divides by maxHeight, so zero or less is refused and the earlier value stays.
  if (height > 0.0f) {
    maxHeight = height;
  } else {
    fields.Warn("maxHeight", "must be above 0; keeping " + std::to_string(maxHeight));
  }
  fogOrigin = fields.Vec2("fogOrigin", fogOrigin);
  fogMinValue = fields.Vec2("fogMinValue", fogMinValue);
  if (const std::string name = fields.String("matBGFakeCity", ""); !name.empty())
    matBGFakeCity = engine::Engine::Get().material(name);
  colorOrigin = fields.Vec4("colorOrigin", colorOrigin);
}

void ChangeHeightFog::Awake() {
  current = this;
  // The backdrop's shared material starts out white; it takes its colour from here.
  ResetValue();
}

void ChangeHeightFog::FixedUpdate() {
  if (Modules::statusGame != StatusGame::flyScene) return;
  engine::GameObject* object = Modules::mainCharacter.get();
  const HeroController* hero = object ? object->GetComponent<HeroController>() : nullptr;
  if (!hero) return;
  // With maxHeight 50 a hero at 25 gives h = 0.5: the default fog of 70 to 130 becomes 35 to 65
  // and the backdrop's alpha 0.5. From 50 upwards the fog rests at its minimums and the alpha at
  // 0.
  const float h = hero->transform().position().y / maxHeight;
  engine::RenderSettings& render = engine::Engine::Get().render;
  render.fogStartDistance = std::max(fogMinValue.x, fogOrigin.x * (1.0f - h));
  render.fogEndDistance = std::max(fogMinValue.y, fogOrigin.y * (1.0f - h));
  if (matBGFakeCity)
    matBGFakeCity->color = glm::vec4(glm::vec3(colorOrigin), std::clamp(1.0f - h, 0.0f, 1.0f));
}

void ChangeHeightFog::ResetValue() {
  engine::RenderSettings& render = engine::Engine::Get().render;
  render.fogStartDistance = fogOrigin.x;
  render.fogEndDistance = fogOrigin.y;
  if (matBGFakeCity) matBGFakeCity->color = colorOrigin;
}
