#pragma once
// What every table object shares: a process-wide instance made
// on first use and kept in the class's `_m_my_singleton`, and a virtual
// destructor that clears it, so that a later getInstance builds a new one.
//
//   class StageDAO final : public TableObject<StageDAO> {
//    public:
//     void initParam();   // the table's name and columns
//   };

#include "db/SQLiteDAO.h"

template <typename Table>
class TableObject : public SQLiteDAO {
 public:
  static Table* getInstance() {
    if (!_m_my_singleton) _m_my_singleton = new Table();
    return _m_my_singleton;
  }
  virtual ~TableObject() { _m_my_singleton = nullptr; }

 protected:
  TableObject() = default;
  static inline Table* _m_my_singleton = nullptr;
};
