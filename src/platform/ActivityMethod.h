#pragma once
// Lookup of a static method of the app's Java activity, shared by the bridge
// wrappers. The lookup is made again on every call: the activity may be one
// that lacks the method, and then the wrapper gives its neutral value.

#include <optional>
#include <string_view>

#include "engine/jni/StaticMethod.h"

inline constexpr const char* kActivityClassPath = "jp/co/brenvik/cleavix/AppActivity";
// The same class as the promotion-wall SDK names it.
inline constexpr const char* kActivityClassName = "jp.co.brenvik.cleavix.AppActivity";

std::optional<engine::jni::StaticMethod> findActivityMethod(const char* name, const char* signature);

// Calls the activity's void method `name` that takes one string, if it has
// one.
void callActivityWithText(const char* name, std::string_view text);
