#pragma once

#include "engine/Component.h"

namespace engine {

// Anything that draws. Turning it off hides the object's picture but keeps its behaviour.
class Renderer : public Component {};

}  // namespace engine
