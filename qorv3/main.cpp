// qorv3: the line-oriented byte editor on an ANSI terminal. The console is
// standard input and output; disks, files and the printer are the host's,
// as the devices of the PC it runs on.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/pc.hpp"
#include "platform/terminal/console/host_console.hpp"
#include "qorv3/command_loop.hpp"
#include "qorv3/terminal_state.hpp"

int main() {
  std::string printer_error;
  int status = 0;
  try {
    platform::Pc pc(std::make_unique<platform::HostClock>(), platform::Devices::from_environment());
    {
      platform::terminal::HostConsole console(0, 1);
      qorv3::TerminalState state;
      state.console = &console;
      state.pc = &pc;
      const qorv3::ExitReason reason = qorv3::run_qorv3(state);
      if (!console.flush()) status = 1;
      if (reason.why == qorv3::ExitReason::Why::INTERRUPTED) status = 128 + reason.signal;
      if (reason.why == qorv3::ExitReason::Why::OUTPUT_FAILED) status = 1;
    }
    if (!pc.printer().close()) {
      printer_error = pc.printer().path() + ": " + pc.printer().error();
      status = 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qorv3: %s\n", e.what());
    return 1;
  }
  if (!printer_error.empty()) std::fprintf(stderr, "qorv3: printer: %s\n", printer_error.c_str());
  return status;
}
