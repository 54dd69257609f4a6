#include "engine/ChildSnapshot.h"

namespace engine {

namespace {
std::vector<Transform*>& Stack() {
  static std::vector<Transform*> stack;
  return stack;
}
}  // namespace

ChildSnapshot::ChildSnapshot(const std::vector<Transform*>& children) {
  auto& stack = Stack();
  begin_ = stack.size();
  stack.insert(stack.end(), children.begin(), children.end());
  end_ = stack.size();
}

ChildSnapshot::~ChildSnapshot() {
  Stack().resize(begin_);
}

Transform* ChildSnapshot::operator[](std::size_t index) const {
  return Stack()[begin_ + index];
}

}  // namespace engine
