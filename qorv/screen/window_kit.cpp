// Window bookkeeping works in screen coordinates; the wn_ operations below
// turn interior coordinates into screen ones before they touch a cell.
#include "qorv/screen/window_kit.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/run_end.hpp"
#include "qorv/screen/bios_services.hpp"

namespace qorv {

using platform::Cell;

namespace {

// Double-line frame characters of the PC character set.
constexpr std::uint8_t FRAME_TOP_LEFT = 201;
constexpr std::uint8_t FRAME_TOP_RIGHT = 187;
constexpr std::uint8_t FRAME_HORIZONTAL = 205;
constexpr std::uint8_t FRAME_VERTICAL = 186;
constexpr std::uint8_t FRAME_BOTTOM_LEFT = 200;
constexpr std::uint8_t FRAME_BOTTOM_RIGHT = 188;

// The interior plus a frame row above and below: a height of 16 takes 18 screen rows.
int frame_rows(const WindowRecord& w) {
  return w.height + 2;
}
int frame_cols(const WindowRecord& w) {
  return w.width + 2;
}

// Every cell goes through WindowKit::put, so frame parts covered by a higher window land in that
// window's saved cells and leave the screen alone.
void draw_frame(Window w, std::uint8_t tl, std::uint8_t tr, std::uint8_t h, std::uint8_t v,
                std::uint8_t bl, std::uint8_t br) {
  WindowKit& kit = *w->kit;
  const int top = w->row, bottom = w->row + w->height + 1;
  const int left = w->col, right = w->col + w->width + 1;
  const std::uint8_t a = w->border_attr;
  kit.put(w, top, left, Cell{tl, a});
  kit.put(w, top, right, Cell{tr, a});
  kit.put(w, bottom, left, Cell{bl, a});
  kit.put(w, bottom, right, Cell{br, a});
  for (int c = left + 1; c < right; ++c) {
    kit.put(w, top, c, Cell{h, a});
    kit.put(w, bottom, c, Cell{h, a});
  }
  for (int r = top + 1; r < bottom; ++r) {
    kit.put(w, r, left, Cell{v, a});
    kit.put(w, r, right, Cell{v, a});
  }
}

// Writes one character at interior position (row, col) if it lies inside.
void put_interior(Window w, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (row < 0 || row >= w->height || col < 0 || col >= w->width) return;
  // The 1 steps over the frame: interior (0, 0) of a window at row 2, column 5 is screen cell (3,
  // 6).
  w->kit->put(w, w->row + 1 + row, w->col + 1 + col, Cell{ch, attr});
}

void blank_row(Window w, int row) {
  for (int c = 0; c < w->width; ++c) put_interior(w, row, c, ' ', w->text_attr);
}

// Reads and writes through the kit, so cells hidden by higher windows move as well, attributes
// included.
void copy_row(Window w, int from, int to) {
  for (int c = 0; c < w->width; ++c) {
    const Cell cell = w->kit->get(w, w->row + 1 + from, w->col + 1 + c);
    w->kit->put(w, w->row + 1 + to, w->col + 1 + c, cell);
  }
}

// csr_row and csr_col count from 1, which already steps over the frame: csr_row 1 in a window at
// row 2 gives screen row 3.
void follow_cursor(Window w) {
  if (w->sync) set_cursor(w->kit->pc(), 0, w->row + w->csr_row, w->col + w->csr_col);
}

void scroll_up(Window w) {
  // Top to bottom, so each row is read before it is overwritten; the old top row is lost.
  for (int r = 1; r < w->height; ++r) copy_row(w, r, r - 1);
  blank_row(w, w->height - 1);
}

}  // namespace

// Compares the pointer without following it, so the handle of a closed window can be asked about
// too.
bool WindowKit::is_open(Window w) const {
  return w != nullptr && index_of(w) < stack_.size();
}

// Index 0 is the lowest window and the last one the top. A window not in the stack gives
// stack_.size(), which callers test for.
std::size_t WindowKit::index_of(Window w) const {
  for (std::size_t i = 0; i < stack_.size(); ++i)
    if (stack_[i].get() == w) return i;
  return stack_.size();
}

bool WindowKit::covers(const WindowRecord& w, int row, int col) {
  return row >= w.row && row < w.row + frame_rows(w) && col >= w.col && col < w.col + frame_cols(w);
}

// Row by row over the whole frame: in a window at row 2, column 5 with width 10 (12 with its
// frame), cell (3, 6) has index 1 * 12 + 1 = 13. Only meaningful for a cell that covers() accepts.
std::size_t WindowKit::under_index(const WindowRecord& w, int row, int col) {
  return static_cast<std::size_t>((row - w.row) * frame_cols(w) + (col - w.col));
}

Window WindowKit::open(int row, int col, int width, int height, std::uint8_t attr,
                       std::uint8_t border_attr) {
  if (stack_.size() >= max_windows_) return nullptr;
  // The 2 is for the frame, which must fit on the screen along with the interior.
  if (row < 0 || col < 0 || width < 1 || height < 1 || row + height + 2 > platform::SCREEN_ROWS ||
      col + width + 2 > platform::SCREEN_COLS)
    return nullptr;
  auto w = std::make_unique<WindowRecord>();
  w->kit = this;
  w->row = row;
  w->col = col;
  w->width = width;
  w->height = height;
  w->text_attr = attr;
  w->border_attr = border_attr;
  w->saved_cursor_row = pc_.video.cursor_row();
  w->saved_cursor_col = pc_.video.cursor_col();
  w->under.resize(static_cast<std::size_t>(frame_rows(*w) * frame_cols(*w)));
  // The new window goes on top, so what lies under it is what the screen shows now. This has to be
  // saved before wn_open draws the frame.
  for (int r = 0; r < frame_rows(*w); ++r)
    for (int c = 0; c < frame_cols(*w); ++c)
      w->under[under_index(*w, row + r, col + c)] = pc_.video.cell(row + r, col + c);
  stack_.push_back(std::move(w));
  return stack_.back().get();
}

void WindowKit::put(Window w, int row, int col, Cell c) {
  if (row < 0 || row >= platform::SCREEN_ROWS || col < 0 || col >= platform::SCREEN_COLS) return;
  // The cell shows unless a window above covers it; then it belongs in the
  // saved cells of the lowest such window.
  for (std::size_t i = index_of(w) + 1; i < stack_.size(); ++i) {
    WindowRecord& above = *stack_[i];
    if (covers(above, row, col)) {
      above.under[under_index(above, row, col)] = c;
      return;
    }
  }
  pc_.video.put(row, col, c);
}

// The counterpart of put: a covered cell of w is found in the saved cells of the lowest window
// above it, any other on the screen.
Cell WindowKit::get(Window w, int row, int col) const {
  for (std::size_t i = index_of(w) + 1; i < stack_.size(); ++i) {
    const WindowRecord& above = *stack_[i];
    if (covers(above, row, col)) return above.under[under_index(above, row, col)];
  }
  return pc_.video.cell(row, col);
}

void WindowKit::close(Window w) {
  const std::size_t i = index_of(w);
  if (i >= stack_.size()) return;
  // Done while w is still in the stack, because put needs its index to find the windows above;
  // where one covers w, the restored cell goes into that window's saved cells.
  for (int r = w->row; r < w->row + frame_rows(*w); ++r)
    for (int c = w->col; c < w->col + frame_cols(*w); ++c)
      put(w, r, c, w->under[under_index(*w, r, c)]);
  pc_.video.set_cursor(w->saved_cursor_row, w->saved_cursor_col);
  // Destroys the record, so the saved cells and cursor must have been used by now.
  stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool WindowKit::raise(Window w) {
  const std::size_t i = index_of(w);
  if (i >= stack_.size()) return false;
  // For each cell: what w shows moves to the screen, what the screen shows
  // goes under w, and what was under w goes under the lowest window that
  // covered w there.
  for (int r = w->row; r < w->row + frame_rows(*w); ++r) {
    for (int c = w->col; c < w->col + frame_cols(*w); ++c) {
      WindowRecord* lowest = nullptr;
      for (std::size_t j = i + 1; j < stack_.size(); ++j)
        if (covers(*stack_[j], r, c)) {
          lowest = stack_[j].get();
          break;
        }
      // With nothing above it here, w already shows on the screen and its saved cell stays right.
      if (!lowest) continue;
      Cell& own = lowest->under[under_index(*lowest, r, c)];
      Cell& below = w->under[under_index(*w, r, c)];
      // Example with w under A under B, all covering the cell: A holds w's cell, B holds A's, the
      // screen shows B's. Afterwards the screen shows w's, A holds what was under w, and w holds
      // B's; B's saved cell is unchanged.
      const Cell shown = pc_.video.cell(r, c);
      pc_.video.put(r, c, own);
      own = below;
      below = shown;
    }
  }
  // Taken out before the erase, which would otherwise destroy the record; its address stays the
  // same, so handles remain valid.
  std::unique_ptr<WindowRecord> keep = std::move(stack_[i]);
  stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(i));
  stack_.push_back(std::move(keep));
  return true;
}

Window wn_open(WindowKit& kit, int row, int col, int width, int height, std::uint8_t attr,
               std::uint8_t border_attr) {
  Window w = kit.open(row, col, width, height, attr, border_attr);
  if (!w) return nullptr;
  draw_frame(w, FRAME_TOP_LEFT, FRAME_TOP_RIGHT, FRAME_HORIZONTAL, FRAME_VERTICAL,
             FRAME_BOTTOM_LEFT, FRAME_BOTTOM_RIGHT);
  for (int r = 0; r < height; ++r) blank_row(w, r);
  hide_cursor(kit.pc());
  return w;
}

void wn_close(WindowKit& kit, Window w) {
  if (kit.is_open(w)) kit.close(w);
}

void wn_title(Window w, std::string_view text) {
  const int len = static_cast<int>(text.size());
  // A title may take the whole top edge, corners included; a longer one is not drawn at all.
  if (len > w->width + 2) return;
  // For width 20 and 6 characters the title starts 22 / 2 - 3 = 8 columns right of the left edge.
  const int start = w->col + (w->width + 2) / 2 - len / 2;
  for (int i = 0; i < len; ++i)
    w->kit->put(w, w->row, start + i,
                Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), w->border_attr});
}

