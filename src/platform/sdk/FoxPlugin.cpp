/*
 * Passes install-tracking calls to static Java methods through JNI, after looking up the app's
 * context afresh for each call. The trace is written first, so a call is recorded even when there
 * is no context and nothing is handed on.
 */
#include "platform/sdk/FoxPlugin.h"

#include "engine/core/Trace.h"
#include "engine/jni/JavaStrings.h"
#include "engine/jni/StaticMethod.h"
#include "platform/ActivityMethod.h"
#include "platform/sdk/ActivityContext.h"

namespace {
constexpr const char* kTrackingClass = "jp/co/brenvik/cleavix/sdk/InstallTracking";
}  // namespace

void FoxPlugin::sendConversion(std::string_view url) {
  engine::trace("ad", {{"call", "FoxPlugin::sendConversion"}, {"url", url}});
  auto context = activityContext(kActivityClassPath);
  if (!context) return;
  // The descriptor must match the Java method exactly: a Context and a String in, nothing
  // returned.
  auto method = engine::jni::StaticMethod::find(kTrackingClass, "sendConversion",
                                                "(Landroid/content/Context;Ljava/lang/String;)V");
  if (method) method->callVoid(context, engine::jni::toJavaString(method->environment(), url));
}

void FoxPlugin::sendStartSession() {
  engine::trace("ad", {{"call", "FoxPlugin::sendStartSession"}});
  auto context = activityContext(kActivityClassPath);
  if (!context) return;
  auto method = engine::jni::StaticMethod::find(kTrackingClass, "sendStartSession", "(Landroid/content/Context;)V");
  if (method) method->callVoid(context);
}
