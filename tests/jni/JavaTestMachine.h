#pragma once
// The one Java virtual machine of a test program, started with -Xcheck:jni
// so that the machine itself reports JNI misuse (leaked local references,
// calls with an exception pending), and with its messages kept for the
// tests to look at.

#include <string>
#include <vector>

#include "engine/jni/JavaVirtualMachine.h"

// Adds the checking options and the message sink, then starts the machine;
// a failure ends the test program with the reason.
void startJavaTestMachine(engine::jni::JavaStartOptions options);

std::vector<std::string> javaMachineMessages();
void clearJavaMachineMessages();
// The machine's reports about JNI use ("WARNING in native method", local
// reference counts) since the last clear.
std::vector<std::string> jniUseWarnings();
