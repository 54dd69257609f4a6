#pragma once

#include <cstddef>
#include <new>

namespace engine {

// Blocks of one size kept for reuse once given back, for things made and dropped all through
// play: taking one costs no heap allocation. Blocks come from the heap a chunk at a time, so a
// pool that grows now and then in play (handles keep old blocks out) rarely allocates, and are
// never handed back to it; the pool holds as many as were ever out at once. For the main
// thread only.
template <std::size_t Size, std::size_t Align>
class BlockPool {
  static_assert(Size >= sizeof(void*) && Align >= alignof(void*));

 public:
  static void* Take() {
    if (!free_) Grow();
    Node* node = free_;
    free_ = node->next;
    return node;
  }
  // Fills the pool ahead of its first use.
  static void Prime() {
    if (!free_) Grow();
  }
  static void Give(void* block) noexcept {
    if (!block) return;
    auto* node = static_cast<Node*>(block);
    node->next = free_;
    free_ = node;
  }

 private:
  struct Node {
    Node* next;
  };
  static constexpr std::size_t kBlockSize = (Size + Align - 1) / Align * Align;
  static constexpr std::size_t kChunkBlocks = 256;

  // The chunk's first block links the chunks, so every chunk stays reachable.
  static void Grow() {
    auto* chunk = static_cast<unsigned char*>(
        ::operator new(kBlockSize * kChunkBlocks, std::align_val_t(Align)));
    auto* head = reinterpret_cast<Node*>(chunk);
    head->next = chunks_;
    chunks_ = head;
    for (std::size_t i = kChunkBlocks - 1; i >= 1; --i) Give(chunk + i * kBlockSize);
  }

  static inline Node* free_ = nullptr;
  static inline Node* chunks_ = nullptr;
};

// Pool of the blocks that fit a T.
template <class T>
using BlockPoolOf = BlockPool<(sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T)),
                              (alignof(T) < alignof(void*) ? alignof(void*) : alignof(T))>;

// Allocator over the pools, for containers and shared pointers that take one item at a time.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    return static_cast<T*>(BlockPoolOf<T>::Take());
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1) {
      ::operator delete(p, std::align_val_t(alignof(T)));
      return;
    }
    BlockPoolOf<T>::Give(p);
  }
  template <class U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) {
    return true;
  }
};

}  // namespace engine
