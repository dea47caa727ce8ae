#include "qorv/pages/page_view.hpp"

#include <algorithm>
#include <limits>

#include "qorv/pages/edit_page.hpp"
#include "qorv/pages/page_lines.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/pages/page_sources.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/error_box.hpp"
#include "qorv/shell/status_line.hpp"

namespace qorv {

namespace {

namespace scan = platform::scan;

constexpr std::uint32_t PAGE_SPAN = PAGE_ROWS * LINE_BYTES;  // bytes on a full page
constexpr std::uint32_t LAST_BYTE_NUMBER = std::numeric_limits<std::uint32_t>::max();

// What one run of the view keeps besides ProgramState.
struct ViewRun {
  explicit ViewRun(Window w) : rows(w) {}
  PageRows rows;
  unsigned lines_since_poll = 0;
  unsigned scroll_delay = START_SCROLL_DELAY;
};

bool is_key(KeyCode key, std::uint8_t scan_code, std::uint8_t ch) {
  return platform::key_scan(key) == scan_code && platform::key_char(key) == ch;
}

// Puts on the screen what the steps since the last look have drawn, with
// the cursor hidden again as after every line drawn.
void bring_up_to_date(ProgramState& ps, ViewRun& run) {
  if (run.rows.pending()) {
    run.rows.show();
    hide_cursor(ps.pc);
  }
  if (ps.printer_stopped) write_printer_failure(ps);
}

KeyCode wait_key(ProgramState& ps, ViewRun& run) {
  bring_up_to_date(ps, run);
  return page_read_key(ps);
}

// Whether a key waits, for a loop that runs without pause.
bool key_waits(ProgramState& ps, ViewRun& run) {
  if (!ps.pc.keys.empty()) return true;
  if (++run.lines_since_poll < KEY_POLL_LINES) return false;
  run.lines_since_poll = 0;
  bring_up_to_date(ps, run);
  return key_ready(ps.pc) != 0;
}

// The source of the view; false when the view is not to be shown.
bool prepare_source(ProgramState& ps, PageFile& file) {
  ViewSlot& slot = ps.views[PAGE_SLOT];
  switch (ps.access_mode) {
    case PageSource::BUFFER:
      slot.source = ps.current_source;
      ps.label_base = 0;
      ps.page_start = ps.buffer_start;
      ps.page_end = ps.buffer_end;
      ps.line_pos = line_of(ps.buffer_start);
      return true;
    case PageSource::FILE: {
      ps.page_start = 0;
      slot.source = ps.page_buffer.address();
      ps.label_base = ps.page_file_start;
      ps.line_pos = 0;
      if (ps.file_dump) ps.page_file_end = BUFFER_BYTES;
      const std::optional<std::uint32_t> last = load_file_page(ps, file);
      ps.page_file_end = ps.page_file_start + last.value_or(0);
      if (!last) return false;
      ps.page_end = *last;
      return true;
    }
    case PageSource::ABSOLUTE:
      slot.source = ps.page_buffer.address();
      return load_sector_page(ps);
  }
  return false;
}

void draw_column_headings(ProgramState& ps) {
  Window w = page_window(ps);
  const bool hex = page_display_mode(ps) == HEX;
  constexpr char DIGITS[] = "0123456789ABCDEF";
  // A heading digit over each cell of a line, and in HEX over its text column.
  constexpr int FIRST_HEADING_COLUMN = 11;
  constexpr int TEXT_HEADING_COLUMN = 60;
  for (int k = 0; k < static_cast<int>(LINE_BYTES); ++k)
    wn_putsa(w, PAGE_HEADINGS_ROW, FIRST_HEADING_COLUMN + (hex ? 3 : 4) * k,
             std::string_view(DIGITS + k, 1), ps.highlight_attr);
  if (hex) wn_putsa(w, PAGE_HEADINGS_ROW, TEXT_HEADING_COLUMN, DIGITS, ps.highlight_attr);
}

// Draws up to 16 lines from line_pos on; page_top and page_bottom follow.
void draw_page(ProgramState& ps) {
  ps.page_top = ps.line_pos;
  for (int r = 0; r < PAGE_ROWS && ps.line_pos <= ps.page_end; ++r) {
    draw_page_line(ps, PAGE_FIRST_ROW + r);
    ps.line_pos += LINE_BYTES;
  }
  ps.page_bottom = ps.line_pos;
}

void redraw(ProgramState& ps, ViewRun& run, std::uint32_t top) {
  run.rows.show();
  ps.line_pos = top;
  draw_page(ps);
}

// Down or Up held: steps until the end of the range or a key; Left and
// Right change the pace. Returns the key that ended the scrolling.
KeyCode scroll_continuously(ProgramState& ps, ViewRun& run, bool down) {
  for (;;) {
    const int moved = down ? scroll_down(ps, run.rows) : scroll_up(ps, run.rows);
    if (moved && !key_waits(ps, run)) {
      if (run.scroll_delay > 0) {
        bring_up_to_date(ps, run);
        delay_ticks(ps.pc, run.scroll_delay);
      }
      continue;
    }
    const KeyCode key = wait_key(ps, run);
    if (is_key(key, scan::LEFT, 0)) {
      run.scroll_delay = run.scroll_delay > 0 ? run.scroll_delay - 1 : 0;
    } else if (is_key(key, scan::RIGHT, 0)) {
      run.scroll_delay = std::min(run.scroll_delay + 1, MAX_SCROLL_DELAY);
    } else {
      return key;
    }
  }
}

void run_key_loop(ProgramState& ps, ViewRun& run) {
  KeyCode key = wait_key(ps, run);
  for (;;) {
    const std::uint32_t first_line = line_of(ps.page_start);
    if (is_key(key, scan::ESC, platform::ascii::ESC)) {
      wn_clr(page_window(ps));
      return;
    }
    if (is_key(key, scan::DOWN, 0) || is_key(key, scan::UP, 0)) {
      key = scroll_continuously(ps, run, is_key(key, scan::DOWN, 0));
      continue;  // the key that ended it, as if just read
    }
    if (is_key(key, scan::ALT_G, 0)) {
      ps.graphics_mode ^= 1;
      draw_status_line(ps);
      redraw(ps, run, ps.page_top);
    } else if (is_key(key, scan::HOME, 0)) {
      redraw(ps, run, first_line);
    } else if (is_key(key, scan::END, 0)) {
      const bool one_page = ps.page_end - first_line < PAGE_SPAN;
      redraw(ps, run, one_page ? first_line : line_of(ps.page_end) - (PAGE_SPAN - LINE_BYTES));
    } else if (is_key(key, scan::PGDN, 0)) {
      for (int i = 0; i < PAGE_ROWS && scroll_down(ps, run.rows); ++i) {
      }
    } else if (is_key(key, scan::PGUP, 0)) {
      for (int i = 0; i < PAGE_ROWS && scroll_up(ps, run.rows); ++i) {
      }
    } else if (is_key(key, scan::ALT_Q, 0)) {
      run.rows.show();
      edit_page_mode(ps);
    }
    key = wait_key(ps, run);
  }
}

// The file dump: block after block of the file, with no pause, until its
// end or a key (which stays queued for the form).
void run_dump(ProgramState& ps, ViewRun& run, PageFile& file) {
  for (;;) {
    for (;;) {
      if (key_waits(ps, run)) return;
      if (!scroll_down(ps, run.rows)) break;
    }
    if (ps.page_file_end >= ps.page_file_size) return;
    if (ps.page_file_end == LAST_BYTE_NUMBER) return;  // nothing can be numbered past it
    ps.page_file_start = ps.page_file_end + 1;
    const std::uint32_t numbers_left = LAST_BYTE_NUMBER - ps.page_file_start;
    ps.page_file_end = ps.page_file_start + std::min<std::uint32_t>(BUFFER_BYTES - 1, numbers_left);
    ps.label_base = ps.page_file_start;
    ps.page_top = ps.page_start = ps.line_pos = ps.page_bottom = 0;
    // The load may show an error box, which waits for a key.
    flush_printer(ps);
    bring_up_to_date(ps, run);
    const std::optional<std::uint32_t> last = load_file_page(ps, file);
    ps.page_file_end = ps.page_file_start + last.value_or(0);
    if (!last) return;
    ps.page_end = *last;
  }
}

}  // namespace

int scroll_down(ProgramState& ps, PageRows& rows) {
  if (ps.page_bottom > line_of(ps.page_end)) return 0;
  ps.line_pos = ps.page_bottom;
  ps.page_top += LINE_BYTES;
  const PageText line = format_page_line(ps);
  rows.push_bottom(line);
  print_and_count_line(ps, line);
  ps.page_bottom += LINE_BYTES;
  return 1;
}

int scroll_up(ProgramState& ps, PageRows& rows) {
  if (ps.page_top <= line_of(ps.page_start)) return 0;
  ps.page_top -= LINE_BYTES;
  ps.line_pos = ps.page_top;
  ps.page_bottom -= LINE_BYTES;
  const PageText line = format_page_line(ps);
  rows.push_top(line);
  print_and_count_line(ps, line);
  return 1;
}

void start_page_view(ProgramState& ps) {
  Window w = page_window(ps);
  ps.page_line_count = 1;
  ps.page_number = 1;
  wn_clr(w);
  resume_printing(ps);
  PageFile file;
  if (!prepare_source(ps, file)) return;
  draw_page_header(ps);
  draw_column_headings(ps);
  draw_page(ps);

  ViewRun run(w);
  if (ps.file_dump && ps.access_mode == PageSource::FILE)
    run_dump(ps, run, file);
  else
    run_key_loop(ps, run);
  run.rows.show();
  flush_printer(ps);  // a failure shows on the form
}

}  // namespace qorv
