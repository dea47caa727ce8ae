#include "qorv/bufops/buffer_operations.hpp"

#include "qorv/bufops/copy_fill.hpp"
#include "qorv/bufops/logicals.hpp"
#include "qorv/bufops/match.hpp"
#include "qorv/bufops/scan.hpp"
#include "qorv/dialogs/option_sets.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

struct Operation {
  std::uint16_t code;  // its item in option set 2
  void (*run)(ProgramState&);
};

constexpr Operation OPERATIONS[] = {
    {option::ADVANCE, advance_operation},   {option::COPY, copy_operation},
    {option::EXCHANGE, exchange_operation}, {option::FILL, fill_operation},
    {option::SCAN, scan_operation},         {option::MATCH, match_operation},
    {option::NEW_MODE, new_mode_operation}, {option::LOGICALS, logicals_operation},
};

// Runs an operation of option set 2; false for any other code.
bool run_operation(ProgramState& ps, std::uint16_t code) {
  for (const Operation& operation : OPERATIONS) {
    if (operation.code != code) continue;
    operation.run(ps);
    return true;
  }
  return false;
}

}  // namespace

void buffer_operations(ProgramState& ps) {
  open_view_if_none(ps);
  if (!run_operation(ps, choose_option(ps, OPTION_OPERATION))) return;
  // The operations' prompts switch the panel's cursor-follow on; it goes
  // off again so that no cursor is left after the panel's later texts.
  wn_sync(ps.command_panel, 0);
  wn_clr(ps.command_panel);
  hide_cursor(ps.pc);
}

}  // namespace qorv
