#pragma once

#include <memory>

#include "engine/Camera.h"
#include "engine/GameObject.h"

// The camera that draws the player's own run for the opponent: a child of the run camera with
// the same view, into a small render texture. Hidden until a race starts (the room manager's
// cameraRender).
engine::GameObject* BuildViewCamera(engine::GameObject& runCamera, int width = 60, int height = 80);
engine::GameObject* ViewCameraObject();
// Its texture; null when there is no view camera.
std::shared_ptr<engine::RenderTexture> ViewRenderTexture();
