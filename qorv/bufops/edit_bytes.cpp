#include "qorv/bufops/edit_bytes.hpp"

#include <optional>
#include <string_view>

#include "qorv/bufops/panel_prompt.hpp"
#include "qorv/dialogs/field_input.hpp"
#include "qorv/dialogs/parsers.hpp"
#include "qorv/dialogs/prompts.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/views/view_line.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

// The edit session: the active view and the edited position i, which is
// always its top byte + 10.
struct Editor {
  ProgramState& ps;
  ViewSlot& view;

  std::uint16_t position() const { return static_cast<std::uint16_t>(view.top_byte + EDIT_LINE); }
  void draw(int line, std::uint8_t attr) {
    draw_view_line(ps, ps.active_view, static_cast<std::uint16_t>(view.top_byte + line), attr,
                   line);
  }
  void step_back() {
    draw(EDIT_LINE, ps.text_attr);
    wn_insrow(view.window, 1);
    --view.top_byte;
    draw(0, ps.text_attr);
    draw(EDIT_LINE, EDIT_ATTR);
  }
  void step_forward() {
    draw(EDIT_LINE, ps.text_attr);
    wn_delrow(view.window, 1);
    ++view.top_byte;
    draw(VIEW_LINES - 1, ps.text_attr);
    draw(EDIT_LINE, EDIT_ATTR);
  }
};

// A new value for the edited byte, started by `key`; nothing when the user
// ended the command with an empty field.
std::optional<unsigned> typed_value(ProgramState& ps, DisplayMode mode, KeyCode key) {
  if (mode == ASC) {
    // A character typed with Alt on the numeric keypad (or one from outside
    // ASCII) has scan code 0 and is taken as it is; a bare prefix with no
    // character waits for the key that brings one.
    if (platform::key_scan(key) == 0 && platform::key_char(key) == 0) key = read_key(ps.pc);
    return platform::key_char(key);
  }
  ps.entry_text.fill(0);
  ps.entry_text[0] = static_cast<char>(platform::key_char(key));
  const int max_len = mode == HEX ? 2 : 3;
  if (!wn_getz(ps.kit, ps.command_panel, ps.entry_text, -FIELD_CHARSET, mode_charset(mode),
               max_len) ||
      ps.entry_text[0] == 0)
    return std::nullopt;
  const std::string_view text = ps.entry_text.data();
  return mode == DEC ? parse_decimal(text) : mode == OCT ? parse_octal(text) : parse_hex(text);
}

}  // namespace

void edit_bytes(ProgramState& ps) {
  open_view_if_none(ps);
  wn_sync(ps.command_panel, 1);
  wn_puts(ps.command_panel, SECOND_ASK_ROW, PROMPT_COLUMN, "EDIT BYTE: ");
  const std::uint16_t first = prompt_decimal(ps);
  if (!ps.entry_given) return;

  Editor ed{ps, ps.views[ps.active_view]};
  ed.view.top_byte = static_cast<std::uint16_t>(first - EDIT_LINE);
  refresh_view(ps);
  ed.draw(EDIT_LINE, EDIT_ATTR);
  const DisplayMode mode = ed.view.display_mode;
  wn_putsa(ps.command_panel, MODE_ROW, PROMPT_COLUMN, mode_name(mode), ps.highlight_attr);

  for (;;) {
    wn_puts(ps.command_panel, ENTRY_ROW, PROMPT_COLUMN, "           ");
    wn_puts(ps.command_panel, ENTRY_ROW, PROMPT_COLUMN, "NEW: ");
    const KeyCode key = read_key(ps.pc);
    if (platform::key_char(key) == 0) {
      const std::uint8_t scan = platform::key_scan(key);
      if (scan == platform::scan::UP) {
        ed.step_back();
        continue;
      }
      if (scan == platform::scan::DOWN) {
        ed.step_forward();
        continue;
      }
      if (scan == platform::scan::ALT_Q) break;
    }
    const std::optional<unsigned> v = typed_value(ps, mode, key);
    if (!v) break;
    if (*v > 255) continue;  // dropped: the same byte is offered again
    set_source_byte(ps, ed.position(), static_cast<std::uint8_t>(*v));
    ed.step_forward();
  }
  ed.draw(EDIT_LINE, ps.text_attr);
  wn_clr(ps.command_panel);
  hide_cursor(ps.pc);
}

}  // namespace qorv
