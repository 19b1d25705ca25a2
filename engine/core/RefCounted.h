#pragma once
// Intrusive reference counting for everything that lives in the node tree.
//
// A parent holds its children with Ref<Node>; actions, timers and listeners
// hold what they need with Ref or WeakRef. WeakRef knows when its object is
// gone, so a handle kept across frames is checked rather than trusted.

#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

struct WeakState {
  int weakCount = 0;
  bool alive = true;
};

class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  void retain() const noexcept { ++count_; }
  void release() const noexcept {
    assert(count_ > 0 && "release() without a matching retain(): hold objects with Ref<T>");
    if (--count_ == 0) delete this;
  }
  int referenceCount() const noexcept { return count_; }

  // Shared with WeakRef; allocated on the first weak reference.
  WeakState* weakState() const;

 protected:
  RefCounted() = default;
  virtual ~RefCounted();

 private:
  mutable int count_ = 0;
  mutable WeakState* weak_ = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  explicit Ref(T* object) : object_(object) { if (object_) object_->retain(); }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
  ~Ref() { if (object_) object_->release(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  bool operator==(const Ref& other) const noexcept { return object_ == other.object_; }
  bool operator==(const T* other) const noexcept { return object_ == other; }
  void reset() { Ref().swapWith(*this); }

 private:
  void swapWith(Ref& other) noexcept { std::swap(object_, other.object_); }
  T* object_ = nullptr;
};

template <class T>
Ref<T> retained(T* object) { return Ref<T>(object); }

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object) { assign(object); }
  WeakRef(const Ref<T>& object) { assign(object.get()); }
  WeakRef(const WeakRef& other) { copyFrom(other); }
  WeakRef& operator=(const WeakRef& other) {
    if (this != &other) { drop(); copyFrom(other); }
    return *this;
  }
  ~WeakRef() { drop(); }

  // Null once the object is gone.
  T* get() const noexcept { return state_ && state_->alive ? object_ : nullptr; }
  Ref<T> lock() const { return Ref<T>(get()); }
  bool expired() const noexcept { return get() == nullptr; }

 private:
  void assign(T* object) {
    if (!object) return;
    object_ = object;
    state_ = object->weakState();
    ++state_->weakCount;
  }
  void copyFrom(const WeakRef& other) {
    object_ = other.object_;
    state_ = other.state_;
    if (state_) ++state_->weakCount;
  }
  void drop() {
    if (state_ && --state_->weakCount == 0 && !state_->alive) delete state_;
    state_ = nullptr;
    object_ = nullptr;
  }
  T* object_ = nullptr;
  WeakState* state_ = nullptr;
};

// The only place objects of the tree are allocated.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace engine
