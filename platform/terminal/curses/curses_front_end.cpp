// The curses front end. Screen coordinates are those of the PC's text page
// (rows 0-24, columns 0-79), drawn at the same rows and columns of the
// terminal; a larger terminal keeps the rest blank.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/curses/curses_front_end.hpp"

#include <curses.h>
// curses' timeout() macro would take the key parser's timeout() for itself.
#undef timeout
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/terminal/cp437.hpp"
#include "platform/terminal/curses/signal_guard.hpp"

namespace platform::terminal {

namespace {

constexpr int IN_FD = 0;
constexpr int OUT_FD = 1;
constexpr auto FRAME_INTERVAL = std::chrono::milliseconds(16);  // about 60 a second
constexpr KeyCode CTRL_C = make_key(46, 0x03);

// The glyphs are UTF-8; a terminal started in the plain C locale is taken
// to be a UTF-8 one (the C.UTF-8 locale), as terminals are today.
void use_utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
}

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

std::unique_ptr<CursesFrontEnd> CursesFrontEnd::open(std::string& error) {
  if (!::isatty(IN_FD) || !::isatty(OUT_FD)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  std::unique_ptr<CursesFrontEnd> front_end(new CursesFrontEnd);
  if (!front_end->start(error)) return nullptr;
  return front_end;
}

bool CursesFrontEnd::start(std::string& error) {
  // The handlers go in before curses starts, so that it installs none of
  // its own.
  guard_ = std::make_unique<SignalGuard>(IN_FD);
  if (!guard_->installed() || !guard_->error().empty()) {
    error = guard_->error();
    return false;
  }
  use_utf8_locale();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("cannot use the terminal type \"") + (term ? term : "") + "\"";
    return false;
  }
  raw();  // Ctrl-C, Ctrl-Z and Ctrl-S come as bytes; Ctrl-C is read as a key
  noecho();
  nonl();
  typeahead(-1);  // stdin is read here, never by curses
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) colours_ = COLORS >= 16 ? 16 : COLORS >= 8 ? 8 : 0;
  guard_->set_reset_string(capability("sgr0") + capability("cnorm") + capability("rmcup"));

  for (int c = 0; c < 256; ++c) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(c));
    const auto wc = static_cast<wchar_t>(u);
    glyphs_[static_cast<std::size_t>(c)] = ::wcwidth(wc) == 1 ? wc : L'?';
  }
  rows_ = LINES;
  cols_ = COLS;
  too_small_ = rows_ < SCREEN_ROWS || cols_ < SCREEN_COLS;
  return true;
}

CursesFrontEnd::CursesFrontEnd() = default;

CursesFrontEnd::~CursesFrontEnd() {
  if (screen_ != nullptr) {
    curs_set(1);
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
  }
  guard_.reset();  // the saved terminal settings, the previous handlers
}

std::string CursesFrontEnd::size_message(int cols, int rows) {
  return "qorv needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) + " x " +
         std::to_string(rows);
}

std::vector<std::string> CursesFrontEnd::size_message_lines(int cols, int rows) {
  const std::string text = size_message(cols, rows);
  if (static_cast<int>(text.size()) <= cols) return {text};
  // One line per clause, each word-wrapped to the width.
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > cols) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    if (line.back() == ';') {
      lines.push_back(line);
      line.clear();
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void CursesFrontEnd::beep() {
  ::beep();
}

void CursesFrontEnd::wait_for_key(Pc& pc) {
  render(pc);
  while (pc.keys.empty()) {
    pump(pc, -1);
    render(pc);
  }
}

void CursesFrontEnd::poll(Pc& pc) {
  pump(pc, 0);
  if (std::chrono::steady_clock::now() - last_frame_ >= FRAME_INTERVAL) render(pc);
}

bool CursesFrontEnd::check_signals() {
  if (SignalGuard::interrupted()) throw InputEnded{InputEnded::Why::INTERRUPTED};
  if (!SignalGuard::take_resize()) return false;
  handle_resize();
  return true;
}

void CursesFrontEnd::pump(Pc& pc, int timeout_ms) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  for (;;) {
    if (check_signals()) return;  // the caller shows the new size
    if (input_ended_) {
      std::vector<KeyCode> keys;
      parser_.timeout(keys);
      take_keys(pc, keys);
      if (pc.keys.empty()) throw InputEnded{InputEnded::Why::END_OF_INPUT};
      return;
    }
    int wait = timeout_ms;
    if (parser_.pending()) {
      const auto since = steady_clock::now() - last_byte_;
      if (since >= milliseconds(ESCAPE_TIMEOUT_MS)) {
        std::vector<KeyCode> keys;
        parser_.timeout(keys);
        take_keys(pc, keys);
        if (!pc.keys.empty() || timeout_ms >= 0) return;
        continue;
      }
      const int left = ESCAPE_TIMEOUT_MS -
                       static_cast<int>(std::chrono::duration_cast<milliseconds>(since).count());
      wait = wait < 0 ? left : std::min(wait, left);
    }
    pollfd fds[2] = {{IN_FD, POLLIN, 0}, {guard_->wake_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0) {
      if (errno != EINTR) input_ended_ = true;
      continue;
    }
    if (fds[1].revents != 0) guard_->drain();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      std::uint8_t bytes[256];
      const ssize_t n = ::read(IN_FD, bytes, sizeof bytes);
      if (n > 0) {
        std::vector<KeyCode> keys;
        for (ssize_t i = 0; i < n; ++i) parser_.add(bytes[i], keys);
        last_byte_ = steady_clock::now();
        take_keys(pc, keys);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        input_ended_ = true;  // end of file, or the terminal is gone
        continue;
      }
    }
    // A caller that must not block gets a pending Esc on a later call.
    if (!pc.keys.empty() || timeout_ms >= 0) return;
  }
}

