#include "qorv/bufops/scan.hpp"

#include "qorv/bufops/panel_prompt.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/views/view_line.hpp"

namespace qorv {

namespace {

enum class Direction { DOWN, UP };

// One step: the view's lines move by one row through the kit and only the
// line that comes into view is drawn.
void step(ProgramState& ps, Direction direction) {
  ViewSlot& view = active_slot(ps);
  if (direction == Direction::DOWN) {
    wn_delrow(view.window, 1);
    ++view.top_byte;
    draw_view_line(ps, ps.active_view, static_cast<std::uint16_t>(view.top_byte + VIEW_LINES - 1),
                   ps.text_attr, VIEW_LINES - 1);
  } else {
    wn_insrow(view.window, 1);
    --view.top_byte;
    draw_view_line(ps, ps.active_view, view.top_byte, ps.text_attr, 0);
  }
}

}  // namespace

void scan_operation(ProgramState& ps) {
  wn_puts(ps.command_panel, SCAN_ROW, SCAN_COLUMN, "SCANNING...");
  unsigned delay = SCAN_START_DELAY;
  unsigned waited = 0;  // ticks of the wait before the next step already gone
  Direction direction = Direction::DOWN;
  for (;;) {
    if (key_ready(ps.pc)) {
      const KeyCode key = read_key(ps.pc);
      const int c = platform::key_char(key) & platform::ascii::SEVEN_BITS;
      const int s = platform::key_scan(key);
      if (c == 0 && s == platform::scan::END) return;
      if (c == 0 && s == platform::scan::LEFT && delay > 0) --delay;
      if (c == 0 && s == platform::scan::RIGHT && delay < SCAN_MAX_DELAY) ++delay;
      if (c == 0 && (s == platform::scan::UP || s == platform::scan::DOWN)) {
        direction = s == platform::scan::UP ? Direction::UP : Direction::DOWN;
        continue;
      }
      if (c == ' ') {
        wn_puts(ps.command_panel, PAUSE_ROW, SCAN_COLUMN, "PAUSED...");
        read_key(ps.pc);
        wn_puts(ps.command_panel, PAUSE_ROW, SCAN_COLUMN, "         ");
      }
    }
    // The wait goes one tick at a time through the timer, and a key that
    // comes meanwhile is taken before the wait goes on.
    while (waited < delay) {
      delay_ticks(ps.pc, 1);
      ++waited;
      if (key_ready(ps.pc)) break;
    }
    if (waited < delay) continue;
    waited = 0;
    step(ps, direction);
  }
}

}  // namespace qorv
