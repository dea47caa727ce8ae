// The pop-up menu driver. Item rows and columns are interior coordinates of
// the menu window; indices count the table's items from 0.
#include "qorv/dialogs/menu_select.hpp"

#include <algorithm>

#include "platform/keyboard.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/screen/window_kit.hpp"

namespace qorv {

namespace {

constexpr int LAST_INDEX = MENU_MAX_ITEMS;  // where the end item of a full table sits

std::string_view item_text(const MenuItem& item) {
  return item.text ? std::string_view(item.text) : std::string_view();
}

void draw_item(Window w, const MenuItem& item, std::uint8_t attr) {
  wn_putsa(w, item.row, item.col, item_text(item), attr);
}

// Index of the first item from first to last whose text begins with ch, or -1.
int item_for_letter(const MenuTable& table, int first, int last, std::uint8_t ch) {
  for (int i = first; i <= last; ++i) {
    const std::string_view text = item_text(table.items[static_cast<std::size_t>(i)]);
    if (!text.empty() && static_cast<std::uint8_t>(text.front()) == ch) return i;
  }
  return -1;
}

bool opens_menu(ProgramState& ps, int row, int col, int width, int height, std::uint8_t attr_text,
                std::uint8_t attr_high, const MenuTable& table, std::string_view title) {
  ps.menu_last = -1;
  ps.menu_window = wn_open(ps.kit, row, col, width, height, attr_text, attr_high);
  if (!ps.menu_window) return false;
  wn_sync(ps.menu_window, 0);
  wn_title(ps.menu_window, title);
  ps.menu_open = true;
  for (const MenuItem& item : table.items) {
    wn_puts(ps.menu_window, item.row, item.col, item_text(item));
    if (item.row == 0) break;  // the end item is the last one written
  }
  return true;
}

void close_menu(ProgramState& ps) {
  wn_close(ps.kit, ps.menu_window);
  ps.menu_window = nullptr;
  ps.menu_open = false;
}

}  // namespace

std::uint16_t menu_select(ProgramState& ps, int row, int col, int width, int height,
                          std::uint8_t attr_text, std::uint8_t attr_high, const MenuTable& table,
                          int close_after, std::string_view title) {
  // A menu left open whose window has since gone is opened afresh.
  if (ps.menu_open && !ps.kit.is_open(ps.menu_window)) ps.menu_open = false;
  if (!ps.menu_open && !opens_menu(ps, row, col, width, height, attr_text, attr_high, table, title))
    return MENU_NO_CHOICE;

  // Indices held inside the table's storage whatever the table says.
  const int first = std::min<int>(table.first, LAST_INDEX);
  const int last = std::min<int>(table.last, LAST_INDEX);
  const Window w = ps.menu_window;

  int cur = std::max<int>(ps.menu_last, first);
  for (;;) {
    if (cur > last) cur = first;
    const MenuItem& item = table.items[static_cast<std::size_t>(cur)];
    draw_item(w, item, attr_high);

    const KeyCode key = read_key(ps.pc);
    const std::uint8_t scan_code = platform::key_scan(key);
    std::uint8_t ch = platform::key_char(key) & platform::ascii::SEVEN_BITS;

    if (scan_code == platform::scan::ESC) {
      close_menu(ps);
      return 0;
    }

    ch = platform::ascii::upper(ch);
    const int lettered = item_for_letter(table, first, last, ch);
    if (lettered >= 0) cur = lettered;

    if (lettered >= 0 || scan_code == platform::scan::ENTER) {
      const std::uint16_t code = table.items[static_cast<std::size_t>(cur)].code;
      if (close_after != 0) close_menu(ps);
      ps.menu_last = static_cast<std::int16_t>(cur);
      return code;
    }

    int step = 0;
    switch (scan_code) {
      case platform::scan::DOWN:
      case platform::scan::RIGHT:
      case platform::scan::SPACE:
        step = 1;
        break;
      case platform::scan::UP:
      case platform::scan::LEFT:
      case platform::scan::BACKSPACE:
      case platform::scan::DEL:
        step = -1;
        break;
      default:
        continue;  // any other key leaves the highlight where it is
    }
    draw_item(w, item, attr_text);
    cur += step;
    if (cur < first) cur = last;
  }
}

}  // namespace qorv
