/*
 * Registers the scenery components and puts the game scene's scenery together from content
 * templates. BuildScenery adds the components of one template to the existing camera, while the
 * curved world and the far city become objects of their own. SceneryState reads the outcome back
 * from the render settings. Registration has to come before building, because AddComponentsOf
 * creates components by their registered type names.
 */
#include "game/scenery/Scenery.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "game/core/Modules.h"
#include "game/scenery/ChangeHeightFog.h"
#include "game/scenery/CurvedController.h"
#include "game/scenery/DestroyParticle.h"
#include "game/scenery/PlayParticle.h"
#include "game/scenery/RotateSkyBox.h"
#include "game/scenery/ShadowFixed.h"
#include "game/ui/MessageSetting.h"

namespace {

std::shared_ptr<const engine::Template> Find(const char* name) {
  auto found = engine::Engine::Get().templates.Find(name);
  if (!found) engine::Log::Warning("content: no ", name, " template, scenery without it");
  return found;
}

// The components a template lists, put on an object the scene already has.
void AddComponentsOf(const engine::Template& source, engine::GameObject& object) {
  for (size_t i = 0; i < source.components.size(); ++i) {
    const auto& data = source.components[i];
    auto component = engine::ComponentRegistry::Create(data.type);
    // An unknown type costs only its own entry; the components after it are still added.
    if (!component) {
      engine::Log::Warning(source.FieldsPlace(i), ": unknown component type ", data.type);
      continue;
    }
    // Fields are read before the component joins the object, so that an Awake run on joining
    // already sees them. ChangeHeightFog, for one, writes its fog range and backdrop colour there.
    if (data.fields)
      engine::ReadComponentFields(*component, *data.fields, &object, source.FieldsPlace(i));
    object.AddComponent(std::move(component));
  }
}

}  // namespace

void RegisterSceneryComponents() {
  using engine::ComponentRegistry;
  // The strings are the type names templates use, so changing one breaks the content that names
  // it.
  ComponentRegistry::Register<CurvedController>("CurvedController");
  ComponentRegistry::Register<RotateSkyBox>("RotateSkyBox");
  ComponentRegistry::Register<ChangeHeightFog>("ChangeHeightFog");
  ComponentRegistry::Register<ShadowFixed>("ShadowFixed");
  ComponentRegistry::Register<PlayParticle>("PlayParticle");
  ComponentRegistry::Register<DestroyParticle>("DestroyParticle");
}

void BuildScenery(engine::GameObject& camera, engine::GameObject* settingsBox) {
  if (auto source = Find("MainCameraScenery")) AddComponentsOf(*source, camera);
  // Off until the balloon lifts the hero.
  if (auto* fog = camera.GetComponent<ChangeHeightFog>()) fog->setEnabled(false);
  if (auto source = Find("CurvedWorld")) {
    engine::GameObject* curved = engine::Instantiate(source);
    // The dialog's switch needs the object it shows and hides. Without a settings box, or a
    // MessageSetting on it, the drift object is still made but stays unwired.
    auto* setting = settingsBox ? settingsBox->GetComponent<MessageSetting>() : nullptr;
    if (setting) setting->curvedWorld = curved;
  }
  if (auto source = Find("FakeCity")) Modules::panelFakeCity = engine::Instantiate(source);
}

nlohmann::json SceneryState() {
  const engine::RenderSettings& render = engine::Engine::Get().render;
  // Null when no controller is alive, for example after a missing CurvedWorld template;
  // curvedWorldShown is then false. It is also false while a parent hides the object.
  const CurvedController* curved = CurvedController::Find();
  return {{"skyRotation", render.skybox ? render.skybox->GetFloat("_Rotation") : 0.0f},
          {"bendX", render.bendX},
          {"bendY", render.bendY},
          {"biasX", render.biasX},
          {"biasY", render.biasY},
          {"curvedWorldShown", curved && curved->gameObject().activeInHierarchy()},
          {"fogStart", render.fogStartDistance},
          {"fogEnd", render.fogEndDistance}};
}
