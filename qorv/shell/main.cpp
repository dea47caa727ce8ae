// qorv: the full-screen byte editor. Any argument other than --help,
// --version, --journal and --undo [N] selects the black-and-white screen.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/journal/journal_command.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/host_front_end.hpp"
#include "platform/terminal/host_process.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/shell/program.hpp"
#include "qorv/shell/program_state.hpp"

namespace {

constexpr const char* USAGE =
    "Usage: qorv [ANY-ARGUMENT]\n"
    "A full-screen byte editor for files, disk sectors and the memory of an\n"
    "emulated PC. With any argument the screen is black and white.\n"
    "\n"
    "Keys: B buffer operations (copy, fill, scan, match, logicals...),\n"
    "R read, W write (a file range or disk sectors), E edit,\n"
    "C change buffer (a memory segment), M move buffer<->memory,\n"
    "P page operations (pages of a buffer, file or sectors; printing),\n"
    "V view a window, Z exit;\n"
    "Space the command menu; F1/F2 left/right view; Esc close the view;\n"
    "Alt-G graphics characters; Ctrl-C ends the program at once.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  if (!platform::terminal::open_standard_descriptors()) return 1;
  // Both checks come before the machine and the front end are built, so a run that they settle
  // ends without opening the full screen.
  if (const auto status =
          platform::terminal::help_or_version(argc, argv, "qorv", USAGE, "qorv 4.0", 'Z'))
    return *status;
  if (const auto status = platform::journal::run_journal_command(argc, argv, "qorv"))
    return *status;
  // Reached only when neither check above settled the run, so whatever argument is left counts:
  // "qorv x" has argc 2.
  const bool black_and_white = argc > 1;

  std::string error;
  platform::Pc pc(std::make_unique<platform::HostClock>(), platform::Devices::from_environment());
  platform::terminal::FrontEndOptions options;
  options.program = "qorv";
  options.spare_row = platform::terminal::SpareRow::TOP;  // the title row
  std::unique_ptr<platform::terminal::HostFrontEnd> front_end =
      platform::terminal::HostFrontEnd::open(options, error);
  if (!front_end) {
    std::fprintf(stderr, "qorv: %s\n", error.c_str());
    return 1;
  }
  // The machine gets a plain pointer while front_end keeps ownership, so it has to be detached
  // below before front_end is reset.
  pc.attach(front_end.get());
  int status = 0;
  std::string message;
  std::string printer_line;  // a printer failure, told after the terminal is back
  {
    // The inner block ends the program state while the front end is still attached.
    qorv::ProgramState ps(pc);
    try {
      // Ends either by returning a status or by throwing ProgramEnd, which brings its own status
      // and a message; the message is held back until the terminal is restored.
      status = qorv::run_qorv(ps, black_and_white);
    } catch (const qorv::ProgramEnd& end) {
      status = end.status;
      message = end.message;
    }
    // Runs after both kinds of ending, and inside the block because it needs ps.
    printer_line = qorv::finish_printer(ps);
  }
  pc.attach(nullptr);
  front_end.reset();  // gives the terminal back before anything is printed
  if (!message.empty()) std::fputs(message.c_str(), stderr);
  std::fputs(platform::journal::exit_notes(*pc.devices.journal, "qorv").c_str(), stderr);
  if (!printer_line.empty()) {
    std::fprintf(stderr, "%s\n", printer_line.c_str());
    // A printer failure turns a successful status into 1, but a status that already tells of
    // another failure, such as 3, is kept.
    if (status == 0) status = 1;
  }
  return status;
}
