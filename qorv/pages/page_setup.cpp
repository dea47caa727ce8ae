#include "qorv/pages/page_setup.hpp"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/run_end.hpp"
#include "qorv/dialogs/field_input.hpp"
#include "qorv/dialogs/parsers.hpp"
#include "qorv/dialogs/prompts.hpp"
#include "qorv/pages/page_lines.hpp"
#include "qorv/pages/page_printer.hpp"
#include "qorv/pages/page_view.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/shell/file_name.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

namespace scan = platform::scan;

constexpr std::size_t SETTING_CHARS = 24;  // a setting's value as text

// The index is the row a label is drawn on, so the order has to follow the row numbers in
// `setting`. Rows count from 1, which leaves entry 0 empty.
constexpr std::array<std::string_view, SETTING_COUNT + 1> LABELS{
    "",
    "      PRINTER: ",
    "  PAGE LENGTH: ",
    "  LEFT MARGIN: ",
    "   PERF. SKIP: ",
    "    FILE NAME: ",
    " BUFFER START: ",
    "   BUFFER END: ",
    "   FILE START: ",
    "     FILE END: ",
    " SECTOR START: ",
    "   SECTOR END: ",
    "   ABS. DRIVE: ",
    "  ACCESS MODE: ",
    "SHOW BYTE CNT: ",
    " DISPLAY MODE: ",
    "    FILE DUMP: ",
};

// Both halves must match: cursor keys carry character 0, so the same scan code with a digit, as
// from the keypad, is not taken for one.
bool is_key(KeyCode key, std::uint8_t scan_code, std::uint8_t ch) {
  return platform::key_scan(key) == scan_code && platform::key_char(key) == ch;
}

// Ends the command however it ends: what is left for the printer goes out
// and the page window closes.
class PageCommand {
 public:
  explicit PageCommand(ProgramState& ps) : ps_(ps) {}
  PageCommand(const PageCommand&) = delete;
  PageCommand& operator=(const PageCommand&) = delete;
  ~PageCommand() {
    // A failure here needs no handling: flush_printer has recorded it for finish_printing.
    flush_printer(ps_);
    close_window();
  }
  // Clearing the slot makes a second call harmless, as when the destructor runs after Esc has
  // already closed the window.
  void close_window() {
    Window& w = ps_.views[PAGE_SLOT].window;
    if (w) wn_close(ps_.kit, w);
    w = nullptr;
  }

 private:
  ProgramState& ps_;
};

void show_value(ProgramState& ps, int row, std::string_view text, std::uint8_t attr) {
  wn_putsa(page_window(ps), row, SETTING_VALUE_COLUMN, text, attr);
}

// The blank after "ON" covers the last letter of an "OFF" that stood there.
void show_switch(ProgramState& ps, int row, bool on) {
  if (on)
    show_value(ps, row, "ON ", ps.highlight_attr);
  else
    show_value(ps, row, "OFF", ps.text_attr);
}

// Names are padded to eight characters so that a shorter one covers a longer one.
const char* source_name(PageSource source) {
  switch (source) {
    case PageSource::FILE:
      return "FILE    ";
    case PageSource::ABSOLUTE:
      return "ABSOLUTE";
    default:
      return "BUFFER  ";
  }
}

// A number setting: its format, how many digits it takes, how the entry is
// read (16-bit settings wrap as parse_decimal does; BUFFER START and END keep
// the low 16 bits of a 32-bit entry) and the rule that stores it.
struct NumberSetting {
  int row;
  // Has to take an unsigned long, to which both users of the format cast the value.
  const char* format;
  int max_len;
  std::uint32_t (*value)(const ProgramState&);
  void (*store)(ProgramState&, std::uint32_t entered);
  // Chooses the parser: parse_long_decimal when true, parse_decimal when false.
  bool long_entry;
};

std::uint16_t low_16_bits(std::uint32_t v) {
  return static_cast<std::uint16_t>(v);
}

