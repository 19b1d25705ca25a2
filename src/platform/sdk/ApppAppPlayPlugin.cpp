/*
 * Opens the promotion wall through its Java half, then puts up a full-screen placeholder that
 * AdPlacements::advanceFrame() later closes, running `onClose`. Without a context the call ends
 * after the trace and `onClose` is not run.
 */
#include "platform/sdk/ApppAppPlayPlugin.h"

#include "engine/core/Trace.h"
#include "engine/jni/JavaStrings.h"
#include "engine/jni/StaticMethod.h"
#include "platform/sdk/ActivityContext.h"
#include "platform/sdk/AdPlacements.h"

void ApppAppPlayPlugin::show(std::string_view activityClass, std::string_view, std::string_view secondKey,
                             std::string_view orientation, bool closeButton, std::function<void()> onClose) {
  auto context = activityContext(activityClass);
  engine::trace("ad", {{"call", "ApppAppPlayPlugin::show"}, {"activity", activityClass}, {"shown", bool(context)}});
  if (!context) return;
  auto wall = engine::jni::StaticMethod::find("jp/co/brenvik/cleavix/sdk/PromotionWall", "show",
                                              "(Landroid/content/Context;Ljava/lang/String;Ljava/lang/String;Z)V");
  if (wall) {
    JNIEnv* environment = wall->environment();
    wall->callVoid(context, engine::jni::toJavaString(environment, secondKey),
                   engine::jni::toJavaString(environment, orientation), closeButton);
  }
  // Set even when the Java method was not found. It replaces a full-screen ad already up, whose
  // own callback is then dropped.
  AdPlacements::shared().fullScreen =
      FullScreenPlacement{"promotion wall", AdPlacements::kFullScreenFrames, std::move(onClose)};
}
