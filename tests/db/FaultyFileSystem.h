#pragma once
// A file system for SQLite that fails one chosen operation: the k-th open,
// delete, read, write, truncate or sync from the moment it is armed fails
// with an I/O error, as a full disk or a pulled card would make it; every
// other operation goes through to the real one. It sits under the cipher
// layer, so the table store still opens its real encrypted files with its
// key, and what fails is what would reach the disk.

#include <sqlite3.h>

#include <cstring>

namespace db_test {

class FaultyFileSystem {
 public:
  // Installs it as the default for every connection opened from now on.
  FaultyFileSystem() {
    previousDefault_ = sqlite3_vfs_find(nullptr);
    real_ = sqlite3_vfs_find("unix");
    shared() = this;
    vfs_ = *real_;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.zName = "cleavix-faulty";
    vfs_.pNext = nullptr;
    vfs_.xOpen = &open;
    vfs_.xDelete = &remove;
    sqlite3_vfs_register(&vfs_, 0);
    sqlite3mc_vfs_create(vfs_.zName, 1);
  }
  ~FaultyFileSystem() {
    sqlite3_vfs_register(previousDefault_, 1);
    sqlite3mc_vfs_destroy(vfs_.zName);
    sqlite3_vfs_unregister(&vfs_);
    shared() = nullptr;
  }
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  // Counts operations from now on and fails the k-th (1 for the first);
  // 0 counts without failing.
  void arm(int k) {
    failAt_ = k;
    count_ = 0;
    failed_ = false;
  }
  void disarm() { failAt_ = 0; }
  int operations() const { return count_; }
  bool failed() const { return failed_; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static FaultyFileSystem*& shared() {
    static FaultyFileSystem* current = nullptr;
    return current;
  }
  // True when this operation is the one to fail.
  static bool fails() {
    FaultyFileSystem* self = shared();
    if (!self) return false;
    ++self->count_;
    if (self->failAt_ == 0 || self->count_ != self->failAt_) return false;
    self->failed_ = true;
    return true;
  }
  static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real(); }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultyFileSystem* self = shared();
    File* faulty = reinterpret_cast<File*>(file);
    faulty->base.pMethods = nullptr;
    if (fails()) return SQLITE_CANTOPEN;
    const int rc = self->real_->xOpen(self->real_, name, faulty->real(), flags, outFlags);
    if (rc == SQLITE_OK) faulty->base.pMethods = &methods();
    return rc;
  }
  static int remove(sqlite3_vfs*, const char* name, int syncDirectory) {
    if (fails()) return SQLITE_IOERR_DELETE;
    return shared()->real_->xDelete(shared()->real_, name, syncDirectory);
  }

  static int close(sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); }
  static int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (fails()) return SQLITE_IOERR_READ;
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
  }
  static int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (fails()) return SQLITE_IOERR_WRITE;
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
  }
  static int truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (fails()) return SQLITE_IOERR_TRUNCATE;
    return real(file)->pMethods->xTruncate(real(file), size);
  }
  // Counted, but never passed on: no power is cut here, and hundreds of
  // real syncs would make the test slow.
  static int sync(sqlite3_file*, int) { return fails() ? SQLITE_IOERR_FSYNC : SQLITE_OK; }
  static int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
  }
  static int lock(sqlite3_file* file, int level) { return real(file)->pMethods->xLock(real(file), level); }
  static int unlock(sqlite3_file* file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }
  static int checkReservedLock(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
  }
  static int fileControl(sqlite3_file* file, int op, void* argument) {
    return real(file)->pMethods->xFileControl(real(file), op, argument);
  }
  static int sectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
  static int deviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
  }

  // Version 1: no shared memory (so no WAL) and no memory mapping, which
  // the table store does not use.
  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods table{1,        &close,  &read,   &write,          &truncate,
                                          &sync,    &fileSize, &lock, &unlock,         &checkReservedLock,
                                          &fileControl, &sectorSize, &deviceCharacteristics};
    return table;
  }

  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs* previousDefault_ = nullptr;
  int failAt_ = 0;
  int count_ = 0;
  bool failed_ = false;
};

}  // namespace db_test
