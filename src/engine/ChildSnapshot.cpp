#include "engine/ChildSnapshot.h"

namespace engine {

namespace {
// Room from the start for the widest walks a scene makes, so none grows it in play.
std::vector<Transform*> MakeStack() {
  std::vector<Transform*> stack;
  stack.reserve(4096);
  return stack;
}

std::vector<Transform*>& Stack() {
  static std::vector<Transform*> stack = MakeStack();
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
