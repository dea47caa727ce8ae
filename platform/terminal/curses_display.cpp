// The curses display. PC rows and columns are screen coordinates; terminal
// rows are PC rows less the layout's first row.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/curses_display.hpp"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.hpp"
#include "platform/host/host_errors.hpp"
#include "platform/terminal/frame_buffer.hpp"
#include "platform/terminal/narrow_glyphs.hpp"
#include "platform/terminal/terminal_guard.hpp"
#include "platform/terminal/terminfo_keys.hpp"

// term.h defines names that clash with ordinary words.
#undef columns
#undef lines

namespace platform::terminal {

namespace {

constexpr int OUT_FD = 1;
// xterm's 8-bit input mode switch (smm); a terminal that has it has the
// meta-sends-Escape mode too.
constexpr const char* XTERM_META_ON = "\x1b[?1034h";
constexpr const char* META_ESCAPE_ON = "\x1b[?1036h";
// The private modes the display changes (cursor keys and keypad by smkx,
// cursor blink and visibility by civis and cnorm, meta sends Escape), saved
// and restored with xterm's XTSAVE and XTRESTORE. A terminal that does not
// know them ignores them.
constexpr const char* SAVE_MODES = "\x1b[?1;12;25;66;1036s";
constexpr const char* RESTORE_MODES = "\x1b[?1;12;25;66;1036r";

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

Result<std::unique_ptr<CursesDisplay>> CursesDisplay::open(const std::string& program,
                                                           const std::string& how_to_quit,
                                                           SpareRow spare, bool meta_escape,
                                                           const TerminalLocale& locale,
                                                           TerminalGuard& guard) {
  auto display = std::make_unique<CursesDisplay>(Made{}, program, how_to_quit, spare);
  if (Status started = display->start(meta_escape, locale, guard); !started)
    return started.failure();
  return display;
}

std::vector<EntryKey> CursesDisplay::entry_keys() const {
  return terminfo_keys();
}

Status CursesDisplay::start(bool meta_escape, const TerminalLocale& locale, TerminalGuard& guard) {
  utf8_ = locale.utf8;
  const char* term = std::getenv("TERM");
  const std::string term_name = term ? term : "";
  Result<std::unique_ptr<FrameBuffer>> frame = FrameBuffer::open();
  if (!frame) return frame.failure();
  frame_ = std::move(frame.value());
  screen_ = newterm(nullptr, frame_->stream(), stdin);
  if (screen_ == nullptr)
    return plain_failure("cannot use the terminal type \"" + term_name + "\"");
  if (capability("cup").empty())
    return plain_failure("the terminal type \"" + term_name + "\" cannot place the cursor");
  if (has_colors() && start_color() == OK) {
    colours_ = COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
    use_default_colors();  // uncoloured cells in the terminal's own colours
  }
  // Until it has once left and come back, curses writes after every cursor
  // movement; leaving now, before anything is shown, spares a frame those
  // pieces (what leaving writes is dropped; coming back, on the first frame,
  // starts the screen again).
  endwin();
  frame_->discard();
  typeahead(-1);  // stdin is read by the front end, never by curses
  leaveok(stdscr, FALSE);
  const bool meta_mode_on = meta_escape && capability("smm") == XTERM_META_ON;
  // The private modes this display changes are saved first and put back at
  // the end, as the terminal had them, where the terminal speaks them;
  // keypad-transmit mode is on while the program runs, so that keys send
  // the strings the terminfo entry names. The screen is cleared on the way
  // out, before the normal screen comes back, so that a terminal without an
  // alternate screen is left blank with the cursor at the top left.
  const std::string smkx = capability("smkx");
  private_modes_ = (capability("smcup") + smkx).find("\x1b[?") != std::string::npos;
  const std::string save_modes = private_modes_ ? SAVE_MODES : "";
  const std::string meta_mode = meta_mode_on ? META_ESCAPE_ON : "";
  guard.set_display_bytes(capability("sgr0") + capability("clear") + capability("cnorm") +
                              capability("rmkx") + capability("rmcup") +
                              (private_modes_ ? RESTORE_MODES : ""),
                          save_modes + capability("smcup") + smkx + meta_mode,
                          // curses sends smcup itself with the first frame
                          save_modes + smkx + meta_mode);
  // Coming back does not enable the line-drawing set again.
  frame_->add(capability("enacs"));

  // Curses does not write to the terminal, so it cannot read its size there:
  // it is told.
  rows_ = LINES;
  cols_ = COLS;
  update_size();
  return {};
}

CursesDisplay::~CursesDisplay() {
  if (screen_ == nullptr) return;
  // What curses writes on leaving is dropped: the guard's leave bytes give
  // the terminal back, and only in the foreground.
  endwin();
  frame_->discard();
  delscreen(screen_);
  screen_ = nullptr;
}

bool CursesDisplay::update_size() {
  winsize size{};
  if (::ioctl(OUT_FD, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  if (size.ws_row == rows_ && size.ws_col == cols_) return false;
  rows_ = size.ws_row;
  cols_ = size.ws_col;
  resizeterm(rows_, cols_);
  invalidate();
  return true;
}

bool CursesDisplay::too_small() const {
  return !layout_for(rows_, cols_, spare_, 0).fits;
}

void CursesDisplay::invalidate() {
  shown_valid_ = false;
  message_shown_ = false;
  clearok(curscr, TRUE);
}

void CursesDisplay::remember_modes() {
  def_prog_mode();
}

void CursesDisplay::resume() {
  // The terminal was given back and taken again behind curses' back (the
  // leave bytes reset its attributes and showed the cursor, the enter bytes
  // set the modes again): bring curses' idea of it in line, then draw
  // everything.
  curs_set(1);
  cursor_visibility_ = -1;
  vidattr(A_NORMAL);
  update_size();
  invalidate();
}

void CursesDisplay::beep() {
  ::beep();
  frame_->send(OUT_FD);
}

ScreenLayout CursesDisplay::layout(const Pc& pc) const {
  return layout_for(rows_, cols_, spare_, pc.video.cursor_row());
}

bool CursesDisplay::stale(const Pc& pc) const {
  const ScreenLayout l = layout(pc);
  if (!l.fits) return !message_shown_;
  if (!shown_valid_ || l.first_row != shown_first_row_) return true;
  if ((pc.video.mode() == MODE_BW80) != shown_black_and_white_) return true;
  if (pc.video.cursor_row() != shown_cursor_row_ || pc.video.cursor_col() != shown_cursor_col_)
    return true;
  for (int row = l.first_row; row < l.first_row + l.rows; ++row)
    for (int col = 0; col < SCREEN_COLS; ++col)
      if (pc.video.cell(row, col) != shown_[static_cast<std::size_t>(row * SCREEN_COLS + col)])
        return true;
  return false;
}

void CursesDisplay::draw_size_message() {
  if (message_shown_) return;
  erase();
  attrset(A_NORMAL);
  const std::vector<std::string> lines = size_message_lines(program_, how_to_quit_, cols_, rows_);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows_; ++i)
    mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), cols_);
  curs_set(0);
  cursor_visibility_ = 0;
  refresh();
  frame_->send(OUT_FD);
  message_shown_ = true;
  shown_valid_ = false;
}

short CursesDisplay::colour_pair(std::int16_t fg, std::int16_t bg) {
  short& pair = pairs_[static_cast<std::size_t>(fg * 16 + bg)];
  if (pair == 0) {
    if (next_pair_ >= COLOR_PAIRS) return 0;  // out of pairs: default colours
    if (init_pair(next_pair_, fg, bg) != OK) return 0;
    pair = next_pair_++;
  }
  return pair;
}

wchar_t CursesDisplay::wide_glyph(std::uint8_t code) {
  wchar_t& glyph = wide_glyphs_[code];
  if (glyph == 0) {
    // Looked up when first drawn: the locale's width tables are large, and a
    // screen uses few of the 256 glyphs.
    const auto wc = static_cast<wchar_t>(cp437_to_unicode(code));
    glyph = ::wcwidth(wc) == 1 ? wc : L'?';
  }
  return glyph;
}

void CursesDisplay::draw_cell(int row, int col, Cell cell, bool black_and_white) {
  const CellStyle style = cell_style(cell.attr, black_and_white, colours_);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.reverse) attrs |= A_REVERSE;
  const short pair = style.coloured ? colour_pair(style.fg, style.bg) : 0;
  const std::uint8_t code = style.hidden ? std::uint8_t{' '} : cell.ch;
  if (utf8_) {
    const wchar_t text[2] = {wide_glyph(code), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row, col, &cc);
    return;
  }
  const NarrowGlyph glyph = narrow_glyph(code);
  const chtype ch = glyph.line_drawing != 0
                        ? NCURSES_ACS(glyph.line_drawing)
                        : static_cast<chtype>(static_cast<unsigned char>(glyph.ascii));
  mvaddch(row, col, ch | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
}

void CursesDisplay::render(const Pc& pc) {
  const ScreenLayout l = layout(pc);
  if (!l.fits) {
    draw_size_message();
    return;
  }
  const bool black_and_white = pc.video.mode() == MODE_BW80;
  if (black_and_white != shown_black_and_white_ || l.first_row != shown_first_row_)
    shown_valid_ = false;
  if (!shown_valid_) {
    erase();
    shown_black_and_white_ = black_and_white;
    shown_first_row_ = l.first_row;
  }
  for (int row = l.first_row; row < l.first_row + l.rows; ++row) {
    for (int col = 0; col < SCREEN_COLS; ++col) {
      const Cell cell = pc.video.cell(row, col);
      Cell& shown = shown_[static_cast<std::size_t>(row * SCREEN_COLS + col)];
      if (shown_valid_ && cell == shown) continue;
      shown = cell;
      draw_cell(row - l.first_row, col, cell, black_and_white);
    }
  }
  shown_valid_ = true;
  shown_cursor_row_ = pc.video.cursor_row();
  shown_cursor_col_ = pc.video.cursor_col();
  const bool cursor_shown = pc.video.cursor_on_screen() && shown_cursor_row_ >= l.first_row &&
                            shown_cursor_row_ < l.first_row + l.rows;
  if (cursor_shown)
    move(shown_cursor_row_ - l.first_row, shown_cursor_col_);
  else
    move(l.rows - 1, SCREEN_COLS - 1);
  refresh();
  // After the cells, where the cursor now is (and on the first frame after
  // curses has started the screen, which would set it again).
  const int visibility = cursor_shown ? 1 : 0;
  if (visibility != cursor_visibility_) {
    curs_set(visibility);
    cursor_visibility_ = visibility;
  }
  frame_->send(OUT_FD);
}

}  // namespace platform::terminal
