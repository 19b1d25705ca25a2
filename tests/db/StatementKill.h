#pragma once
// A process that ends itself with SIGKILL at its n-th statement event (the
// start or the end of any statement, on every connection opened after
// arming), as a kill at that moment would end the game. For forked children
// that stand for the game during its writes; 0 only counts the events.

#include <signal.h>
#include <sqlite3.h>

namespace db_test {

namespace statement_kill_detail {
inline int eventsSeen = 0;
inline int killAt = 0;

inline int onEvent(unsigned, void*, void*, void*) {
  if (++eventsSeen == killAt) raise(SIGKILL);
  return 0;
}

inline int watch(sqlite3* connection, char**, const void*) {
  sqlite3_trace_v2(connection, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, onEvent, nullptr);
  return SQLITE_OK;
}
}  // namespace statement_kill_detail

inline void killAtStatementEvent(int n) {
  statement_kill_detail::eventsSeen = 0;
  statement_kill_detail::killAt = n;
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(statement_kill_detail::watch));
}

inline int statementEventsSeen() { return statement_kill_detail::eventsSeen; }

}  // namespace db_test
