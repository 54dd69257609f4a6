#pragma once

#include <memory>

namespace engine {

// Base of everything the scene owns. Weak<T> handles watch its lifetime, so game code can
// ask "does it still exist?" the way scene scripts do, without ever holding a dangling pointer.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  // True once Destroy was called; the object itself lives until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

 private:
  template <class>
  friend class Weak;
  friend class Engine;

  // Handles taken so far read as null from now on, as if the object had been destroyed.
  void RenewLife();

  std::shared_ptr<const bool> life_;
  int instanceId_;
  bool destroyRequested_ = false;
  bool recycling_ = false;        // taken out at the end of the frame, but kept (Engine::Recycle)
  bool kept_ = false;             // hidden and waiting for Engine::TakeKept
  bool destroyHooksRun_ = false;  // OnDisable/OnDestroy ran; never twice
};

// A non-owning handle that reads as null once its object has been destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->life_;
  }
  template <class U>
  Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.get())) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Weak(); }

  friend bool operator==(const Weak& a, const Weak& b) { return a.get() == b.get(); }
  friend bool operator==(const Weak& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> life_;
};

}  // namespace engine
