#include "engine/Object.h"

namespace engine {

namespace {
int nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<const bool>(true)), instanceId_(nextInstanceId++) {}

Object::~Object() = default;

}  // namespace engine
