#include "game/online/ViewCamera.h"

#include "engine/Engine.h"
#include "engine/Transform.h"

namespace {

engine::Weak<engine::GameObject>& Current() {
  static engine::Weak<engine::GameObject> camera;
  return camera;
}

}  // namespace

// Sees what the run camera sees: its lens is taken each time a race shows this camera, since
// the window may give the run camera its own only after the scene is built.
class SameLensAsParent : public engine::Component {
 public:
  void OnEnable() override {
    auto* camera = gameObject().GetComponent<engine::Camera>();
    engine::Transform* parent = transform().parent();
    const auto* run = parent ? parent->gameObject().GetComponent<engine::Camera>() : nullptr;
    if (!camera || !run) return;
    camera->fieldOfView = run->fieldOfView;
    camera->nearClipPlane = run->nearClipPlane;
    camera->farClipPlane = run->farClipPlane;
    camera->backgroundColor = run->backgroundColor;
    camera->clearWithSky = run->clearWithSky;
    camera->cullingMask = run->cullingMask;
  }
};

engine::GameObject* BuildViewCamera(engine::GameObject& runCamera, int width, int height) {
  engine::GameObject* object = engine::Engine::Get().CreateObject("CameraRender", &runCamera);
  auto* camera = object->AddComponent<engine::Camera>();
  object->AddComponent<SameLensAsParent>();
  camera->targetTexture = std::make_shared<engine::RenderTexture>();
  camera->targetTexture->width = width;
  camera->targetTexture->height = height;
  object->SetActive(false);
  Current() = object;
  return object;
}

engine::GameObject* ViewCameraObject() {
  return Current().get();
}

std::shared_ptr<engine::RenderTexture> ViewRenderTexture() {
  engine::GameObject* object = Current().get();
  const auto* camera = object ? object->GetComponent<engine::Camera>() : nullptr;
  return camera ? camera->targetTexture : nullptr;
}
