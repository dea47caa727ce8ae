#include "qorv/shell/program.hpp"

#include "qorv/shell/key_loop.hpp"
#include "qorv/shell/startup.hpp"

namespace qorv {

int run_qorv(ProgramState& ps, bool black_and_white) {
  try {
    if (const auto status = start_up(ps, black_and_white)) return *status;
    if (ready_for_keys(ps)) run_key_loop(ps);
  } catch (const platform::InputEnded&) {
    // Ends as the exit command does.
  }
  exit_sequence(ps);
  return 0;
}

}  // namespace qorv
