#pragma once
// Counts what the database costs the disk: the syncs of its files (and of
// their folder after a journal is deleted) and the connections opened on the
// main file. A thin file layer beneath the cipher layer counts them; once
// installed it stays for the rest of the process, passing everything on.

#include <sqlite3.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace db_test {

class FileSyncCounter {
 public:
  // Installs the counting layer on first use.
  static FileSyncCounter& shared() {
    static FileSyncCounter counter;
    return counter;
  }

  int syncs() const { return syncs_; }
  int connections() const { return connections_; }
  void reset() {
    syncs_ = 0;
    connections_ = 0;
  }

 private:
  FileSyncCounter() {
    real_ = sqlite3_vfs_find("unix");
    if (!real_) return;
    vfs_ = *real_;
    vfs_.zName = "cleavix-counting";
    vfs_.pAppData = this;
    vfs_.xOpen = &open;
    vfs_.xDelete = &remove;
    if (sqlite3_vfs_register(&vfs_, 0) == SQLITE_OK) sqlite3mc_vfs_create(vfs_.zName, 1);
  }

  static FileSyncCounter& of(sqlite3_vfs* vfs) { return *static_cast<FileSyncCounter*>(vfs->pAppData); }

  // The file keeps the real layer's state; only its method table is
  // swapped for a copy whose sync counts first.
  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FileSyncCounter& counter = of(vfs);
    const int rc = counter.real_->xOpen(counter.real_, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods) return rc;
    if (flags & SQLITE_OPEN_MAIN_DB) ++counter.connections_;
    file->pMethods = counter.countingMethods(file->pMethods);
    return rc;
  }

  static int remove(sqlite3_vfs* vfs, const char* name, int syncFolder) {
    FileSyncCounter& counter = of(vfs);
    if (syncFolder) ++counter.syncs_;
    return counter.real_->xDelete(counter.real_, name, syncFolder);
  }

  static int sync(sqlite3_file* file, int flags) {
    FileSyncCounter& counter = shared();
    ++counter.syncs_;
    return counter.originalOf(file->pMethods)->xSync(file, flags);
  }

  const sqlite3_io_methods* countingMethods(const sqlite3_io_methods* original) {
    std::lock_guard lock(mutex_);
    for (const auto& [copy, kept] : originals_)
      if (kept == original) return copy;
    auto copy = std::make_unique<sqlite3_io_methods>(*original);
    copy->xSync = &sync;
    const sqlite3_io_methods* result = copy.get();
    originals_[result] = original;
    copies_.push_back(std::move(copy));
    return result;
  }
  const sqlite3_io_methods* originalOf(const sqlite3_io_methods* copy) {
    std::lock_guard lock(mutex_);
    return originals_.at(copy);
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::atomic<int> syncs_{0};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> originals_;
  std::vector<std::unique_ptr<sqlite3_io_methods>> copies_;
};

}  // namespace db_test
