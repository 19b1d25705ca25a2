#pragma once
// A JNI local reference that is deleted when its holder goes out of scope.
//
// Native code that is not inside a Java native method (the engine's main
// thread, which created or attached to the VM) has no frame that would free
// local references for it: every one it does not delete stays alive until
// the thread detaches. Hold each one in a LocalReference.

#include <jni.h>

#include <utility>

namespace engine::jni {

template <class T = jobject>
class LocalReference {
 public:
  LocalReference() = default;
  LocalReference(JNIEnv* environment, T reference) : environment_(environment), reference_(reference) {}
  LocalReference(const LocalReference&) = delete;
  LocalReference& operator=(const LocalReference&) = delete;
  LocalReference(LocalReference&& other) noexcept
      : environment_(other.environment_), reference_(std::exchange(other.reference_, nullptr)) {}
  LocalReference& operator=(LocalReference&& other) noexcept {
    if (this != &other) {
      reset();
      environment_ = other.environment_;
      reference_ = std::exchange(other.reference_, nullptr);
    }
    return *this;
  }
  ~LocalReference() { reset(); }

  T get() const noexcept { return reference_; }
  explicit operator bool() const noexcept { return reference_ != nullptr; }

  void reset() noexcept {
    if (reference_ && environment_) environment_->DeleteLocalRef(reference_);
    reference_ = nullptr;
  }

 private:
  JNIEnv* environment_ = nullptr;
  T reference_ = nullptr;
};

}  // namespace engine::jni
