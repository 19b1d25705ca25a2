/*
 * Passes screen names through the free function to the activity's sendScreen method.
 */
#include "platform/GoogleAnalyticsTracker.h"

#include "platform/ActivityMethod.h"

void GoogleAnalyticsTracker::sendScreen(std::string_view name) { sendScreenJNI(name); }

void sendScreenJNI(std::string_view name) { callActivityWithText("sendScreen", name); }
