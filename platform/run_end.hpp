// How a run of a program ends, the exit status that tells it, and the lines
// told on standard error once the terminal is back. Both programs return one
// of these from their run; a key wait that can bring no key throws
// InputEnded (pc.hpp) with one of the same reasons.
#pragma once

#include <string>

namespace platform {

struct RunEnd {
  enum class Why {
    EXIT_COMMAND,    // the program's own way out
    END_OF_INPUT,    // the keyboard's input ended: a closed terminal, the end of a pipe
    INTERRUPTED,     // a quit signal (Ctrl-C, SIGTERM, SIGHUP): `signal` says which
    HANGUP,          // the terminal went away: `signal` is SIGHUP
    SCRIPT_RAN_OUT,  // a headless PC's keys ran out
    OUTPUT_FAILED,   // the screen could not be written
    FAILED,          // the program could not go on
  };
  Why why = Why::EXIT_COMMAND;
  int signal = 0;
  // Why the run failed or its output failed; empty when there is nothing to
  // tell.
  std::string message;
  // "path: reason" when the printer failed during the run or at its close.
  std::string printer_failure;
};

// Ends the run where the program cannot go on: throws a failed RunEnd, which
// the runner catches.
[[noreturn]] void fail_run(std::string message);

// 0 for a clean end, 128 + the signal for a quit signal, 1 for a failure,
// the printer's among them.
int exit_status(const RunEnd& end);

// What is told on standard error: each line "<program>: ...\n"; "" when all
// went well.
std::string end_messages(const std::string& program, const RunEnd& end);

}  // namespace platform
