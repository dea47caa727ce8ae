#include "qorv/shell/dispatch.hpp"

#include "qorv/pages/page_setup.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

int dispatch_command(ProgramState& ps, CommandCode code) {
  int result = 0;
  switch (code) {
    case CMD_READ:
    case CMD_WRITE:
      open_view_if_none(ps);
      // The transfers themselves are not part of this build yet.
      break;
    case CMD_PAGE_OPERATIONS:
      page_operations_command(ps);
      break;
    case CMD_VIEW:
      if (view_command(ps) == -1) return -1;
      break;
    default:
      // Buffer operations, change buffer, edit and memory move are not part
      // of this build yet; like every other code they only
      // clear the panel.
      break;
  }
  wn_clr(ps.command_panel);
  hide_cursor(ps.pc);
  return result;
}

}  // namespace qorv
