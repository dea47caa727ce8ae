// qorv: the full-screen byte editor. Any argument other than --help,
// --version, --journal, --undo [N] and --redo selects the black-and-white screen.
#include "platform/journal/journal_command.hpp"
#include "platform/runner/runner.hpp"
#include "qorv/app/program.hpp"
#include "qorv/shell/program_state.hpp"

namespace {

// Kept by hand: the letters repeat HOT_KEYS and EXTRA_HOT_KEYS in key_loop.hpp, so a hot key added
// or moved there needs its line changed here too.
constexpr const char* USAGE =
    "Usage: qorv [ANY-ARGUMENT]\n"
    "A full-screen byte editor for files, disk sectors and the memory of an\n"
    "emulated PC. With any argument the screen is black and white.\n"
    "\n"
    "Keys: B buffer operations (copy, fill, scan, match, logicals...),\n"
    "R read, W write (a file range or disk sectors), E edit,\n"
    "F find bytes in a file or on a drive (R then reads at the hit),\n"
    "C change buffer (a memory segment), M move buffer<->memory,\n"
    "P page operations (pages of a buffer, file or sectors; printing),\n"
    "V view a window, Z exit;\n"
    "I the values at the active view's first byte and where the last read\n"
    "took it from, D the next place where the two views differ;\n"
    "Space the command menu; F1/F2 left/right view; Esc close the view;\n"
    "Alt-G graphics characters; Ctrl-C ends the program at once.\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program's own name: plain "qorv" gives 1 and false, "qorv x" gives 2 and true,
  // whatever x says.
  const bool black_and_white = argc > 1;
  platform::runner::Program program;
  program.text = {"qorv", USAGE, "qorv 4.0", 'Z'};
  program.front_end.spare_row = platform::terminal::SpareRow::TOP;  // the title row
  // The exit letter also stands in program.text, how_to_quit, USAGE and HOT_KEYS; change them
  // together.
  program.front_end.quit_key = 'Z';
  program.front_end.how_to_quit = "Ctrl-C or Z quits";
  // Both run on the journal the environment names; see --help.
  const auto journal_command = [argc, argv](std::span<char* const>) {
    // One handler serves all three options: it ignores the span it is handed and passes on the
    // whole command line, which still holds the option's name. An empty result becomes 1.
    return platform::journal::run_journal_command(argc, argv, "qorv").value_or(1);
  };
  program.sole_arguments = {
      {"--journal", "list the journal of writes, newest first", 0, "", journal_command},
      {"--undo", "put back the bytes of write N (default: the newest not undone)", 1, "[N]",
       journal_command},
      {"--redo", "undo the newest undo that is not undone", 0, "", journal_command},
  };
  // The state lives for one run, until run_qorv has finished the exit steps and the printing, both
  // of which still use it.
  program.run = [black_and_white](platform::Pc& pc) {
    qorv::ProgramState ps(pc);
    return qorv::run_qorv(ps, black_and_white);
  };
  return platform::runner::run_program(program, argc, argv);
}
