#include "platform/ShareCallback.h"

#include "engine/jni/JavaEnvironment.h"
#include "engine/jni/LocalReference.h"
#include "platform/ActivityMethod.h"

// Variadic so that it fits whatever the activity declares; it reads none of
// its arguments.
extern "C" JNIEXPORT void JNICALL Java_jp_co_brenvik_cleavix_AppActivity_cbShare(JNIEnv*, jclass, ...) {}

bool bindShareCallback(JNIEnv* environment) {
  if (!environment) return false;
  engine::jni::LocalReference<jclass> activity(environment, environment->FindClass(kActivityClassPath));
  if (!activity) {
    engine::jni::clearPendingException(environment);
    return false;
  }
  // The desktop activity's declaration: cbShare(String service, boolean posted).
  const JNINativeMethod callback{const_cast<char*>("cbShare"), const_cast<char*>("(Ljava/lang/String;Z)V"),
                                 reinterpret_cast<void*>(&Java_jp_co_brenvik_cleavix_AppActivity_cbShare)};
  if (environment->RegisterNatives(activity.get(), &callback, 1) != JNI_OK) {
    engine::jni::clearPendingException(environment);
    return false;
  }
  return true;
}
