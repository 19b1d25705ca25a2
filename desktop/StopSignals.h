#pragma once
// SIGTERM and SIGINT end the host cleanly: the handler only notes the
// signal; the frame loop and every wait inside a frame look at the note and
// end the run, which then exits with 128 + the signal's number.

namespace host {

// Installs the handlers (SDL then leaves these signals alone), and ignores
// SIGXFSZ so that a write beyond a file-size limit fails as on a full disk.
void catchStopSignals();
// The signal that asked the host to stop, or 0.
int stopSignal();

}  // namespace host
