/*
 * Gives the file tests a scratch folder that lives as long as its object, and helpers that write
 * and read whole files as raw bytes.
 */
#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the test ends.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace files_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cleavix-files-XXXXXX").string();
    // The call fills in the X characters in place, so the pattern then holds the real name. On
    // failure the path is empty.
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string{};
  }
  ~TempDir() {
    std::error_code ignored;
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace files_test