// Entries are found by row, so their order is free. The lambdas capture nothing, which lets them
// convert to plain function pointers.
constexpr std::array<NumberSetting, 9> NUMBER_SETTINGS{{
    {setting::PAGE_LENGTH, "%2lu", 2,
     [](const ProgramState& ps) -> std::uint32_t { return ps.page_length; },
     [](ProgramState& ps, std::uint32_t v) { ps.page_length = low_16_bits(v); }, false},
    {setting::LEFT_MARGIN, "%2lu", 2,
     [](const ProgramState& ps) -> std::uint32_t { return ps.left_margin; },
     [](ProgramState& ps, std::uint32_t v) { ps.left_margin = low_16_bits(v); }, false},
    {setting::PERF_SKIP, "%2lu", 2,
     [](const ProgramState& ps) -> std::uint32_t { return ps.perf_skip; },
     [](ProgramState& ps, std::uint32_t v) { ps.perf_skip = low_16_bits(v); }, false},
    {setting::BUFFER_START, "%5lu", 5,
     [](const ProgramState& ps) -> std::uint32_t { return ps.buffer_start; },
     [](ProgramState& ps, std::uint32_t v) {
       // Five digits can exceed 16 bits: an entry of 65537 is stored as 1, and the comparison
       // below works on that stored value.
       ps.buffer_start = low_16_bits(v);
       // A start at or past the end falls back to 0: with an end of 100, an entry of 100 gives 0.
       if (ps.buffer_start >= ps.buffer_end) ps.buffer_start = 0;
     },
     true},
    {setting::BUFFER_END, "%5lu", 5,
     [](const ProgramState& ps) -> std::uint32_t { return ps.buffer_end; },
     [](ProgramState& ps, std::uint32_t v) {
       // An end at or before the start becomes start + 1: with a start of 500, an entry of 300
       // gives 501.
       ps.buffer_end = low_16_bits(v);
       // The start is kept below the end, so below 65,535: the sum fits.
       if (ps.buffer_end <= ps.buffer_start) ps.buffer_end = low_16_bits(ps.buffer_start + 1u);
     },
     true},
    {setting::FILE_START, "%8lu", 8, [](const ProgramState& ps) { return ps.page_file_start; },
     [](ProgramState& ps, std::uint32_t v) {
       // File positions count from 1, and start may equal end. To move the range upwards the end
       // has to be entered first: with an end of 100, a start of 200 is stored as 1.
       ps.page_file_start = v == 0 || v > ps.page_file_end ? 1 : v;
     },
     true},
    {setting::FILE_END, "%8lu", 8, [](const ProgramState& ps) { return ps.page_file_end; },
     [](ProgramState& ps, std::uint32_t v) { ps.page_file_end = std::max(v, ps.page_file_start); },
     true},
    {setting::SECTOR_START, "%8lu", 8, [](const ProgramState& ps) { return ps.page_sector_start; },
     [](ProgramState& ps, std::uint32_t v) {
       // Sectors count from 0, so 0 is a valid entry as well as the fallback for a start past the
       // end.
       ps.page_sector_start = v > ps.page_sector_end ? 0 : v;
     },
     true},
    {setting::SECTOR_END, "%8lu", 8, [](const ProgramState& ps) { return ps.page_sector_end; },
     [](ProgramState& ps, std::uint32_t v) {
       // An end below the start is raised to it, which leaves a range of one sector.
       ps.page_sector_end = std::max(v, ps.page_sector_start);
     },
     true},
}};

// Null means the row is not a number setting, and the callers go on to their switch.
const NumberSetting* number_setting(int row) {
  for (const NumberSetting& n : NUMBER_SETTINGS)
    if (n.row == row) return &n;
  return nullptr;
}

// A number entry: the value shown in the field's format for the user to
// change, read and stored by the setting's rule.
void enter_number(ProgramState& ps, const NumberSetting& n) {
  std::snprintf(ps.entry_text.data(), ps.entry_text.size(), n.format,
                static_cast<unsigned long>(n.value(ps)));
  show_value(ps, n.row, ps.entry_text.data(), ps.highlight_attr);
  // When this returns false nothing is stored, and the show_setting call that follows in
  // edit_page_setting puts the old value back on the screen.
  if (!wn_getz(ps.kit, page_window(ps), ps.entry_text, FIELD_CHARSET, DEC_DIGITS, -n.max_len))
    return;
  const std::string_view text(ps.entry_text.data());
  n.store(ps, n.long_entry ? parse_long_decimal(text) : parse_decimal(text));
}

// The change of Space for each setting.
void change_setting(ProgramState& ps, int row) {
  if (const NumberSetting* n = number_setting(row)) return enter_number(ps, *n);
  Window w = page_window(ps);
  switch (row) {
    case setting::PRINTER:
      ps.printer_on = !ps.printer_on;
      break;
    case setting::FILE_DUMP:
      ps.file_dump = !ps.file_dump;
      break;
    case setting::FILE_NAME: {
      show_value(ps, row, ps.file_name.data(), ps.highlight_attr);
      bool changed = false;
      wn_getz(ps.kit, w, ps.file_name, FIELD_NAME, "", -(FILE_NAME_BYTES - 1), changed);
      take_file_name_entry(ps, changed);
      break;
    }
    case setting::ABS_DRIVE: {
      const char before = ps.abs_drive[0];
      show_value(ps, row, ps.abs_drive.data(), ps.highlight_attr);
      wn_getz(ps.kit, w, ps.abs_drive, FIELD_LETTERS, "", -1);
      if (ps.abs_drive[0] == 0) ps.abs_drive[0] = before;  // an empty entry is no entry
      upper_case_file_name(ps.abs_drive);                  // a letter, the same way
      break;
    }
    case setting::ACCESS_MODE:
      ps.access_mode = ps.access_mode == PageSource::BUFFER ? PageSource::FILE
                       : ps.access_mode == PageSource::FILE ? PageSource::ABSOLUTE
                                                            : PageSource::BUFFER;
      break;
    case setting::BYTE_COUNT:
      ps.count_base = ps.count_base == 0 ? 2 : 0;
      break;
    case setting::DISPLAY_MODE: {
      DisplayMode& mode = ps.views[PAGE_SLOT].display_mode;
      mode = mode >= ASC ? DEC : static_cast<DisplayMode>(static_cast<std::uint16_t>(mode) + 1);
      break;
    }
    default:
      break;
  }
}

