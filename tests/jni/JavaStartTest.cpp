// Runs without a machine, and then with one that failed to start: neither
// may end the process, and the facility then answers neutrally.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/jni/JavaEnvironment.h"
#include "engine/jni/JavaVirtualMachine.h"
#include "engine/jni/StaticMethod.h"

namespace {

TEST(JavaWithoutMachine, LookupsFindNothing) {
  // A null environment is the normal answer without a machine, so callers have to test for it
  // before use.
  EXPECT_EQ(engine::jni::currentJavaEnvironment(), nullptr);
  EXPECT_FALSE(engine::jni::StaticMethod::find("java/lang/System", "lineSeparator", "()Ljava/lang/String;"));
}

// A library that cannot be loaded must give false and a message with its path, and leave no
// machine registered.
TEST(JavaWithoutMachine, AMissingLibraryIsAnError) {
  engine::jni::JavaStartOptions options;
  options.libraryPath = "/nonexistent/libjvm.so";
  std::string error;
  EXPECT_FALSE(engine::jni::startJavaVirtualMachine(options, &error));
  EXPECT_NE(error.find("cannot load /nonexistent/libjvm.so"), std::string::npos) << error;
  EXPECT_EQ(engine::jni::javaVirtualMachine(), nullptr);
}

TEST(JavaWithoutMachine, AnOptionTheMachineRejectsIsAnError) {
  engine::jni::JavaStartOptions options;
  options.machineOptions = {"-Xno-such-option"};
  std::vector<std::string> lines;
  // The sink lambda captures nothing; it reaches the local list through this static pointer.
  static std::vector<std::string>* sink = &lines;
  options.messageSink = [](std::string_view line) { sink->emplace_back(line); };
  std::string error;
  EXPECT_FALSE(engine::jni::startJavaVirtualMachine(options, &error));
  EXPECT_NE(error.find("JNI_CreateJavaVM failed"), std::string::npos) << error;
  EXPECT_EQ(engine::jni::javaVirtualMachine(), nullptr);
  // After a failed start, a lookup must again find nothing, just as if no start had been tried.
  EXPECT_FALSE(engine::jni::StaticMethod::find("java/lang/System", "lineSeparator", "()Ljava/lang/String;"));
  // The rejected option may appear in any of the machine's lines, so all are searched instead of
  // expecting a fixed position or wording.
  bool named = false;
  for (const auto& line : lines) named = named || line.find("-Xno-such-option") != std::string::npos;
  EXPECT_TRUE(named) << "the machine's own message reaches the sink";
}

}  // namespace
