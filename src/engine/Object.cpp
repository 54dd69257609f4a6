#include "engine/Object.h"

#include "engine/BlockPool.h"

namespace engine {

namespace {
int nextInstanceId = 1;
}

// The life token is made for every object; its block is pooled, so objects made again and
// again in play cost no allocation for it.
Object::Object()
    : life_(std::allocate_shared<const bool>(PoolAllocator<bool>(), true)),
      instanceId_(nextInstanceId++) {}

Object::~Object() = default;

void Object::RenewLife() {
  life_ = std::allocate_shared<const bool>(PoolAllocator<bool>(), true);
}

}  // namespace engine