void wn_putsa(Window w, int row, int col, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i)
    put_interior(w, row, col + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  // The cursor goes just past the full text, even when part of it fell outside the window and was
  // not drawn.
  w->csr_row = row + 1;
  w->csr_col = col + static_cast<int>(text.size()) + 1;
  follow_cursor(w);
}

void wn_puts(Window w, int row, int col, std::string_view text) {
  wn_putsa(w, row, col, text, w->text_attr);
}

void wn_printf(Window w, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list count_args;
  va_copy(count_args, args);
  // Measures the text first, on a copy of the arguments, since a va_list cannot be used twice. A
  // negative result, a format error, leaves nothing to write.
  const int n = std::vsnprintf(nullptr, 0, format, count_args);
  va_end(count_args);
  std::vector<char> text(static_cast<std::size_t>(std::max(n, 0)) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);

  for (int i = 0; i < n; ++i) {
    const auto ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    int row = w->csr_row - 1, col = w->csr_col - 1;
    switch (ch) {
      case '\a':
        w->kit->pc().beep();
        break;
      case '\b':
      case platform::ascii::DEL:
        // Erases the character before the cursor; at column 0 it does nothing and does not go back
        // to the row above.
        if (col > 0) {
          --col;
          put_interior(w, row, col, ' ', w->text_attr);
        }
        break;
      case '\n':
        // Keeps the column, so a new line from the left edge needs '\r' as well. On the last row
        // the window scrolls instead.
        if (++row >= w->height) {
          scroll_up(w);
          row = w->height - 1;
        }
        break;
      case '\r':
        col = 0;
        break;
      default:
        // Text does not wrap: past the right edge characters are dropped until '\r', or a
        // backspace, moves the cursor back.
        if (col < w->width) {
          put_interior(w, row, col, ch, w->text_attr);
          ++col;
        }
        break;
    }
    w->csr_row = row + 1;
    w->csr_col = col + 1;
  }
  follow_cursor(w);
}