void CursesFrontEnd::take_keys(Pc& pc, const std::vector<KeyCode>& keys) {
  for (const KeyCode k : keys) {
    if (k == CTRL_C) throw InputEnded{InputEnded::Why::INTERRUPTED};
    // Keys typed while the screen cannot be seen are dropped.
    if (!too_small_) pc.keys.push(k);
  }
}

void CursesFrontEnd::handle_resize() {
  winsize size{};
  if (::ioctl(OUT_FD, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    cols_ = size.ws_col;
    resizeterm(rows_, cols_);
  }
  too_small_ = rows_ < SCREEN_ROWS || cols_ < SCREEN_COLS;
  shown_valid_ = false;
  message_shown_ = false;
  clearok(curscr, TRUE);
}

void CursesFrontEnd::draw_size_message() {
  if (message_shown_) return;
  erase();
  attrset(A_NORMAL);
  const std::vector<std::string> lines = size_message_lines(cols_, rows_);
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < rows_; ++i)
    mvaddnstr(static_cast<int>(i), 0, lines[i].c_str(), cols_);
  curs_set(0);
  cursor_visibility_ = 0;
  refresh();
  message_shown_ = true;
}

short CursesFrontEnd::colour_pair(std::int16_t fg, std::int16_t bg) {
  short& pair = pairs_[static_cast<std::size_t>(fg * 16 + bg)];
  if (pair == 0) {
    if (next_pair_ >= COLOR_PAIRS) return 0;  // out of pairs: default colours
    if (init_pair(next_pair_, fg, bg) != OK) return 0;
    pair = next_pair_++;
  }
  return pair;
}

void CursesFrontEnd::render(Pc& pc) {
  last_frame_ = std::chrono::steady_clock::now();
  if (too_small_) {
    draw_size_message();
    return;
  }
  const bool black_and_white = pc.video.mode() == MODE_BW80;
  if (black_and_white != shown_black_and_white_) shown_valid_ = false;
  if (!shown_valid_) {
    erase();
    shown_black_and_white_ = black_and_white;
  }
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (int col = 0; col < SCREEN_COLS; ++col) {
      const Cell cell = pc.video.cell(row, col);
      Cell& shown = shown_[static_cast<std::size_t>(row * SCREEN_COLS + col)];
      if (shown_valid_ && cell == shown) continue;
      shown = cell;
      const CellStyle style = cell_style(cell.attr, black_and_white, colours_);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.reverse) attrs |= A_REVERSE;
      const short pair = style.coloured ? colour_pair(style.fg, style.bg) : 0;
      const wchar_t text[2] = {style.hidden ? L' ' : glyphs_[cell.ch], L'\0'};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvadd_wch(row, col, &cc);
    }
  }
  shown_valid_ = true;
  const int visibility = pc.video.cursor_on_screen() ? 1 : 0;
  if (visibility != cursor_visibility_) {
    curs_set(visibility);
    cursor_visibility_ = visibility;
  }
  if (visibility)
    move(pc.video.cursor_row(), pc.video.cursor_col());
  else
    move(SCREEN_ROWS - 1, SCREEN_COLS - 1);
  refresh();
}

}  // namespace platform::terminal
