#include "platform/runner/runner.hpp"

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/console/console.hpp"
#include "platform/runner/host_process.hpp"

namespace platform::runner {

namespace {

// The run on an open front end; the terminal is given back when it returns.
RunEnd run_on(const Program& program, Pc& pc, terminal::HostFrontEnd& front_end) {
  if (program.dos_console) pc.console().set_output(front_end.console_output());
  pc.attach(&front_end);
  RunEnd end;
  try {
    end = program.run(pc);
  } catch (const RunEnd& failed) {
    end = failed;
  }
  if (program.dos_console) pc.console().finish();
  if (!front_end.finish_output()) {
    end.why = RunEnd::Why::OUTPUT_FAILED;
    end.message = front_end.error();
  }
  pc.attach(nullptr);
  return end;
}

// Runs the program and gives back the terminal; a failure to start is the
// end of the run.
RunEnd start_and_run(const Program& program) {
  Pc pc(std::make_unique<HostClock>(), Devices::from_environment());
  terminal::FrontEndOptions options = program.front_end;
  options.program = program.text.name;
  std::string error;
  RunEnd end;
  if (std::unique_ptr<terminal::HostFrontEnd> front_end =
          terminal::HostFrontEnd::open(options, error)) {
    end = run_on(program, pc, *front_end);
  } else {
    end = RunEnd{RunEnd::Why::FAILED, 0, error, ""};
  }
  if (!pc.printer().close())
    end.printer_failure = pc.printer().path() + ": " + pc.printer().error();
  return end;
}

}  // namespace

int run_program(const Program& program, int argc, char** argv) {
  if (!open_standard_descriptors()) return 1;
  if (const auto status = run_sole_argument(program.text, program.sole_arguments, argc, argv))
    return *status;
  RunEnd end;
  try {
    end = start_and_run(program);
  } catch (const std::exception& e) {
    end = RunEnd{RunEnd::Why::FAILED, 0, e.what(), ""};
  }
  std::fputs(end_messages(program.text.name, end).c_str(), stderr);
  return exit_status(end);
}

}  // namespace platform::runner
