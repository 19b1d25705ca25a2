#include "StopSignals.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>

namespace host {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void noteSignal(int signal) { received.store(signal); }

}  // namespace

void catchStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
  // A file-size limit fails the write, which the game reports, instead of
  // ending the process.
  signal(SIGXFSZ, SIG_IGN);
}

int stopSignal() { return received.load(); }

}  // namespace host
