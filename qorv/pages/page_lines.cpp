// Lines are built by hand, character by character, because a file dump
// builds millions of them; the header, once a page, goes through snprintf.
#include "qorv/pages/page_lines.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/keyboard.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/screen/bios_services.hpp"

namespace qorv {

namespace ascii = platform::ascii;

namespace {

// Indexed by a digit's value, so it serves base 8, 10 and 16 alike, in the cell tables and in
// TextOut::number.
constexpr char HEX_DIGITS_UPPER[] = "0123456789ABCDEF";
constexpr unsigned BYTE_VALUES = 256;
// A page position as a buffer position.
constexpr std::uint32_t POSITION_MASK = BUFFER_BYTES - 1;
// Widths of a line's label: sector and offset in it, or byte number.
constexpr int SECTOR_DIGITS = 5;
constexpr int SECTOR_OFFSET_DIGITS = 3;
constexpr int BYTE_NUMBER_DIGITS = 8;

// One cell of a display mode for every byte value: 4 characters (HEX uses
// the first 3), and the HEX text column's character.
struct CellTable {
  std::array<std::array<char, 4>, BYTE_VALUES> cell{};
};

// Fills the cell from the right. The last digit is written even when it is zero, and once the
// value has run out the places to its left become blanks. In base 10 and width 3, 7 gives "  7",
// while 105 gives "105": at its middle digit the remaining value is still 10, so the zero is kept.
constexpr void put_number(std::array<char, 4>& cell, unsigned value, unsigned base, int width) {
  for (int i = width - 1; i >= 0; --i) {
    cell[static_cast<std::size_t>(i)] =
        value == 0 && i < width - 1 ? ' ' : HEX_DIGITS_UPPER[value % base];
    value /= base;
  }
}

constexpr CellTable number_cells(unsigned base, int width) {
  CellTable t;
  for (unsigned b = 0; b < BYTE_VALUES; ++b) {
    std::array<char, 4>& cell = t.cell[b];
    // put_number writes only the first `width` characters, so what follows them must already be
    // blank: it is the gap before the next cell.
    cell = {' ', ' ', ' ', ' '};
    put_number(cell, b, base, width);
  }
  return t;
}

constexpr CellTable ascii_cells(bool graphics) {
  CellTable t;
  for (unsigned v = 0; v < BYTE_VALUES; ++v) {
    const auto b = static_cast<char>(v);
    const bool plain = (v > ascii::SPACE && v < ascii::DEL) || (graphics && v != 0x00 && v != 0xFF);
    // Space has to be tested first: with graphics on it also counts as plain and would lose its
    // quotes. Graphics also turns the control characters plain, so the caret form appears only
    // with graphics off, and the dots are then left for 0x00 and for DEL and above.
    if (v == ascii::SPACE)
      t.cell[v] = {'\'', ' ', '\'', ' '};
    else if (plain)
      t.cell[v] = {' ', b, ' ', ' '};
    else if (v >= 0x01 && v < ascii::SPACE)
      t.cell[v] = {' ', '^', static_cast<char>(v + ascii::CONTROL_SHOWN), ' '};
    else
      t.cell[v] = {'.', '.', '.', ' '};
  }
  return t;
}

// One character per byte leaves no room for quotes or carets, so a space stands as itself and
// every value that is not plain becomes a dot.
constexpr std::array<char, BYTE_VALUES> text_column(bool graphics) {
  std::array<char, BYTE_VALUES> t{};
  for (unsigned v = 0; v < BYTE_VALUES; ++v) {
    const bool plain =
        (v >= ascii::SPACE && v < ascii::DEL) || (graphics && v != 0x00 && v != 0xFF);
    t[v] = plain ? static_cast<char>(v) : '.';
  }
  return t;
}

// The tables are computed at compile time, so formatting a byte costs only a lookup and a short
// copy.
constexpr CellTable DEC_CELLS = number_cells(10, 3);
constexpr CellTable OCT_CELLS = number_cells(8, 3);
constexpr CellTable HEX_CELLS = number_cells(16, 2);
constexpr CellTable ASC_CELLS = ascii_cells(false);
constexpr CellTable ASC_GRAPHIC_CELLS = ascii_cells(true);
constexpr std::array<char, BYTE_VALUES> TEXT_COLUMN = text_column(false);
constexpr std::array<char, BYTE_VALUES> TEXT_GRAPHIC_COLUMN = text_column(true);

// Writes into a PageText from its start; the caller keeps within its room.
class TextOut {
 public:
  explicit TextOut(PageText& t) : p_(t.chars.data()), start_(p_) {}
  void put(char c) { *p_++ = c; }
  void blanks(int n) {
    for (int i = 0; i < n; ++i) *p_++ = ' ';
  }
  void copy(const char* from, int n) {
    for (int i = 0; i < n; ++i) *p_++ = from[i];
  }
  // Right-aligned in width characters, or wider when it needs more (as
  // printf's "%*lu" and "%*lX").
  // Room for a 64-bit number in octal, decimal or hex.
  static constexpr std::size_t MAX_DIGITS = 24;
  template <unsigned BASE>
  void number(std::uint64_t value, int width) {
    char digits[MAX_DIGITS];
    int n = 0;
    do {
      digits[n++] = HEX_DIGITS_UPPER[value % BASE];
      value /= BASE;
    } while (value != 0);
    blanks(width - n);
    while (n > 0) *p_++ = digits[--n];
  }
  std::size_t size() const { return static_cast<std::size_t>(p_ - start_); }

