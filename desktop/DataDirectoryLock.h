#pragma once
// One instance per data directory: two would write over each other's
// progress in the one database. The lock is an advisory lock on a file in
// the directory, held until the process ends (the system drops it even
// after a kill).

#include <string>

namespace host {

enum class DirectoryLock {
  Taken,     // this process holds it
  InUse,     // another process does
  Unusable,  // no lock file can be made there; the run goes on without
};

DirectoryLock lockDataDirectory(const std::string& directory);

}  // namespace host
