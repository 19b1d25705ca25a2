#pragma once
// The activity's share callback (its native method cbShare). It takes
// whatever arguments the activity passes and does nothing: the game is not
// told about shares.

#include <jni.h>

extern "C" JNIEXPORT void JNICALL Java_jp_co_brenvik_cleavix_AppActivity_cbShare(JNIEnv*, jclass, ...);

// An embedded machine finds native methods only in libraries that Java
// loaded, not in the host program, so the desktop binds cbShare explicitly.
// False when the activity declares no cbShare (nothing is bound then).
bool bindShareCallback(JNIEnv* environment);
