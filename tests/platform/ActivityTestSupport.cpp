/*
 * Connects the tests with a Java activity running in the same process. Settings go in as Java
 * system properties, and results come back as files of JSON lines, written by the activity or by
 * the engine's trace. The machine has to be started before the fixture's SetUp, which already sets
 * properties in it. SetUp renews those settings for each test, and TearDown fails the test if Java
 * or JNI trouble was left behind.
 */
#include "ActivityTestSupport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "JavaTestMachine.h"
#include "engine/core/Trace.h"
#include "engine/jni/JavaEnvironment.h"
#include "engine/jni/JavaStrings.h"
#include "engine/jni/StaticMethod.h"
#include "platform/DesktopActivity.h"

void startActivityMachine(const std::string& activityJar) {
  engine::jni::JavaStartOptions options = withJniChecks(desktopActivityStartOptions({}));
  // Replaces the whole class path, so whatever the default options put there is dropped in favour
  // of this one jar.
  options.classPath = {activityJar};
  std::string error;
  if (!startDesktopActivity(options, &error)) {
    std::fprintf(stderr, "cannot start the activity's machine: %s\n", error.c_str());
    // Ends the process, since no test here can run without the machine.
    std::exit(1);
  }
}

void setJavaProperty(const std::string& name, const std::string& value) {
  auto setProperty = engine::jni::StaticMethod::find("java/lang/System", "setProperty",
                                                     "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
  // A fatal assertion only returns from this function. The caller carries on, with the property
  // unset and the failure recorded.
  ASSERT_TRUE(setProperty);
  JNIEnv* environment = setProperty->environment();
  setProperty->callObject(engine::jni::toJavaString(environment, name), engine::jni::toJavaString(environment, value));
}

std::vector<picojson::object> readJsonLines(const std::string& path) {
  std::vector<picojson::object> objects;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    picojson::value value;
    const std::string error = picojson::parse(value, line);
    // A bad line, including a blank one, fails the test but doesn't stop the reading. It is left
    // out of the result, so later indexes move up.
    EXPECT_TRUE(error.empty() && value.is<picojson::object>()) << path << ": " << line;
    if (value.is<picojson::object>()) objects.push_back(value.get<picojson::object>());
  }
  return objects;
}

TraceRecording::TraceRecording(const std::string& path) : path_(path) {
  EXPECT_TRUE(engine::openTraceFile(path));
}

// The close call names no file, so recordings should live one at a time.
TraceRecording::~TraceRecording() { engine::closeTraceFile(); }

std::vector<picojson::object> TraceRecording::lines() const { return readJsonLines(path_); }

void ActivityTest::SetUp() {
  ASSERT_FALSE(directory.path().empty());
  clearJavaMachineMessages();
  // System properties belong to the machine, which outlives each test, so every setting is written
  // again here to undo what an earlier test changed.
  setJavaProperty("cleavix.dataDir", directory.path());
  setJavaProperty("cleavix.network", "auto");
  setJavaProperty("cleavix.versionName", "");
  setJavaProperty("cleavix.windowWidth", "0");
  setJavaProperty("cleavix.windowHeight", "0");
  // Names a program that doesn't exist, so no real browser opens unless a test installs its own
  // opener.
  setJavaProperty("cleavix.browserOpener", "/nonexistent/opener");
}

void ActivityTest::TearDown() {
  JNIEnv* environment = engine::jni::currentJavaEnvironment();
  ASSERT_NE(environment, nullptr);
  EXPECT_FALSE(environment->ExceptionCheck()) << "a Java exception was left pending";
  const auto warnings = jniUseWarnings();
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

std::vector<picojson::object> ActivityTest::records(const std::string& fileName) const {
  return readJsonLines(directory / fileName);
}

std::string ActivityTest::installRecordingOpener() {
  const std::string opener = directory / "opener.sh";
  // Writes the argument count, then each argument on a line, and renames the
  // file into place only when complete.
  files_test::writeFile(opener,
                        "#!/bin/sh\n"
                        "out=\"$(dirname \"$0\")/opener.args\"\n"
                        "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                        "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> \"$out.tmp\"; done\n"
                        "mv \"$out.tmp\" \"$out\"\n");
  // The script needs the execute permission to be started as a program. It finds its output folder
  // from its own path, so the arguments land in this test's directory.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setJavaProperty("cleavix.browserOpener", opener);
  return opener;
}

bool ActivityTest::waitForFile(const std::string& path) {
  // Checks before each sleep, so a file that is already there costs no delay. 500 rounds of 10 ms
  // make the limit.
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