 private:
  char* p_;
  char* start_;
};

const CellTable& cells_of(DisplayMode mode, bool graphics) {
  switch (mode) {
    case DEC:
      return DEC_CELLS;
    case OCT:
      return OCT_CELLS;
    case HEX:
      return HEX_CELLS;
    default:
      return graphics ? ASC_GRAPHIC_CELLS : ASC_CELLS;
  }
}

void print_page_text(ProgramState& ps, std::string_view text, std::string_view end) {
  if (ps.printer_on) print_line(ps, ps.left_margin, text, end);
}

}  // namespace

const char* display_mode_name(DisplayMode mode) {
  switch (mode) {
    case DEC:
      return "DEC";
    case OCT:
      return "OCT";
    case HEX:
      return "HEX";
    default:
      return "ASC";
  }
}

// The mask makes positions wrap round at the end of the data: 0x10002 reads byte 2.
std::uint8_t page_byte(const ProgramState& ps, std::uint32_t pos) {
  return ps.pc.memory.read(*ps.views[PAGE_SLOT].source + (pos & POSITION_MASK));
}

void set_page_byte(ProgramState& ps, std::uint32_t pos, std::uint8_t value) {
  ps.pc.memory.write(*ps.views[PAGE_SLOT].source + (pos & POSITION_MASK), value);
}

PageText format_page_line(const ProgramState& ps) {
  PageText text;
  TextOut out(text);
  const std::uint32_t at = ps.line_pos;
  if (ps.access_mode == PageSource::ABSOLUTE) {
    const std::uint32_t sector = std::max<std::uint32_t>(ps.sector_bytes, 1);  // set by the read
    // With page_sector_start 10 and 512-byte sectors, position 1040 is sector 10 + 2 and offset
    // 16, shown in hex as C and 10. The sum is taken in 64 bits so that a high start sector cannot
    // wrap.
    out.number<16>(std::uint64_t{ps.page_sector_start} + at / sector, SECTOR_DIGITS);
    out.put(' ');
    out.number<16>(at % sector, SECTOR_OFFSET_DIGITS);
    out.put(' ');
  } else if (ps.count_base == 2) {
    out.number<16>(at + ps.label_base, BYTE_NUMBER_DIGITS);
    out.blanks(2);
  } else {
    out.number<10>(at + ps.label_base, BYTE_NUMBER_DIGITS);
    out.blanks(2);
  }

  // Columns first to last (exclusive) hold bytes; the others are blank.
  const std::uint32_t first = at == line_of(ps.page_start) ? ps.page_start % LINE_BYTES : 0;
  // page_end is the last byte shown, hence the + 1, which cannot wrap in 64 bits. With page_start
  // 35 and page_end 37, the line at 32 has first 3 and last 6, so columns 3 to 5 hold bytes; a
  // line at 48 gets last 0 and stays blank.
  const std::uint32_t last = ps.page_end < at
                                 ? 0
                                 : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                       LINE_BYTES, std::uint64_t{ps.page_end} - at + 1));
  const bool graphics = ps.graphics_mode != 0;
  const DisplayMode mode = page_display_mode(ps);
  const CellTable& cells = cells_of(mode, graphics);
  // HEX leaves out the fourth character of a cell, which is blank in its table.
  const int width = mode == HEX ? 3 : 4;
  const platform::Address base = *ps.views[PAGE_SLOT].source;
  // Each byte is read once and kept, because HEX shows it twice: as a cell and in the text column.
  std::array<std::uint8_t, LINE_BYTES> bytes{};
  for (std::uint32_t c = first; c < last; ++c)
    bytes[c] = ps.pc.memory.read(base + ((at + c) & POSITION_MASK));

  for (std::uint32_t c = 0; c < LINE_BYTES; ++c) {
    if (c >= first && c < last)
      out.copy(cells.cell[bytes[c]].data(), width);
    else
      out.blanks(width);
  }
  if (mode == HEX) {
    const std::array<char, BYTE_VALUES>& column = graphics ? TEXT_GRAPHIC_COLUMN : TEXT_COLUMN;
    out.blanks(2);
    for (std::uint32_t c = 0; c < LINE_BYTES; ++c)
      out.put(c >= first && c < last ? column[bytes[c]] : ' ');
  }
  // A label wider than its column pushes the rest of the line to the right; what then passes
  // PAGE_TEXT_MAX is cut here.
  text.size = std::min(out.size(), PAGE_TEXT_MAX);
  return text;
}

