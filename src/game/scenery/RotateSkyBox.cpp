/*
 * Turns the skybox through its material's _Rotation value, unless effects are low or there is no
 * sky material.
 */
#include "game/scenery/RotateSkyBox.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "game/core/Modules.h"

void RotateSkyBox::ReadFields(const engine::FieldReader& fields) {
  speed = fields.Float("speed", speed);
}

void RotateSkyBox::Awake() {
  if (!myMatSky) myMatSky = engine::Engine::Get().render.skybox;
}

void RotateSkyBox::Update() {
  if (Modules::reducedEffect > 1 || !myMatSky) return;
  // The angle comes from total game time, not from frame steps: speed 2 after 30 seconds gives 60.
  myMatSky->SetFloat("_Rotation", static_cast<float>(engine::time().gameTime * speed));
}
