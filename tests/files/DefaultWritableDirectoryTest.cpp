/*
 * Checks where saved data goes when no writable directory was set. Both tests point the data home
 * at a fresh folder before they first ask for the directory, because that first question settles
 * the answer.
 */
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/files/FileLocator.h"

// The default is decided once per process; ctest runs each case in its own.

TEST(DefaultWritableDirectory, IsSdlsPreferencePathForTheNamesTheHostGave) {
  files_test::TempDir home;
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  // The names have to be given before the directory is asked for.
  engine::FileLocator::shared().setApplicationFolder("maker", "puzzle");
  const std::string& directory = engine::FileLocator::shared().writableDirectory();
  EXPECT_EQ(directory, home.path() + "/maker/puzzle/");
  EXPECT_TRUE(std::filesystem::is_directory(directory));
}

TEST(DefaultWritableDirectory, WithoutNamesIsTheCurrentDirectoryAndMakesNoFolder) {
  files_test::TempDir home;
  files_test::TempDir here;
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(here.path());
  const std::string directory = engine::FileLocator::shared().writableDirectory();
  // The working directory is put back before the checks and before its temporary folder is
  // deleted.
  std::filesystem::current_path(before);
  EXPECT_EQ(directory, std::filesystem::path(here.path()).string() + "/");
  EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}
