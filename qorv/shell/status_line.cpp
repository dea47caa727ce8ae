/*
 * Redraws the graphics, buffer and segment fields from the current state, writing straight to the
 * screen, so it has to be called again after one of those settings changes.
 */
#include "qorv/shell/status_line.hpp"

#include <cstdio>

#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/screen_text.hpp"

namespace qorv {

namespace {

// Where the status line's fields start.
constexpr int GRAPHICS_COLUMN = 3;
// The fields abut: the 10 characters of the graphics field from column 3 end just before 13, and
// the 12 of the buffer field just before 25.
constexpr int BUFFER_COLUMN = 13;
constexpr int SEGMENT_COLUMN = 25;

}  // namespace

void draw_status_line(ProgramState& ps) {
  write_screen_text(ps.pc, ps.graphics_mode == 1 ? " GM: ON  /" : " GM: OFF /", ps.highlight_attr,
                    STATUS_ROW, GRAPHICS_COLUMN);
  if (ps.memory_mode == 1) {
    write_screen_text(ps.pc, " BUF: MEM / ", ps.text_attr, STATUS_ROW, BUFFER_COLUMN);
    char segment[16];
    // The segment is padded with blanks, not zeros: 0xB80 shows as "0x B80".
    std::snprintf(segment, sizeof segment, "SEG: 0x%4X ", ps.view_segment[ps.active_view]);
    write_screen_text(ps.pc, segment, ps.text_attr, STATUS_ROW, SEGMENT_COLUMN);
  } else {
    write_screen_text(ps.pc, " BUF: BUF / ", ps.highlight_attr, STATUS_ROW, BUFFER_COLUMN);
    write_screen_text(ps.pc, "SEG: 0x.... / ", ps.highlight_attr, STATUS_ROW, SEGMENT_COLUMN);
  }
  hide_cursor(ps.pc);
}

}  // namespace qorv
