#include "qorv/shell/status_line.hpp"

#include <cstdio>

#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/screen_text.hpp"

namespace qorv {

void draw_status_line(ProgramState& ps) {
  write_screen_text(ps.pc, ps.graphics_mode == 1 ? " GM: ON  /" : " GM: OFF /", ps.highlight_attr,
                    STATUS_ROW, 3);
  if (ps.memory_mode == 1) {
    write_screen_text(ps.pc, " BUF: MEM / ", ps.text_attr, STATUS_ROW, 13);
    char segment[16];
    std::snprintf(segment, sizeof segment, "SEG: 0x%4X ", ps.view_segment[ps.active_view]);
    write_screen_text(ps.pc, segment, ps.text_attr, STATUS_ROW, 25);
  } else {
    write_screen_text(ps.pc, " BUF: BUF / ", ps.highlight_attr, STATUS_ROW, 13);
    write_screen_text(ps.pc, "SEG: 0x.... / ", ps.highlight_attr, STATUS_ROW, 25);
  }
  hide_cursor(ps.pc);
}

}  // namespace qorv
