// Page mode. On the screen a page starts at row 1 with a line feed; the key
// help is on row 24.
#include "qorv3/page_mode.hpp"

#include "platform/console/console.hpp"
#include "platform/console/number_text.hpp"
#include "platform/keyboard.hpp"
#include "platform/pc.hpp"
#include "qorv3/byte_cells.hpp"
#include "qorv3/main_screen.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {
namespace {

// Lists the buffer page by page: page_mode asks for a first page and a count, then each pass has
// page_text build one page, which goes to the screen or, through print_page, to the printer. The
// key read after it chooses the next pass. The passes share entry_a, the page number, and
// entry_value, the next byte to list; page_text moves entry_value on, so showing a page again
// means setting it back first.
constexpr int PAGES = 16;
constexpr int PAGE_BYTES = 256;
constexpr int ROW_BYTES = 16;

std::int16_t page_start(int page) {
  // Page 1 gives 0 and page 16 gives 3840, so every page the dialogue accepts fits in 16 bits.
  return static_cast<std::int16_t>((page - 1) * PAGE_BYTES);
}

}  // namespace

std::string page_cell(InputType t, std::uint8_t b) {
  const ByteCell& cell = cells_of(t)[b];
  return std::string(cell.data(), cell.size());
}

std::string page_text(TerminalState& s) {
  std::string out = format("\nPage %2d of %2d.", s.entry_a, s.entry_b);
  if (s.file_access != 0) {
    out += format("          FILE: %s", s.file_name.c_str());
    out +=
        format("         start/read:  %ld/%d", static_cast<long>(s.start_byte), s.transfer_count);
  }
  // The drive is negative until a record dialogue has set it, and the header then shows a question
  // mark.
  const char drive = s.drive >= 0 ? static_cast<char>('A' + s.drive) : '?';
  out += format("\nDRIVE = %1c   LRN = %4d\n\n\n", drive, s.record_number);
  const ByteCellTable& cells = cells_of(s.input_type);
  for (s.entry_c = 0; s.entry_c < ROW_BYTES; ++s.entry_c) {
    out += "[Byte ";
    platform::append_decimal(out, s.entry_value, 4);
    out += "]  ";
    for (int i = 0; i < ROW_BYTES; ++i) {
      const int n = s.entry_value;
      // A position outside the buffer is shown as the cell of byte value 0 instead of being read.
      const ByteCell& cell = cells[n >= 0 && n < BUFR ? s.buffer[static_cast<std::size_t>(n)] : 0];
      out.append(cell.data(), cell.size());
      ++s.entry_value;
    }
    out += '\n';
  }
  return out;
}

platform::Status print_page(TerminalState& s, const std::string& text) {
  platform::Status sent = s.pc.printer().write(platform::with_crlf(text));
  // Only a failure writes this field, so a later page that prints well leaves the reason in place.
  if (!sent) s.printer_failure = s.pc.printer().path() + ": " + sent.reason();
  return sent;
}

void page_mode(TerminalState& s) {
  s.print_request = 0;
  prompt(s, "Page to start with (1-16)? ");
  enter_number(s, NumberFormat::DEC, s.entry_a);
  if (s.entry_a < 1 || s.entry_a > PAGES) return;
  print_to_row_end(s, "How many pages to list? ");
  enter_number(s, NumberFormat::DEC, s.entry_b);
  // The last page must exist too: from page 15, two pages end at 16 and pass, while three would
  // end at 17 and are refused.
  if (s.entry_b < 1 || s.entry_b > PAGES || s.entry_a + s.entry_b - 1 > PAGES) return;
  move_cursor(s, PROMPT_ROW, 1);
  print(s, ERASE_TO_ROW_END);
  // From here entry_b is the last page, no longer the count: first page 3 and count 4 give 6.
  s.entry_b = static_cast<std::int16_t>(s.entry_a + s.entry_b - 1);
  s.entry_value = page_start(s.entry_a);

  // Kept apart from entry_a, which stands one past the last page when the loop runs out; the list
  // then returns to the page last seen.
  int shown = s.entry_a;  // the page on the screen
  while (s.entry_a <= s.entry_b) {
    const bool to_printer = s.print_request != 0;
    if (!to_printer) {
      clear_screen(s);
      move_cursor(s, PROMPT_ROW, 1);
      print(s, "<I>nput type change         <P>rint this page");
      print_to_row_end(s, "         <ESC> to exit page mode");
      move_cursor(s, 1, 1);
    }
    const std::string text = page_text(s);
    if (to_printer) {
      if (const platform::Status sent = print_page(s, text); !sent) {
        // The page stays on the screen; the reason takes the key-help row.
        std::string line = "Printer: " + sent.reason() + " (" + s.pc.printer().path() + ")";
        // It fits the row and leaves its last column free.
        constexpr std::size_t ROOM = platform::SCREEN_COLS - 1;
        if (line.size() > ROOM) line.resize(ROOM);
        move_cursor(s, PROMPT_ROW, 1);
        print_to_row_end(s, line);
      }
      s.print_request = 0;
    } else {
      print(s, text);
      shown = s.entry_a;
    }
    s.page_key = wait_key(s);
    if (s.page_key == 'I') {
      s.page_mode_active = 1;
      change_input_type(s);
      // page_text left entry_value at the following page, so it goes back for this page to be
      // redrawn in the new type.
      s.entry_value = page_start(s.entry_a);
    } else if (s.page_key == 'P') {
      s.print_request = 1;
      s.entry_value = page_start(s.entry_a);
    } else if (s.page_key == KEY_ESCAPE) {
      break;
    } else {
      // entry_value already stands at the next page's first byte, so only the page number moves.
      ++s.entry_a;
    }
  }
  restore_main_screen(s, page_start(shown));
}

}  // namespace qorv3
