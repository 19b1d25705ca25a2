/*
 * Starts the test program's Java virtual machine with JNI checks on and collects its messages, so
 * that tests can search them for reports of misuse. The message sink appends to one list behind a
 * mutex, and readers get a copy of it. The list grows until a test clears it.
 */
#include "JavaTestMachine.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex messagesMutex;
std::vector<std::string> messages;

void keepMessage(std::string_view line) {
  std::lock_guard lock(messagesMutex);
  messages.emplace_back(line);
}

}  // namespace

engine::jni::JavaStartOptions withJniChecks(engine::jni::JavaStartOptions options) {
  options.machineOptions.push_back("-Xcheck:jni");
  // First, so that a heap cap of the options' own (the activity's) wins.
  options.machineOptions.insert(options.machineOptions.begin(), "-Xmx64m");
  options.messageSink = &keepMessage;
  return options;
}

void startJavaTestMachine(const engine::jni::JavaStartOptions& options) {
  std::string error;
  if (!engine::jni::startJavaVirtualMachine(withJniChecks(options), &error)) {
    std::fprintf(stderr, "cannot start the test's Java virtual machine: %s\n", error.c_str());
    std::exit(1);
  }
}

std::vector<std::string> javaMachineMessages() {
  std::lock_guard lock(messagesMutex);
  return messages;
}

void clearJavaMachineMessages() {
  std::lock_guard lock(messagesMutex);
  messages.clear();
}

std::vector<std::string> jniUseWarnings() {
  std::vector<std::string> warnings;
  // Works on the copy and takes no lock here: javaMachineMessages locks the mutex itself, and
  // locking a std::mutex twice on one thread is undefined behaviour.
  for (const auto& line : javaMachineMessages()) {
    if (line.find("WARNING") != std::string::npos || line.find("JNI local refs") != std::string::npos)
      warnings.push_back(line);
  }
  return warnings;
}
