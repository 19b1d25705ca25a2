/*
 * Finds static methods of the activity by name and JNI signature; a failed lookup gives an empty
 * optional, to be tested before the call.
 */
#include "platform/ActivityMethod.h"

#include "engine/jni/JavaStrings.h"

std::optional<engine::jni::StaticMethod> findActivityMethod(const char* name, const char* signature) {
  return engine::jni::StaticMethod::find(kActivityClassPath, name, signature);
}

void callActivityWithText(const char* name, std::string_view text) {
  auto method = findActivityMethod(name, "(Ljava/lang/String;)V");
  if (!method) return;
  method->callVoid(engine::jni::toJavaString(method->environment(), text));
}
