#include "platform/runner/runner.hpp"

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/console/console.hpp"
#include "platform/drive_windows.hpp"
#include "platform/journal/journal_command.hpp"
#include "platform/runner/host_process.hpp"
#include "platform/terminal/terminal_guard.hpp"

namespace platform::runner {

namespace {

// The run on an open front end; the terminal is given back when it returns.
RunEnd run_on(const Program& program, Pc& pc, terminal::HostFrontEnd& front_end) {
  if (program.dos_console) pc.console().set_output(front_end.console_output());
  pc.attach(&front_end);
  RunEnd end = run_until_end([&] { return program.run(pc); });
  // A command that failed in front of the user is the user's to see; only
  // a script's failure sets the status.
  if (front_end.keys_from_terminal()) end.command_failed = false;
  if (program.dos_console) pc.console().finish();
  if (const Status output = front_end.finish_output(); !output) {
    end.why = RunEnd::Why::OUTPUT_FAILED;
    end.message = output.reason();
  }
  pc.attach(nullptr);
  return end;
}

// Runs the program and gives back the terminal; a failure to start is the
// end of the run.
RunEnd start_and_run(const Program& program, std::string& journal_notes) {
  Pc pc(std::make_unique<HostClock>(), Devices::from_environment());
  // A write waiting for the journal's lock ends the run on an ending
  // signal, as a key wait does.
  pc.devices.journal->set_stop_check([]() -> bool {
    if (const int sig = terminal::TerminalGuard::quit_signal()) interrupt_run(sig);
    return false;
  });
  terminal::FrontEndOptions options = program.front_end;
  options.program = program.text.name;
  options.standard_output_closed = standard_output_was_closed();
  RunEnd end;
  if (Result<std::unique_ptr<terminal::HostFrontEnd>> front_end =
          terminal::HostFrontEnd::open(options)) {
    end = run_on(program, pc, *front_end.value());
  } else {
    end = RunEnd{RunEnd::Why::FAILED, 0, front_end.reason(), ""};
  }
  if (const Status closed = pc.printer().close(); !closed)
    end.printer_failure = pc.printer().path() + ": " + closed.reason();
  journal_notes = journal::exit_notes(*pc.devices.journal, program.text.name.c_str());
  return end;
}

}  // namespace

int run_program(const Program& program, int argc, char** argv) {
  if (!open_standard_descriptors()) return 1;
  if (const auto status = run_sole_argument(program.text, program.sole_arguments, argc, argv))
    return *status;
  // A drive window that cannot be used ends the run before the screen is
  // taken.
  if (const std::optional<std::string> problem = drive_window_problem()) {
    std::fprintf(stderr, "%s: %s\n", program.text.name.c_str(), problem->c_str());
    return 1;
  }
  RunEnd end;
  std::string journal_notes;  // why a write was refused, torn writes waiting
  try {
    end = start_and_run(program, journal_notes);
  } catch (const std::exception& e) {
    end = RunEnd{RunEnd::Why::FAILED, 0, e.what(), ""};
  }
  std::fputs(journal_notes.c_str(), stderr);
  std::fputs(end_messages(program.text.name, end).c_str(), stderr);
  return exit_status(end);
}

}  // namespace platform::runner
