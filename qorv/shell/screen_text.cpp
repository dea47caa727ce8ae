/*
 * Sets the cursor before each character, because the BIOS write-character service does not advance
 * it; row stays fixed throughout.
 */
#include "qorv/shell/screen_text.hpp"

#include "qorv/screen/bios_services.hpp"

namespace qorv {

void write_screen_text(platform::Pc& pc, std::string_view text, std::uint8_t attr, int row,
                       int col) {
  for (char ch : text) {
    set_cursor(pc, 0, row, col++);
    write_cell(pc, 0, static_cast<std::uint8_t>(ch), attr, 1);
  }
}

}  // namespace qorv
