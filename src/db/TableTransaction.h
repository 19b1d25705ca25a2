#pragma once
// Several writes of the table objects stored as one.
//
// Each operation of a table object opens a connection of its own and, on
// its own, commits at once. Writes that only make sense together (a clear
// and the stages it releases) would then be left half done by a process
// killed between them. While a TableTransaction is open, every operation of
// a table object on the same database file runs on the transaction's one
// connection instead, so later reads see the earlier writes, and a single
// commit stores all of them or none. A write that fails marks the whole
// transaction failed: commit then rolls everything back.
//
// Main thread only, one at a time; an object made while another is open on
// the same file joins it, and the outer one commits.

#include <string>

struct sqlite3;

class TableTransaction {
 public:
  // Opens the file and begins the transaction (BEGIN IMMEDIATE, so that it
  // holds the write lock from the start). isOpen() tells whether it did.
  explicit TableTransaction(const std::string& dbPath);
  // Rolls back whatever was not committed.
  ~TableTransaction();
  TableTransaction(const TableTransaction&) = delete;
  TableTransaction& operator=(const TableTransaction&) = delete;

  bool isOpen() const { return connection_ != nullptr || joined_; }
  // 0 when every write is stored; otherwise the result code of the first
  // failure, and nothing of the transaction is stored. A joined transaction
  // returns the outer one's failure so far and leaves the commit to it.
  int commit();

  // For the table store: the open transaction's connection for that file,
  // or null; and a failed statement on it.
  static sqlite3* connectionFor(const std::string& dbPath);
  // Whether the open transaction for that file has failed: nothing more may
  // run on it, since SQLite rolls a transaction back by itself after some
  // errors (I/O, a full disk), and a later statement would then be stored
  // on its own.
  static bool failedFor(const std::string& dbPath);
  static void noteFailure(const std::string& dbPath, int resultCode);

 private:
  void finish(const char* sql);

  std::string path_;
  sqlite3* connection_ = nullptr;
  bool joined_ = false;
  int failure_ = 0;
};
