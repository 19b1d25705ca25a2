#pragma once
// Shared set-up of the bridge tests: the process's Java machine with an
// activity on its class path and JNI checks on, and a fixture that gives each
// test its own data directory and a fresh set of the activity's settings.

#include <gtest/gtest.h>
#include <picojson.h>

#include <string>
#include <vector>

#include "files/TempDir.h"

// Starts the machine with `activityJar` as the class path (and binds the
// share callback, as the host does).
void startActivityMachine(const std::string& activityJar);

// System.setProperty in the running machine.
void setJavaProperty(const std::string& name, const std::string& value);

// The JSON objects of a file of JSON lines; none when the file is missing.
std::vector<picojson::object> readJsonLines(const std::string& path);

// The trace lines written while a TraceRecording lives.
class TraceRecording {
 public:
  explicit TraceRecording(const std::string& path);
  ~TraceRecording();
  // The lines so far (reads the file).
  std::vector<picojson::object> lines() const;

 private:
  std::string path_;
};

class ActivityTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::vector<picojson::object> records(const std::string& fileName) const;
  // A stand-in browser opener that writes its arguments to openerArgumentsPath().
  std::string installRecordingOpener();
  std::string openerArgumentsPath() const { return directory / "opener.args"; }
  // Waits up to five seconds for a file to appear.
  static bool waitForFile(const std::string& path);

  files_test::TempDir directory;
};
