#pragma once
// A static Java method found by class path, name and JNI signature, ready to
// be called on the calling thread.
//
//   auto method = StaticMethod::find("java/lang/System", "getProperty",
//                                    "(Ljava/lang/String;)Ljava/lang/String;");
//   if (!method) return {};                       // missing: a neutral result
//   auto key = toJavaString(method->environment(), "user.dir");
//   std::string directory = method->callString(key);
//
// A missing class or method is not an error: find() returns nothing and
// clears the Java exception that the lookup left pending. Every call clears
// (and logs) an exception that the Java side throws and then answers a
// neutral value, so that the next JNI call on the thread is valid. The class
// reference is a local reference that the StaticMethod deletes when it goes;
// nothing is cached between lookups.

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/jni/LocalReference.h"

namespace engine::jni {

namespace detail {
inline jvalue javaValue(bool value) { jvalue v; v.z = value ? JNI_TRUE : JNI_FALSE; return v; }
inline jvalue javaValue(jint value) { jvalue v; v.i = value; return v; }
inline jvalue javaValue(jlong value) { jvalue v; v.j = value; return v; }
inline jvalue javaValue(jfloat value) { jvalue v; v.f = value; return v; }
inline jvalue javaValue(jdouble value) { jvalue v; v.d = value; return v; }
inline jvalue javaValue(jobject value) { jvalue v; v.l = value; return v; }
// C text would silently become a boolean: convert it with toJavaString.
jvalue javaValue(const char*) = delete;
template <class T>
jvalue javaValue(const LocalReference<T>& value) { return javaValue(static_cast<jobject>(value.get())); }
}  // namespace detail

class StaticMethod {
 public:
  // Empty when there is no machine, the thread cannot be attached, or the
  // class or the method with that signature does not exist.
  static std::optional<StaticMethod> find(const char* classPath, const char* name, const char* signature);

  JNIEnv* environment() const { return environment_; }
  jclass owner() const { return owner_.get(); }

  // Arguments are bool, jint, jlong, jfloat, jdouble, jobject (strings too)
  // or LocalReference, in the order of the signature.
  template <class... Arguments>
  void callVoid(const Arguments&... arguments) const {
    const jvalue values[] = {detail::javaValue(arguments)..., jvalue{}};
    environment_->CallStaticVoidMethodA(owner(), method_, values);
    finishCall();
  }

  // True only for a Java true.
  template <class... Arguments>
  bool callBoolean(const Arguments&... arguments) const {
    const jvalue values[] = {detail::javaValue(arguments)..., jvalue{}};
    const jboolean result = environment_->CallStaticBooleanMethodA(owner(), method_, values);
    return !finishCall() && result == JNI_TRUE;
  }

  template <class... Arguments>
  jint callInt(const Arguments&... arguments) const {
    const jvalue values[] = {detail::javaValue(arguments)..., jvalue{}};
    const jint result = environment_->CallStaticIntMethodA(owner(), method_, values);
    return finishCall() ? 0 : result;
  }

  template <class... Arguments>
  jfloat callFloat(const Arguments&... arguments) const {
    const jvalue values[] = {detail::javaValue(arguments)..., jvalue{}};
    const jfloat result = environment_->CallStaticFloatMethodA(owner(), method_, values);
    return finishCall() ? 0.0f : result;
  }

  // The returned object as a local reference; empty for null or an exception.
  template <class... Arguments>
  LocalReference<jobject> callObject(const Arguments&... arguments) const {
    const jvalue values[] = {detail::javaValue(arguments)..., jvalue{}};
    jobject result = environment_->CallStaticObjectMethodA(owner(), method_, values);
    if (finishCall()) result = nullptr;
    return LocalReference<jobject>(environment_, result);
  }

  // The returned string's text; "" for null or an exception.
  template <class... Arguments>
  std::string callString(const Arguments&... arguments) const {
    return textOf(callObject(arguments...));
  }

 private:
  StaticMethod(JNIEnv* environment, LocalReference<jclass> owner, jmethodID method, std::string description)
      : environment_(environment), owner_(std::move(owner)), method_(method), description_(std::move(description)) {}

  // Clears and logs an exception the call threw; returns whether there was one.
  bool finishCall() const;
  std::string textOf(const LocalReference<jobject>& text) const;

  JNIEnv* environment_;
  LocalReference<jclass> owner_;
  jmethodID method_;
  std::string description_;
};

}  // namespace engine::jni
