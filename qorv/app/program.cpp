#include "qorv/app/program.hpp"

#include "qorv/app/key_loop.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/shell/startup.hpp"

namespace qorv {

platform::RunEnd run_qorv(ProgramState& ps, bool black_and_white) {
  platform::RunEnd end = platform::run_until_end([&] {
    const platform::RunEnd ran = platform::run_until_end([&] {
      if (auto failed = start_up(ps, black_and_white)) return *failed;
      if (ready_for_keys(ps)) run_key_loop(ps);
      return platform::RunEnd{};
    });
    // A run that failed stops where it is; the others (the end of the input
    // among them) end as the exit command does.
    if (ran.why != platform::RunEnd::Why::FAILED) exit_sequence(ps);
    return ran;
  });
  end.printer_failure = finish_printing(ps);
  return end;
}

}  // namespace qorv
