#include "qorv/shell/program.hpp"

#include "qorv/shell/key_loop.hpp"
#include "qorv/shell/startup.hpp"

namespace qorv {

int run_qorv(ProgramState& ps, bool black_and_white) {
  int status = 0;
  try {
    if (const auto start_status = start_up(ps, black_and_white)) return *start_status;
    if (ready_for_keys(ps)) run_key_loop(ps);
  } catch (const platform::InputEnded& end) {
    // Ends as the exit command does; a signal gives its own status.
    if (end.why == platform::InputEnded::Why::INTERRUPTED ||
        end.why == platform::InputEnded::Why::HANGUP)
      status = 128 + end.signal;
    if (end.why == platform::InputEnded::Why::OUTPUT_FAILED) status = 1;
  }
  exit_sequence(ps);
  return status;
}

}  // namespace qorv
