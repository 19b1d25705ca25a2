#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/files/FileLocator.h"

TEST(DefaultWritableDirectory, IsSdlsPreferencePathForBrenvikCleavix) {
  files_test::TempDir home;
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const std::string& directory = engine::FileLocator::shared().writableDirectory();
  EXPECT_EQ(directory, home.path() + "/brenvik/cleavix/");
  EXPECT_TRUE(std::filesystem::is_directory(directory));
}