void wn_locate(Window w, int row, int col) {
  w->csr_row = row + 1;
  w->csr_col = col + 1;
  follow_cursor(w);
}

void wn_clr(Window w) {
  for (int r = 0; r < w->height; ++r) blank_row(w, r);
  wn_locate(w, 0, 0);
}

void wn_insrow(Window w, int row) {
  // The row counts from 1 here, unlike in wn_putsa and wn_locate.
  const int first = row - 1;
  if (first < 0 || first >= w->height) return;
  // From the bottom up, so that each row is read before it is overwritten; the last row is lost.
  for (int r = w->height - 1; r > first; --r) copy_row(w, r - 1, r);
  blank_row(w, first);
}

void wn_delrow(Window w, int row) {
  const int first = row - 1;
  if (first < 0 || first >= w->height) return;
  // From the top down, the reverse of wn_insrow, for the same reason.
  for (int r = first; r < w->height - 1; ++r) copy_row(w, r + 1, r);
  blank_row(w, w->height - 1);
}

void wn_dborder(Window w, std::uint8_t top_left, std::uint8_t top_right, std::uint8_t horizontal,
                std::uint8_t vertical, std::uint8_t bottom_left, std::uint8_t bottom_right) {
  draw_frame(w, top_left, top_right, horizontal, vertical, bottom_left, bottom_right);
}

void wn_sync(Window w, int on) {
  w->sync = on != 0;
  // Switching sync on places the screen cursor at once; switching it off leaves the cursor where
  // it is.
  follow_cursor(w);
}

int wn_activate(WindowKit& kit, Window w) {
  return kit.is_open(w) && kit.raise(w) ? 1 : 0;
}

void wn_backspace(Window w) {
  // From column 5: the first '\b' blanks column 4, the space writes there and moves on, the second
  // '\b' returns to 4. At column 0 the cursor stays and that cell is blanked.
  wn_printf(w, "\b \b");
}

void wn_check_handle(WindowKit& kit, Window w, const char* name) {
  if (kit.is_open(w)) return;
  const std::string message = std::string(name) + " called with a bad handle!!";
  // Writes straight to the screen, as there is no valid window to go through. Row 0 takes what
  // fits of the message; fail_run gets all of it.
  platform::Video& video = kit.pc().video;
  for (int r = 0; r < platform::SCREEN_ROWS; ++r)
    for (int c = 0; c < platform::SCREEN_COLS; ++c) video.put(r, c, Cell{});
  for (std::size_t i = 0; i < message.size() && i < platform::SCREEN_COLS; ++i)
    video.put(0, static_cast<int>(i), Cell{static_cast<std::uint8_t>(message[i]), 0x07});
  video.set_cursor(1, 0);
  platform::fail_run(message);
}

}  // namespace qorv
