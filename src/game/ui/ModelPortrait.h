#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "game/core/Modules.h"

// A picture of a model drawn by casting rays at its boxes, spheres and cylinders, for the
// scrolling lists of the character page: interface canvases draw no 3D models. The model is
// seen along -z after `view` turns it, fitted into the picture with a small margin and lit
// from the upper left. Hidden parts are left out; a model without meshes gives a clear picture.
Picture ModelPortrait(const engine::GameObject& model, const glm::quat& view, glm::ivec2 size);
