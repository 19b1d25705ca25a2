#pragma once
// Starting the embedded Java virtual machine of a desktop host.
//
// The host calls startJavaVirtualMachine once at start-up, on its main
// thread, before anything uses the Java bridge. A process can hold one
// machine only, and it cannot be restarted, so a second start is refused.
// Without a machine every Java call of the bridge gives its neutral value.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::jni {

struct JavaStartOptions {
  // Jar files and class folders, searched in order (java.class.path).
  std::vector<std::string> classPath;
  // Set as -Dname=value; a name is not empty and holds no '='.
  std::vector<std::pair<std::string, std::string>> systemProperties;
  // Further options passed as they are ("-Xcheck:jni", "-Xmx64m").
  std::vector<std::string> machineOptions;
  // The libjvm shared library; empty: the JDK that the build found.
  std::string libraryPath;
  // Receives each line that the machine itself prints (its warnings and
  // -Xcheck:jni reports), from any thread; null: the engine's log.
  void (*messageSink)(std::string_view line) = nullptr;
};

// True when the machine runs; otherwise false with the reason in `error`
// (when given). Options are checked before anything is loaded.
bool startJavaVirtualMachine(const JavaStartOptions& options, std::string* error);

}  // namespace engine::jni
