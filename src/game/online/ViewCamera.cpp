#include "game/online/ViewCamera.h"

#include "engine/Engine.h"

namespace {

engine::Weak<engine::GameObject>& Current() {
  static engine::Weak<engine::GameObject> camera;
  return camera;
}

}  // namespace

engine::GameObject* BuildViewCamera(engine::GameObject& runCamera, int width, int height) {
  engine::GameObject* object = engine::Engine::Get().CreateObject("CameraRender", &runCamera);
  auto* camera = object->AddComponent<engine::Camera>();
  if (const auto* run = runCamera.GetComponent<engine::Camera>()) {
    camera->fieldOfView = run->fieldOfView;
    camera->nearClipPlane = run->nearClipPlane;
    camera->farClipPlane = run->farClipPlane;
    camera->backgroundColor = run->backgroundColor;
    camera->clearWithSky = run->clearWithSky;
    camera->cullingMask = run->cullingMask;
  }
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
