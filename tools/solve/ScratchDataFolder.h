#pragma once
// A tool that plays stages reads and may write the game's database (the
// stage's text band, a stored result). It must never touch a player's data
// folder nor leave a database in the current directory, so it gets a
// private folder of its own for as long as the object lives.

#include <string>
#include <sys/types.h>

namespace solve {

class ScratchDataFolder {
 public:
  ScratchDataFolder();
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  // Empty when no folder could be made (the game then logs its own reason).
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  pid_t owner_ = 0;  // forked workers inherit the object; only its maker removes the folder
};

}  // namespace solve
