#pragma once
// The Java virtual machine of the process and the JNI environment of the
// calling thread.
//
// On the desktop the host starts the machine itself (JavaVirtualMachine.h);
// a host whose Java side loads the native library instead (a mobile
// activity) hands its machine over with adoptJavaVirtualMachine from
// JNI_OnLoad. Either way there is one machine per process.

#include <jni.h>

#include <string_view>

namespace engine::jni {

// Makes `machine` the process's Java virtual machine.
void adoptJavaVirtualMachine(JavaVM* machine);

// Null until a machine was started or adopted.
JavaVM* javaVirtualMachine();

// The calling thread's environment, attaching the thread (as a daemon, and
// detached again when the thread ends) when it is not attached yet. Null when
// there is no machine or the thread cannot be attached.
JNIEnv* currentJavaEnvironment();

// Clears a pending Java exception. With `context` set, logs one line that
// names it and the exception; returns whether there was one.
bool clearPendingException(JNIEnv* environment, std::string_view context = {});

}  // namespace engine::jni
