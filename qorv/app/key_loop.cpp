/*
 * Reads keys and turns them into command codes until the exit command comes. run_key_loop() has
 * two loops: the inner one reads keys, handles the view and graphics keys itself and leaves with a
 * code; the outer one passes that code to dispatch_command(). Hot keys and the pop-up menu yield
 * the same codes, so a command runs the same way from either.
 */
#include "qorv/app/key_loop.hpp"

#include "platform/keyboard.hpp"
#include "qorv/app/dispatch.hpp"
#include "qorv/dialogs/menu_select.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/status_line.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

// Items follow the codes 910 to 990 in steps of 10, the order hot_key_command() counts in.
const MenuTable COMMAND_MENU{
    0,
    8,
    {{
        {1, 3, "BUFFER OPERATIONS    ", CMD_BUFFER_OPERATIONS},
        {3, 3, "CHANGE BUFFER        ", CMD_CHANGE_BUFFER},
        {5, 3, "EDIT THE BUFFER      ", CMD_EDIT},
        {7, 3, "PAGE OPERATIONS      ", CMD_PAGE_OPERATIONS},
        {9, 3, "READ INTO THE BUFFER ", CMD_READ},
        {11, 3, "VIEW A WINDOW        ", CMD_VIEW},
        {13, 3, "WRITE FROM THE BUFFER", CMD_WRITE},
        {15, 3, "MOVE BUFFER<->MEMORY ", CMD_MOVE_MEMORY},
        {17, 3, "QORV EXIT            ", CMD_EXIT},
        MENU_END,
    }},
};

bool is_key(std::uint8_t scan_code, std::uint8_t ch, std::uint8_t want_scan, std::uint8_t want_ch) {
  return scan_code == want_scan && ch == want_ch;
}

// The command of the n-th (from 1) hot key: the codes step by 10 in the
// order of HOT_KEYS.
constexpr CommandCode HOT_KEY_CODE_STEP = 10;
// The first hot key gives 910, the fifth 910 + 10 * 4 = 950, which is CMD_READ.
constexpr CommandCode hot_key_command(int n) {
  return CMD_BUFFER_OPERATIONS + HOT_KEY_CODE_STEP * (n - 1);
}
// Holds only with nine hot keys: 910 + 10 * 8 = 990. Adding or removing a letter without matching
// codes stops the build here.
static_assert(hot_key_command(static_cast<int>(HOT_KEYS.size())) == CMD_EXIT);

// The command pop-up's frame: top-left corner at screen row 2, column 48.
constexpr int POPUP_ROW = 2;
constexpr int POPUP_COL = 48;
constexpr int POPUP_WIDTH = 27;
constexpr int POPUP_HEIGHT = 19;

}  // namespace

// Counts from 1 so that 0 can mean "not a hot key"; the letters must be upper case, as ch is
// raised before the search.
int hotkey_index(std::uint8_t ch, std::string_view letters) {
  const auto at = letters.find(static_cast<char>(platform::ascii::upper(ch)));
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

CommandCode extra_hot_key_command(std::uint8_t ch) {
  for (const ExtraHotKey& k : EXTRA_HOT_KEYS)
    if (platform::ascii::upper(ch) == static_cast<std::uint8_t>(k.letter)) return k.code;
  return 0;
}

int command_popup(ProgramState& ps) {
  return menu_select(ps, POPUP_ROW, POPUP_COL, POPUP_WIDTH, POPUP_HEIGHT, ps.text_attr,
                     ps.highlight_attr, COMMAND_MENU, MENU_CLOSES, "QORV COMMAND MENU");
}

void run_key_loop(ProgramState& ps) {
  int code = 0;
  for (;;) {
    // Dispatch the pending code (on the first pass and for keys that are no
    // command this only clears the panel).
    if (code == CMD_EXIT) return;
    // Only CMD_EXIT matters in the result: the inner loop sets code anew before using it, so a -1
    // goes no further.
    code = dispatch_command(ps, code);
    if (code == CMD_EXIT) return;

    for (;;) {
      // True only while read_key() waits, not while a command runs.
      ps.in_key_loop = true;
      const KeyCode key = read_key(ps.pc);
      ps.in_key_loop = false;
      const std::uint8_t ch = platform::key_char(key);
      const std::uint8_t scan_code = platform::key_scan(key);
      if (const int n = hotkey_index(ch, HOT_KEYS); n > 0) {
        code = hot_key_command(n);
        break;
      }
      if (const CommandCode extra = extra_hot_key_command(ch); extra != 0) {
        code = extra;
        break;
      }
      // A scan code fits in a byte and commands start at 910, so a key's own code cannot be taken
      // for a command.
      code = scan_code;
      // ch stays ' ' after the pop-up, so the tests below, which want 0 or Esc in ch, cannot act
      // on the code it returned.
      if (is_key(scan_code, ch, platform::scan::SPACE, ' ')) code = command_popup(ps);
      if (code == platform::scan::ALT_G && ch == 0) {
        ps.graphics_mode ^= 1;
        draw_status_line(ps);
        if (ps.active_view != 0) refresh_view(ps);
      }
      if (code == platform::scan::ESC && ch == platform::ascii::ESC && ps.active_view != 0)
        close_active_view(ps);
      if (code == platform::scan::F1 && ch == 0 && view_open(ps, LEFT_VIEW)) {
        // The view is already active: the next key is read without a dispatch, so the panel is not
        // cleared.
        if (ps.active_view == LEFT_VIEW) continue;
        activate_view(ps, LEFT_VIEW);
      }
      if (code == platform::scan::F2 && ch == 0 && view_open(ps, RIGHT_VIEW)) {
        if (ps.active_view == RIGHT_VIEW) continue;
        activate_view(ps, RIGHT_VIEW);
      }
      // With 0 the next key is read at once; other codes go to the dispatcher, if only to clear
      // the panel.
      if (code != 0) break;
    }
  }
}

}  // namespace qorv
