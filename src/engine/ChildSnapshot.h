#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Transform;

// A copy of a transform's children for a walk whose hooks may reparent them. Copies are
// stacked in one shared buffer (a walk nests one copy per level), so once the buffer has grown
// to the deepest walk a copy costs no allocation. Copies end in the reverse order of their
// making, as scopes do.
class ChildSnapshot {
 public:
  explicit ChildSnapshot(const std::vector<Transform*>& children);
  ~ChildSnapshot();
  ChildSnapshot(const ChildSnapshot&) = delete;
  ChildSnapshot& operator=(const ChildSnapshot&) = delete;

  std::size_t size() const { return end_ - begin_; }
  // By index, not by reference: a nested copy may move the buffer.
  Transform* operator[](std::size_t index) const;

 private:
  std::size_t begin_;
  std::size_t end_;
};

}  // namespace engine
