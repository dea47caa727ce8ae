/*
 * Runs start-up, the key loop and the exit sequence, and finishes printing however they ended. A
 * failed start-up returns before the exit sequence, while the end of input still goes through it.
 */
#include "qorv/app/program.hpp"

#include "qorv/app/key_loop.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/shell/startup.hpp"

namespace qorv {

namespace {

platform::RunEnd run_to_exit(ProgramState& ps, bool black_and_white) {
  platform::RunEnd end;
  try {
    if (auto failed = start_up(ps, black_and_white)) return *failed;
    if (ready_for_keys(ps)) run_key_loop(ps);
  } catch (const platform::InputEnded& e) {
    // Ends as the exit command does.
    end = platform::run_end_of(e);
  }
  exit_sequence(ps);
  return end;
}

}  // namespace

platform::RunEnd run_qorv(ProgramState& ps, bool black_and_white) {
  platform::RunEnd end;
  try {
    end = run_to_exit(ps, black_and_white);
  } catch (const platform::RunEnd& failed) {
    // A RunEnd thrown inside skips the exit sequence, but printing is still finished below.
    end = failed;
  }
  end.printer_failure = finish_printing(ps);
  return end;
}

}  // namespace qorv
