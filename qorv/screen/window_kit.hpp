// The text window kit: framed, stacked windows drawn into video RAM.
//
// A window opened at screen row r, column c with an interior of w x h covers
// rows r to r + h + 1 and columns c to c + w + 1; its frame is the outer ring.
// Interior coordinates (row, col) start at 0,0 in the top-left interior cell.
// `csr_row` and `csr_col` are counted from the frame's top-left corner, so 1
// is the first interior row and column. Each window keeps the cells it
// covers; a write to a window that lies under another goes into the upper
// window's saved cells, so closing or raising windows in any order leaves the
// screen as if every window had been drawn in stacking order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.hpp"

namespace qorv {

class WindowKit;

struct WindowRecord {
  WindowKit* kit = nullptr;
  int row = 0, col = 0;          // screen position of the frame's top-left corner
  int width = 0, height = 0;     // interior columns and rows
  int csr_row = 1, csr_col = 1;  // window cursor, frame-relative
  std::uint8_t text_attr = 0x07;
  std::uint8_t border_attr = 0x07;
  bool sync = false;  // the hardware cursor follows the window cursor
  int saved_cursor_row = 0, saved_cursor_col = 0;
  std::vector<platform::Cell> under;  // cells covered, row by row, frame included
};

// Handle of an open window; null when opening failed or the window is closed.
// A handle is checked against the kit that opened it, without reading
// through it, so a stale one may be passed where a kit is passed with it.
using Window = WindowRecord*;

class WindowKit {
 public:
  static constexpr std::size_t DEFAULT_MAX_WINDOWS = 16;

  explicit WindowKit(platform::Pc& pc) : pc_(pc) {}
  WindowKit(const WindowKit&) = delete;
  WindowKit& operator=(const WindowKit&) = delete;

  platform::Pc& pc() { return pc_; }

  // The colour flag of the opening effect; set once at start-up.
  void set_colour(bool colour) { colour_ = colour; }
  bool colour() const { return colour_; }

  // At most this many windows may be open at once; a further wn_open fails.
  void set_max_windows(std::size_t n) { max_windows_ = n; }

  // Whether w is one of this kit's open windows; w itself is not read, so a
  // stale handle may be passed.
  bool is_open(Window w) const;
  std::size_t open_count() const { return stack_.size(); }

  // Kit internals used by the wn_ operations.
  Window open(int row, int col, int width, int height, std::uint8_t attr, std::uint8_t border_attr);
  void close(Window w);
  bool raise(Window w);
  // Puts a cell of window w at screen position (row, col).
  void put(Window w, int row, int col, platform::Cell c);
  platform::Cell get(Window w, int row, int col) const;

 private:
  std::size_t index_of(Window w) const;
  static bool covers(const WindowRecord& w, int row, int col);
  static std::size_t under_index(const WindowRecord& w, int row, int col);

  platform::Pc& pc_;
  bool colour_ = true;
  std::size_t max_windows_ = DEFAULT_MAX_WINDOWS;
  std::vector<std::unique_ptr<WindowRecord>> stack_;  // bottom first
};

// The kit's operations. Rows and columns are interior coordinates unless
// said otherwise.
Window wn_open(WindowKit& kit, int row, int col, int width, int height, std::uint8_t attr,
               std::uint8_t border_attr);
// Closes w when it is one of the kit's open windows.
void wn_close(WindowKit& kit, Window w);
void wn_title(Window w, std::string_view text);
void wn_puts(Window w, int row, int col, std::string_view text);
void wn_putsa(Window w, int row, int col, std::string_view text, std::uint8_t attr);
[[gnu::format(printf, 2, 3)]] void wn_printf(Window w, const char* format, ...);
void wn_locate(Window w, int row, int col);
void wn_clr(Window w);
// Rows counted from the top frame row (1 = first interior row).
void wn_insrow(Window w, int row);
void wn_delrow(Window w, int row);
void wn_dborder(Window w, std::uint8_t top_left, std::uint8_t top_right, std::uint8_t horizontal,
                std::uint8_t vertical, std::uint8_t bottom_left, std::uint8_t bottom_right);
void wn_sync(Window w, int on);
// Raises w above the kit's other windows: 1, or 0 when it is not open.
int wn_activate(WindowKit& kit, Window w);
void wn_backspace(Window w);
// When w is not one of the kit's open windows: says "<name> called with a
// bad handle!!" on the kit's blanked screen and fails the run with it.
void wn_check_handle(WindowKit& kit, Window w, const char* name);

}  // namespace qorv
