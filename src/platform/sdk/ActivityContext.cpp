/*
 * Gets the context from a named activity class; dots become the slashes that JNI lookup expects,
 * and a slashed name passes through unchanged.
 */
#include "platform/sdk/ActivityContext.h"

#include <algorithm>

#include "engine/jni/StaticMethod.h"

engine::jni::LocalReference<jobject> activityContext(std::string_view activityClass) {
  std::string classPath(activityClass);
  std::replace(classPath.begin(), classPath.end(), '.', '/');
  auto getContext = engine::jni::StaticMethod::find(classPath.c_str(), "getContext", "()Landroid/content/Context;");
  if (!getContext) return {};
  return getContext->callObject();
}
