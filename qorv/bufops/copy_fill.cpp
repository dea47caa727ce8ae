/*
 * Carries out the operations that move the active view, copy, exchange or fill bytes, and change
 * the display mode. Each one that asks for positions collects all its answers before it touches a
 * byte, so leaving a prompt early changes no data. The byte work goes to the run functions, after
 * which the view is drawn again from the position in its top_byte. The slot's display_mode also
 * decides how a fill value is typed.
 */
#include "qorv/bufops/copy_fill.hpp"

#include <optional>
#include <string_view>

#include "qorv/bufops/byte_runs.hpp"
#include "qorv/bufops/panel_prompt.hpp"
#include "qorv/dialogs/field_input.hpp"
#include "qorv/dialogs/option_sets.hpp"
#include "qorv/dialogs/parsers.hpp"
#include "qorv/dialogs/prompts.hpp"
#include "qorv/screen/bios_services.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

namespace {

struct Run {
  std::uint16_t source, destination, count;
};

// SOURCE, DESTIN and COUNT of COPY and EXCHANGE; nothing when abandoned.
std::optional<Run> ask_run(ProgramState& ps) {
  wn_sync(ps.command_panel, 1);
  const auto s = ask_decimal(ps, FIRST_ASK_ROW, "SOURCE: ");
  if (!s) return std::nullopt;
  const auto d = ask_decimal(ps, SECOND_ASK_ROW, "DESTIN: ");
  if (!d) return std::nullopt;
  const auto c = ask_decimal(ps, THIRD_ASK_ROW, " COUNT: ");
  // Position 0 is a valid answer for source and destination, so those are tested only for
  // presence; a count of 0 is treated like no answer.
  if (!c || *c == 0) return std::nullopt;
  return Run{*s, *d, *c};
}

// top_byte must be set before the refresh, which draws the view anew.
void show_from(ProgramState& ps, std::uint16_t position) {
  active_slot(ps).top_byte = position;
  refresh_view(ps);
}

// How a fill value is entered: the longest field allowed and the function that turns its text into
// a number. When max_digits is 0, parse is null and must not be called.
struct FillMode {
  int max_digits;  // 0: one key, no field
  std::uint16_t (*parse)(std::string_view);
};

FillMode fill_mode(DisplayMode display_mode) {
  switch (display_mode) {
    case DEC:
      return {3, parse_decimal};
    case OCT:
      return {3, parse_octal};
    case HEX:
      return {2, parse_hex};
    default:
      return {0, nullptr};
  }
}

// The fill value typed in the view's display mode; nothing when the field
// was left empty. In ASC one key gives the low seven bits of its character.
std::optional<std::uint16_t> ask_fill_value(ProgramState& ps, DisplayMode display_mode) {
  // The ASC case has to return before the field code below, because its mode has no parser.
  const FillMode mode = fill_mode(display_mode);
  if (mode.max_digits == 0)
    return static_cast<std::uint16_t>(platform::key_char(read_key(ps.pc)) &
                                      platform::ascii::SEVEN_BITS);
  if (!wn_getz(ps.kit, ps.command_panel, ps.entry_text, FIELD_CHARSET, mode_charset(display_mode),
               mode.max_digits) ||
      ps.entry_text[0] == 0)
    return std::nullopt;
  return mode.parse(ps.entry_text.data());
}

}  // namespace

void advance_operation(ProgramState& ps) {
  wn_sync(ps.command_panel, 1);
  const auto to = ask_decimal(ps, VALUE_ROW, "ADVANCE TO: ");
  if (!to) return;
  wn_sync(ps.command_panel, 0);
  show_from(ps, *to);
}

void copy_operation(ProgramState& ps) {
  const auto run = ask_run(ps);
  if (!run) return;
  copy_run(ps, run->source, run->destination, run->count);
  show_from(ps, run->destination);
}

void exchange_operation(ProgramState& ps) {
  const auto run = ask_run(ps);
  if (!run) return;
  exchange_run(ps, run->source, run->destination, run->count);
  show_from(ps, run->destination);
}

void fill_operation(ProgramState& ps) {
  wn_sync(ps.command_panel, 1);
  const DisplayMode mode = active_slot(ps).display_mode;
  const auto start = ask_decimal(ps, FIRST_ASK_ROW, "START BYTE: ");
  if (!start) return;
  const auto count = ask_decimal(ps, SECOND_ASK_ROW, "# OF BYTES: ");
  if (!count || *count == 0) return;
  wn_putsa(ps.command_panel, MODE_ROW, PROMPT_COLUMN, mode_name(mode), ps.highlight_attr);
  wn_puts(ps.command_panel, VALUE_ROW, PROMPT_COLUMN, "FILL WITH: ");
  const auto value = ask_fill_value(ps, mode);
  // Three digits can exceed a byte: 300 in decimal, or 777 in octal, which is 511. Such a value
  // abandons the fill before the view or any byte has changed, and the cast below then loses
  // nothing.
  if (!value || *value > 255) return;
  active_slot(ps).top_byte = *start;
  const auto byte = static_cast<std::uint8_t>(*value);
  // The function ignores the old byte and returns the captured value for every position of the
  // run.
  transform_run(ps, *start, *count, [byte](std::uint8_t) { return byte; });
  refresh_view(ps);
}

void new_mode_operation(ProgramState& ps) {
  const std::uint16_t code = choose_option(ps, OPTION_MODE);
  // The menu code is cast straight to DisplayMode below, so anything outside the codes from DEC to
  // ASC, such as a menu left without a choice, has to be turned away first.
  if (code < mode_code(DEC) || code > mode_code(ASC)) return;
  active_slot(ps).display_mode = static_cast<DisplayMode>(code);
  draw_view_header(ps, ps.active_view);
}

}  // namespace qorv