PageText format_page_header(const ProgramState& ps) {
  // Each form is 14 characters wide when its parts fit. The widths in the formats are minimums, so
  // a longer file name is not cut to 14.
  char source[64];
  switch (ps.access_mode) {
    case PageSource::BUFFER:
      std::snprintf(source, sizeof source, "%13s", "  BUFFER DUMP ");
      break;
    case PageSource::ABSOLUTE:
      std::snprintf(source, sizeof source, "%1c: SECTOR %4d", ps.abs_drive[0],
                    static_cast<int>(ps.sector_bytes));
      break;
    case PageSource::FILE:
      std::snprintf(source, sizeof source, "%14s", ps.file_name.data());
      break;
  }
  unsigned long start = ps.buffer_start, end = ps.buffer_end;
  if (ps.access_mode == PageSource::ABSOLUTE) {
    start = ps.page_sector_start;
    end = ps.page_sector_end;
  } else if (ps.access_mode == PageSource::FILE) {
    start = ps.page_file_start;
    end = ps.page_file_end;
  }
  char range[64];
  if (ps.count_base == 2)
    std::snprintf(range, sizeof range, " S:0x%8lX E:0x%8lX", start, end);
  else
    std::snprintf(range, sizeof range, " S:%10lu E:%10lu", start, end);

  char line[256];
  // The parts add up to PAGE_WIDTH: 3 for the base, 16 for the caption, 3 for the mode, 2 blanks,
  // 14 for the source, 26 for the range, 8 for the page caption and 4 for the number. Anything
  // longer, such as a long file name, pushes the page number towards the cut at 76.
  std::snprintf(line, sizeof line, "%3s%10s%3s  %s%s    PG: %4lu",
                ps.count_base == 2 ? "HEX" : "DEC",
                "       DISPLAY: ", display_mode_name(page_display_mode(ps)), source, range,
                static_cast<unsigned long>(ps.page_number));
  PageText text;
  const std::string_view all(line);
  text.size = std::min<std::size_t>(all.size(), PAGE_WIDTH);
  std::copy_n(all.begin(), text.size, text.chars.begin());
  return text;
}

void draw_page_line(ProgramState& ps, int row) {
  const PageText line = format_page_line(ps);
  wn_puts(page_window(ps), row, 0, line.view());
  hide_cursor(ps.pc);
  print_and_count_line(ps, line);
}

void print_and_count_line(ProgramState& ps, const PageText& line) {
  print_page_text(ps, line.view(), "\r\n");
  // After a reset the count is 1 and stands for the line about to come. With page_length 60, the
  // 60th line raises it to 61 and a new page starts.
  if (++ps.page_line_count <= ps.page_length) return;
  ps.page_line_count = 1;
  if (ps.printer_on)
    for (unsigned i = 0; i < ps.perf_skip; ++i) print_text(ps, "\r\n");
  // Raised before the header is drawn, because the header shows it.
  ++ps.page_number;
  draw_page_header(ps);
}

// The heading "SECT.|BYT" is nine characters, to stand over the five sector digits, the blank and
// the three offset digits of an ABSOLUTE line.
void draw_page_header(ProgramState& ps) {
  const PageText header = format_page_header(ps);
  Window w = page_window(ps);
  if (ps.access_mode == PageSource::ABSOLUTE)
    wn_putsa(w, PAGE_HEADINGS_ROW, 0, "SECT.|BYT", ps.highlight_attr);
  wn_putsa(w, PAGE_HEADER_ROW, 0, header.view(), ps.highlight_attr);
  hide_cursor(ps.pc);
  print_page_text(ps, header.view(), "\r\n\r\n");
}

}  // namespace qorv
