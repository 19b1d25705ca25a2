#pragma once
// Text across the JNI boundary: UTF-8 on the engine's side, Java strings
// (UTF-16) on the other.
//
// The conversion goes through UTF-16 (NewString, GetStringChars) rather than
// JNI's "modified UTF-8" functions: those encode characters beyond the Basic
// Multilingual Plane (an emoji typed into the share field) as surrogate pairs
// of three bytes each, so real UTF-8 would be garbled in both directions, and
// a malformed byte sequence is undefined for them. Here a malformed sequence
// becomes U+FFFD, one per bad byte, and an unpaired surrogate likewise.

#include <jni.h>

#include <string>
#include <string_view>

#include "engine/jni/LocalReference.h"

namespace engine::jni {

// A new Java string; empty only when the machine is out of memory (the
// exception is cleared).
LocalReference<jstring> toJavaString(JNIEnv* environment, std::string_view utf8);

// The string's text as UTF-8; "" for a null string.
std::string toNativeString(JNIEnv* environment, jstring text);

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::jni
