// qorv3: the line-oriented byte editor on the DOS console of the emulated
// PC. The console's screen and keyboard are the host terminal (or, for a
// key script, standard input and output as a DOS program's redirected
// input and output); disks, files and the printer are the host's, as the
// devices of the PC.
#include "platform/runner/runner.hpp"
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
    "the screen's bytes go there. A key script exits with 2 when any of its\n"
    "commands told an error, else with 0.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  platform::runner::Program program;
  program.text = {"qorv3", USAGE, "qorv3 3.0", 'F'};
  program.front_end.spare_row = platform::terminal::SpareRow::BOTTOM;
  program.front_end.quit_key = 'Z';
  program.front_end.how_to_quit = "Ctrl-C or Z quits";
  program.front_end.keys_from_redirected_input = true;
  program.front_end.bytes_to_redirected_output = true;
  program.dos_console = true;
  program.run = [](platform::Pc& pc) {
    // The console shows in the terminal's own colours: normal and reverse
    // video.
    pc.video.set_mode(platform::MODE_BW80);
    qorv3::TerminalState state(pc);
    return qorv3::run_qorv3(state);
  };
  return platform::runner::run_program(program, argc, argv);
}
