#pragma once
// The one Java virtual machine of a test program, started with -Xcheck:jni
// so that the machine itself reports JNI misuse (leaked local references,
// calls with an exception pending), and with its messages kept for the
// tests to look at.

#include <string>
#include <vector>

#include "engine/jni/JavaVirtualMachine.h"

// The options with the checking options and the message sink added.
engine::jni::JavaStartOptions withJniChecks(engine::jni::JavaStartOptions options);

// Starts the machine with JNI checks; a failure ends the test program with
// the reason.
void startJavaTestMachine(const engine::jni::JavaStartOptions& options);

std::vector<std::string> javaMachineMessages();
void clearJavaMachineMessages();
// The machine's reports about JNI use ("WARNING in native method", local
// reference counts) since the last clear.
std::vector<std::string> jniUseWarnings();
