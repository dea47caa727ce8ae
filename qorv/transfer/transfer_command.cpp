#include "qorv/transfer/transfer_command.hpp"

#include "qorv/dialogs/option_sets.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

// Interior rows of the command panel, and the column the texts start at.
constexpr int DIRECTION_ROW = 2, FILE_ACCESS_ROW = 4, SECTOR_ACCESS_ROW = 5, LABEL_COL = 1;

}  // namespace

bool confirm_transfer(ProgramState& ps, TransferDirection direction, int row) {
  const bool read = direction == TransferDirection::READ;
  wn_puts(ps.command_panel, row, LABEL_COL, read ? "<R>ead?" : "<W>rite?");
  // Bit 7 is dropped before the comparison, so 0xD2 counts as 0x52, an 'R'.
  const std::uint8_t c = platform::key_char(read_key(ps.pc)) & 0x7F;
  return read ? (c == 'R' || c == 'r') : (c == 'W' || c == 'w');
}

void transfer_command(ProgramState& ps, TransferDirection direction) {
  wn_sync(ps.command_panel, 1);
  const std::uint16_t access = choose_option(ps, OPTION_ACCESS);
  if (access == option::FILE_ACCESS || access == option::SECTOR_ACCESS) {
    const bool find = direction == TransferDirection::FIND;
    wn_putsa(ps.command_panel, DIRECTION_ROW, LABEL_COL,
             find                                    ? "FIND"
             : direction == TransferDirection::WRITE ? "WRITE"
                                                     : "READ",
             ps.highlight_attr);
    if (access == option::FILE_ACCESS) {
      wn_puts(ps.command_panel, FILE_ACCESS_ROW, LABEL_COL, "FILE ACCESS");
      find ? find_in_file(ps) : file_transfer(ps, direction);
    } else {
      wn_puts(ps.command_panel, SECTOR_ACCESS_ROW, LABEL_COL, "SECTOR ACCESS");
      find ? find_on_drive(ps) : sector_transfer(ps, direction);
    }
  }
  refresh_view(ps);
  wn_clr(ps.command_panel);
  hide_cursor(ps.pc);
}

}  // namespace qorv
