/*
 * Looks up a static Java method and turns the outcome of its calls into plain values. An exception
 * is cleared after each step that may raise one, so the next JNI call starts with none pending.
 */
#include "engine/jni/StaticMethod.h"

#include "engine/jni/JavaEnvironment.h"
#include "engine/jni/JavaStrings.h"

namespace engine::jni {

std::optional<StaticMethod> StaticMethod::find(const char* classPath, const char* name, const char* signature) {
  JNIEnv* environment = currentJavaEnvironment();
  if (!environment || !classPath || !name || !signature) return std::nullopt;
  // JNI calls are invalid while an exception is pending; one left by other
  // code must not make this lookup undefined.
  clearPendingException(environment, "code before this lookup");
  LocalReference<jclass> owner(environment, environment->FindClass(classPath));
  if (!owner) {
    // No context is given, so a missing class stays out of the log.
    clearPendingException(environment);
    return std::nullopt;
  }
  jmethodID method = environment->GetStaticMethodID(owner.get(), name, signature);
  if (!method) {
    clearPendingException(environment);
    return std::nullopt;
  }
  // The object takes over the class reference and keeps this thread's environment, so it must be
  // used on the thread that found it.
  return StaticMethod(environment, std::move(owner), method, std::string(classPath) + "." + name);
}

bool StaticMethod::finishCall() const { return clearPendingException(environment_, description_); }

std::string StaticMethod::textOf(const LocalReference<jobject>& text) const {
  if (!text) return {};
  LocalReference<jclass> stringClass(environment_, environment_->FindClass("java/lang/String"));
  // Guards the cast below: a returned object that is not a String gives "".
  if (!stringClass || !environment_->IsInstanceOf(text.get(), stringClass.get())) {
    clearPendingException(environment_);
    return {};
  }
  return toNativeString(environment_, static_cast<jstring>(text.get()));
}

}  // namespace engine::jni
