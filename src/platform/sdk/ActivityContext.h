#pragma once
// The SDK bridges' way to the app's context: the static getContext() of an
// activity class, as the SDKs' Java halves expect it.

#include <jni.h>

#include <string>
#include <string_view>

#include "engine/jni/LocalReference.h"

// Empty when there is no machine, or the class or its getContext is missing.
// `activityClass` is in dotted ("a.b.C") or slashed ("a/b/C") form.
engine::jni::LocalReference<jobject> activityContext(std::string_view activityClass);
