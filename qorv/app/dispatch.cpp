/*
 * Runs the command behind a code through one switch, handing the shared ProgramState to the
 * function that does the work, then clears the command panel and hides the cursor. The memory
 * move's result is passed back; the other commands that reach the end give 0.
 */
#include "qorv/app/dispatch.hpp"

#include "qorv/bufops/buffer_operations.hpp"
#include "qorv/bufops/difference.hpp"
#include "qorv/bufops/edit_bytes.hpp"
#include "qorv/bufops/values.hpp"
#include "qorv/pages/page_setup.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/transfer/memory_commands.hpp"
#include "qorv/transfer/transfer_command.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

int dispatch_command(ProgramState& ps, CommandCode code) {
  int result = 0;
  switch (code) {
    case CMD_BUFFER_OPERATIONS:
      buffer_operations(ps);
      break;
    case CMD_CHANGE_BUFFER:
      change_buffer_command(ps);
      break;
    case CMD_EDIT:
      edit_bytes(ps);
      break;
    case CMD_READ:
    case CMD_WRITE:
    case CMD_FIND:
      open_view_if_none(ps);
      // FIND is whatever is neither READ nor WRITE, so a further code added to this case would run
      // as a find.
      transfer_command(ps, code == CMD_READ    ? TransferDirection::READ
                           : code == CMD_WRITE ? TransferDirection::WRITE
                                               : TransferDirection::FIND);
      break;
    case CMD_PAGE_OPERATIONS:
      page_operations_command(ps);
      break;
    case CMD_VIEW:
      // A refused view returns at once, skipping the panel clearing and the cursor hiding below.
      if (view_command(ps) == -1) return -1;
      break;
    case CMD_MOVE_MEMORY:
      result = move_memory_command(ps);
      break;
    case CMD_VALUES:
      values_command(ps);
      break;
    case CMD_DIFFERENCE:
      difference_command(ps);
      break;
    default:
      // Codes that are no command (0, 99, the exit, a scan code) only
      // clear the panel.
      break;
  }
  wn_clr(ps.command_panel);
  hide_cursor(ps.pc);
  return result;
}

}  // namespace qorv
