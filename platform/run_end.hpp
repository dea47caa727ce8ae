// How a run of a program ends, the exit status that tells it, and the lines
// told on standard error once the terminal is back. A program's run returns
// its end; where it cannot go on (no key can come, or it failed) the end is
// thrown by end_run, the one place that throws it, and caught by
// run_until_end, the one place that catches it: the runner's, and the
// programs' own to run their exit sequence. The front end and the console
// give the end of input as a value.
#pragma once

#include <functional>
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
  std::string message{};
  // "path: reason" when the printer failed during the run or at its close.
  std::string printer_failure{};
  // A command of a key script failed: the program told an error on its
  // screen. Runs whose keys come from a terminal leave it unset.
  bool command_failed = false;
};

// The status of a key script that ran to its end (or to Z) with a command
// that failed, as ed(1) ends its scripts; 1 stays with a failure to start,
// of the output or of the printer.
constexpr int SCRIPT_FAILED_STATUS = 2;

// Ends the run here, for the reason and with the status `end` gives: the
// one throw of a RunEnd.
[[noreturn]] void end_run(RunEnd end);

// Ends the run here as a quit signal does: exit status 128 + signal.
[[noreturn]] void interrupt_run(int signal);

// Ends the run where the program cannot go on, with a failed end: exit
// status 1 and the message on standard error.
[[noreturn]] void fail_run(std::string message);

// The end that body returns, or the one thrown by end_run while it ran.
RunEnd run_until_end(const std::function<RunEnd()>& body);

// 0 for a clean end, 128 + the signal for a quit signal, 1 for a failure,
// the printer's among them, SCRIPT_FAILED_STATUS for a key script one of
// whose commands failed.
int exit_status(const RunEnd& end);

// What is told on standard error: each line "<program>: ...\n"; "" when all
// went well.
std::string end_messages(const std::string& program, const RunEnd& end);

}  // namespace platform
