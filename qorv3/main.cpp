// qorv3: the line-oriented byte editor on the DOS console of the emulated
// PC. The console's screen and keyboard are the host terminal (or, for a
// key script, standard input and output as a DOS program's redirected
// input and output); disks, files and the printer are the host's, as the
// devices of the PC.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/console/console.hpp"
#include "platform/journal/journal_command.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/host_front_end.hpp"
#include "platform/terminal/host_process.hpp"
#include "qorv3/command_loop.hpp"
#include "qorv3/terminal_state.hpp"

namespace {

constexpr const char* USAGE =
    "Usage: qorv3\n"
    "A line-oriented byte editor for files and disk records: a 4,096-byte\n"
    "buffer shown as a list of 19 bytes, one-letter commands at the\n"
    "COMMAND? prompt. Arguments are ignored.\n"
    "\n"
    "Commands: A advance, B buffer (copy, exchange, fill), E edit,\n"
    "F file access on/off, I input type, P page mode and print, R read,\n"
    "S scan, W write, Z exit. Ctrl-C ends the program at once.\n"
    "\n"
    "With a pipe or a file as standard input, keys are read from it byte by\n"
    "byte and its end ends the program; with standard output not a terminal,\n"
    "the screen's bytes go there.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  if (!platform::terminal::open_standard_descriptors()) return 1;
  if (const auto status =
          platform::terminal::help_or_version(argc, argv, "qorv3", USAGE, "qorv3 3.0", 'F'))
    return *status;

  std::string error;
  std::string printer_error;
  int status = 0;
  try {
    platform::Pc pc(std::make_unique<platform::HostClock>(), platform::Devices::from_environment());
    // The console shows in the terminal's own colours: normal and reverse
    // video.
    pc.video.set_mode(platform::MODE_BW80);
    platform::terminal::FrontEndOptions options;
    options.program = "qorv3";
    options.spare_row = platform::terminal::SpareRow::BOTTOM;
    options.keys_from_redirected_input = true;
    options.bytes_to_redirected_output = true;
    std::unique_ptr<platform::terminal::HostFrontEnd> front_end =
        platform::terminal::HostFrontEnd::open(options, error);
    if (!front_end) {
      std::fprintf(stderr, "qorv3: %s\n", error.c_str());
      return 1;
    }
    platform::Console console(pc);
    console.set_output(front_end->console_output());
    pc.attach(front_end.get());
    {
      qorv3::TerminalState state;
      state.console = &console;
      state.pc = &pc;
      const qorv3::ExitReason reason = qorv3::run_qorv3(state);
      console.finish();
      printer_error = state.printer_failure;
      if (reason.why == qorv3::ExitReason::Why::INTERRUPTED) status = 128 + reason.signal;
      if (!front_end->finish_output()) {
        error = front_end->error();
        status = 1;
      }
    }
    pc.attach(nullptr);
    front_end.reset();  // gives the terminal back before anything is printed
    std::fputs(platform::journal::exit_notes(*pc.devices.journal, "qorv3").c_str(), stderr);
    if (const platform::Status closed = pc.printer().close(); !closed)
      printer_error = pc.printer().path() + ": " + closed.reason();
    if (!printer_error.empty() && status == 0) status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qorv3: %s\n", e.what());
    return 1;
  }
  if (!error.empty()) std::fprintf(stderr, "qorv3: %s\n", error.c_str());
  if (!printer_error.empty()) std::fprintf(stderr, "qorv3: printer %s\n", printer_error.c_str());
  return status;
}
