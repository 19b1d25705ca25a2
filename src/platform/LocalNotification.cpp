/*
 * Turns notification requests into static calls on the activity, looking the method up each time.
 * The id given to notificate is also what cancel passes on, so a caller needs it to withdraw one
 * notification.
 */
#include "platform/LocalNotification.h"

#include <cstdio>

#include "engine/jni/JavaStrings.h"
#include "platform/ActivityMethod.h"

void LocalNotification::notificate(std::string_view text, int delaySeconds, int id) {
  auto method = findActivityMethod("notificate", "(Ljava/lang/String;II)V");
  if (!method) return;
  method->callVoid(engine::jni::toJavaString(method->environment(), text), jint{delaySeconds}, jint{id});
}

void LocalNotification::cancel(int id) {
  constexpr const char* kName = "cancel";
  auto method = findActivityMethod(kName, "(I)V");
  if (method) {
    method->callVoid(jint{id});
    // The blank after the name is an ideographic space (U+3000).
    std::printf("%s\u3000というメソッドを呼ぶ\n", kName);
  } else {
    std::printf("%s\u3000というメソッドはない\n", kName);
  }
  // Flushing brings the line out at once even where standard output is buffered, as in a pipe.
  std::fflush(stdout);
}

void LocalNotification::cancelAllNotificate() {
  auto method = findActivityMethod("cancelAllNotificate", "()V");
  if (method) method->callVoid();
}
