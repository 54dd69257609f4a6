#include "game/scenery/ShadowFixed.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "game/core/Modules.h"

namespace {

constexpr float kProbeLength = 50.0f;
constexpr float kLift = 0.1f;  // above the ground, so the blob never sinks into it

bool Shown(const engine::Weak<engine::GameObject>& holder) {
  const engine::GameObject* object = holder.get();
  return object && object->activeInHierarchy();
}

}  // namespace

void ShadowFixed::ReadFields(const engine::FieldReader& fields) {
  fakeShadow = fields.TemplateRef("fakeShadow");
  if (fields.Has("pointRaycast")) pointRaycast = fields.Object("pointRaycast");
  // A layer mask as a scene editor writes it: the names of the layers.
  if (fields.Has("colliderAllow")) {
    unsigned mask = 0;
    for (const std::string& name : fields.Strings("colliderAllow")) {
      const int layer = engine::layers().NameToLayer(name);
      if (layer < 0) fields.Warn("colliderAllow", "names the unknown layer " + name);
      mask |= engine::Layers::Mask(layer);
    }
    colliderAllow = static_cast<int>(mask);
  }
}

void ShadowFixed::Update() {
  const bool highScore = Shown(Modules::containHighScore);
  if (!highScore && !Shown(Modules::containMainGame)) return;
  engine::GameObject* shadow = shadowShow.get();
  if (Modules::statusGame == StatusGame::bonusEffect) {
    if (shadow) shadow->SetActive(false);
    return;
  }
  const engine::GameObject* probe = pointRaycast.get();
  const glm::vec3 from = probe ? probe->transform().position() : transform().position();
  engine::RaycastHit hit;
  if (!engine::physics().Raycast(from, {0.0f, -1.0f, 0.0f}, kProbeLength,
                                 static_cast<unsigned>(colliderAllow), hit)) {
    if (shadow) shadow->SetActive(false);
    return;
  }
  if (!shadow && fakeShadow) {
    // The high-score holder is an interface canvas, which draws no models: there the copy
    // stands in the world beside the character, as the character itself does.
    engine::GameObject* holder = highScore ? nullptr : Modules::containMainGame.get();
    shadow = engine::Instantiate(fakeShadow, holder);
    shadowShow = shadow;
  }
  if (!shadow) return;
  if (!shadow->activeSelf()) shadow->SetActive(true);
  shadow->transform().setPosition(hit.point + glm::vec3(0.0f, kLift, 0.0f));
}

void ShadowFixed::OnDestroy() {
  // The copy lives outside the character; it goes with it.
  RemoveShadow();
}

void ShadowFixed::SetActiveShadow(bool show) {
  if (engine::GameObject* shadow = shadowShow.get()) shadow->SetActive(show);
}

void ShadowFixed::RemoveShadow() {
  if (engine::GameObject* shadow = shadowShow.get()) engine::Destroy(shadow);
  shadowShow.reset();
}
