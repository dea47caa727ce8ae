// Page mode. On the screen a page starts at row 1 with a line feed; the key
// help is on row 24.
#include "qorv3/page_mode.hpp"

#include "platform/console/console.hpp"
#include "platform/pc.hpp"
#include "qorv3/main_screen.hpp"
#include "qorv3/terminal_io.hpp"

namespace qorv3 {
namespace {

constexpr int PAGES = 16;
constexpr int PAGE_BYTES = 256;
constexpr int ROW_BYTES = 16;

std::int16_t page_start(int page) {
  return static_cast<std::int16_t>((page - 1) * PAGE_BYTES);
}

}  // namespace

std::string page_cell(InputType t, std::uint8_t b) {
  switch (t) {
    case InputType::DEC:
      return format("%3d ", b);
    case InputType::HEX:
      return format("%3X ", b);
    case InputType::OCT:
      return format("%3o ", b);
    case InputType::ASC:
      break;
  }
  if (b == 32) return "' ' ";
  if (b == 27) return "esc ";
  if (b == 127) return "del ";
  if (b < 32) return format(" ^%1c ", b + 64);
  if (b > 127) return "... ";
  return format(" %1c  ", b);
}

std::string page_text(TerminalState& s) {
  std::string out = format("\nPage %2d of %2d.", s.entry_a, s.entry_b);
  if (s.file_access != 0) {
    out += format("          FILE: %s", s.file_name.c_str());
    out +=
        format("         start/read:  %ld/%d", static_cast<long>(s.start_byte), s.transfer_count);
  }
  const char drive = s.drive >= 0 ? static_cast<char>('A' + s.drive) : '?';
  out += format("\nDRIVE = %1c   LRN = %4d\n\n\n", drive, s.record_number);
  for (s.entry_c = 0; s.entry_c < ROW_BYTES; ++s.entry_c) {
    out += format("[Byte %4d]  ", s.entry_value);
    for (int i = 0; i < ROW_BYTES; ++i) {
      const int n = s.entry_value;
      out +=
          page_cell(s.input_type, n >= 0 && n < BUFR ? s.buffer[static_cast<std::size_t>(n)] : 0);
      ++s.entry_value;
    }
    out += "\n";
  }
  return out;
}

bool print_page(TerminalState& s, const std::string& text, std::string& why) {
  if (s.pc.printer().write(platform::with_crlf(text))) return true;
  why = s.pc.printer().error();
  s.printer_failure = s.pc.printer().path() + ": " + why;
  return false;
}

void page_mode(TerminalState& s) {
  s.print_request = 0;
  move_cursor(s, 24, 1);
  print(s, "Page to start with (1-16)? \x1b[K");
  enter_number(s, NumberFormat::DEC, s.entry_a);
  if (s.entry_a < 1 || s.entry_a > PAGES) return;
  print(s, "How many pages to list? \x1b[K");
  enter_number(s, NumberFormat::DEC, s.entry_b);
  if (s.entry_b < 1 || s.entry_b > PAGES || s.entry_a + s.entry_b - 1 > PAGES) return;
  move_cursor(s, 24, 1);
  print(s, "\x1b[K");
  s.entry_b = static_cast<std::int16_t>(s.entry_a + s.entry_b - 1);
  s.entry_value = page_start(s.entry_a);

  int shown = s.entry_a;  // the page on the screen
  while (s.entry_a <= s.entry_b) {
    const bool to_printer = s.print_request != 0;
    if (!to_printer) {
      clear_screen(s);
      move_cursor(s, 24, 1);
      print(s, "<I>nput type change         <P>rint this page");
      print(s, "         <ESC> to exit page mode\x1b[K");
      move_cursor(s, 1, 1);
    }
    const std::string text = page_text(s);
    if (to_printer) {
      std::string why;
      if (!print_page(s, text, why)) {
        // The page stays on the screen; the reason takes the key-help row.
        std::string line = "Printer: " + why + " (" + s.pc.printer().path() + ")";
        if (line.size() > 79) line.resize(79);
        move_cursor(s, 24, 1);
        print(s, line + "\x1b[K");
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
      s.entry_value = page_start(s.entry_a);
    } else if (s.page_key == 'P') {
      s.print_request = 1;
      s.entry_value = page_start(s.entry_a);
    } else if (s.page_key == KEY_ESCAPE) {
      break;
    } else {
      ++s.entry_a;
    }
  }
  restore_main_screen(s, page_start(shown));
}

}  // namespace qorv3