void show_setting(ProgramState& ps, int row) {
  if (const NumberSetting* n = number_setting(row)) {
    char text[SETTING_CHARS];
    std::snprintf(text, sizeof text, n->format, static_cast<unsigned long>(n->value(ps)));
    return show_value(ps, row, text, ps.text_attr);
  }
  switch (row) {
    case setting::PRINTER:
      return show_switch(ps, row, ps.printer_on);
    case setting::FILE_DUMP:
      return show_switch(ps, row, ps.file_dump);
    case setting::FILE_NAME:
      return show_value(ps, row, ps.file_name.data(), ps.text_attr);
    case setting::ABS_DRIVE:
      return show_value(ps, row, ps.abs_drive.data(), ps.text_attr);
    case setting::ACCESS_MODE:
      return show_value(ps, row, source_name(ps.access_mode), ps.text_attr);
    case setting::BYTE_COUNT:
      return show_value(ps, row, ps.count_base == 2 ? "HEX" : "DEC", ps.text_attr);
    case setting::DISPLAY_MODE:
      return show_value(ps, row, display_mode_name(ps.views[PAGE_SLOT].display_mode), ps.text_attr);
    default:
      return;
  }
}

void draw_form(ProgramState& ps) {
  Window w = page_window(ps);
  wn_clr(w);
  for (int row = 1; row <= SETTING_COUNT; ++row) {
    wn_puts(w, row, SETTING_LABEL_COLUMN, setting_label(row));
    edit_page_setting(ps, row, true);
  }
  wn_locate(w, HELP_ROW, HELP_COLUMN);
  constexpr int UP_DOWN_ARROW = 0x17;  // CP437's up and down arrow with a base
  wn_printf(w, "%c-Select field,  SPACE-to edit, END-end setup", UP_DOWN_ARROW);
  wn_printf(w, "       (%4X:%4X)", static_cast<unsigned>(ps.page_buffer.segment), 0u);
  if (ps.printer_notice) {
    write_printer_failure(ps);
    ps.printer_notice = false;
  }
}

}  // namespace

std::string_view setting_label(int row) {
  return row >= 1 && row <= SETTING_COUNT ? LABELS[static_cast<std::size_t>(row)] : "";
}

// The value is shown after every change because the stored one may differ from what was typed, for
// example when a start past its end is reset.
void edit_page_setting(ProgramState& ps, int row, bool show_only) {
  wn_sync(page_window(ps), 1);
  if (!show_only) change_setting(ps, row);
  show_setting(ps, row);
  hide_cursor(ps.pc);
}

void page_operations_command(ProgramState& ps) {
  open_view_if_none(ps);
  ViewSlot& slot = ps.views[PAGE_SLOT];
  slot.window =
      wn_open(ps.kit, slot.row, slot.col, slot.width, slot.height, ps.text_attr, ps.highlight_attr);
  if (!slot.window) platform::fail_run("cannot open the page window");
  // Constructed only once the window is open, so from here on each return flushes the printer and
  // closes the window.
  PageCommand command(ps);
  wn_title(slot.window, PAGE_TITLE);

  int selected = setting::PRINTER;
  for (;;) {
    draw_form(ps);
    for (;;) {
      Window w = page_window(ps);
      wn_putsa(w, selected, SETTING_LABEL_COLUMN, setting_label(selected), ps.highlight_attr);
      // Sends pending printer output before it waits.
      const KeyCode key = page_read_key(ps);
      if (is_key(key, scan::END, 0)) {
        start_page_view(ps);
        break;  // back to the form
      }
      if (is_key(key, scan::ESC, platform::ascii::ESC)) {
        // The window goes before refresh_view redraws; the destructor then finds the slot empty
        // and only flushes.
        command.close_window();
        refresh_view(ps);
        return;
      }
      if (is_key(key, scan::SPACE, ' ')) {
        edit_page_setting(ps, selected, false);
        continue;
      }
      // The old row loses its highlight before `selected` moves, otherwise two rows would look
      // selected. A key that moves nothing gets the highlight back at the top of the loop.
      wn_putsa(w, selected, SETTING_LABEL_COLUMN, setting_label(selected), ps.text_attr);
      // On the last row the remainder is 0, so the selection goes round to row 1.
      if (is_key(key, scan::DOWN, 0)) selected = selected % SETTING_COUNT + 1;
      if (is_key(key, scan::UP, 0)) selected = selected == 1 ? SETTING_COUNT : selected - 1;
    }
  }
}

}  // namespace qorv
