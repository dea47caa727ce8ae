/*
 * Carries the end of a run as a thrown RunEnd up to run_until_end, and turns an end into an exit
 * status and message lines.
 */
#include "platform/run_end.hpp"

namespace platform {

void end_run(RunEnd end) {
  throw std::move(end);
}

void interrupt_run(int signal) {
  end_run(RunEnd{RunEnd::Why::INTERRUPTED, signal});
}

void fail_run(std::string message) {
  end_run(RunEnd{RunEnd::Why::FAILED, 0, std::move(message), ""});
}

// Only a RunEnd is caught; any other exception from body passes through to the caller.
RunEnd run_until_end(const std::function<RunEnd()>& body) {
  try {
    return body();
  } catch (const RunEnd& end) {
    return end;
  }
}

int exit_status(const RunEnd& end) {
  switch (end.why) {
    case RunEnd::Why::INTERRUPTED:
    case RunEnd::Why::HANGUP:
      return 128 + end.signal;
    case RunEnd::Why::OUTPUT_FAILED:
    case RunEnd::Why::FAILED:
      return 1;
    case RunEnd::Why::EXIT_COMMAND:
    case RunEnd::Why::END_OF_INPUT:
    case RunEnd::Why::SCRIPT_RAN_OUT:
      break;
  }
  // Signals and failures have returned already, so SIGINT (2) gives 130 whatever the printer did;
  // here a printer failure gives 1 even when a command failed too.
  if (!end.printer_failure.empty()) return 1;
  return end.command_failed ? SCRIPT_FAILED_STATUS : 0;
}

std::string end_messages(const std::string& program, const RunEnd& end) {
  std::string text;
  if (!end.message.empty()) text += program + ": " + end.message + "\n";
  if (!end.printer_failure.empty()) text += program + ": printer " + end.printer_failure + "\n";
  return text;
}

}  // namespace platform
