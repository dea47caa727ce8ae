#include "qorv/transfer/transfer_field.hpp"

#include <cstdarg>
#include <cstdio>

#include "qorv/dialogs/field_input.hpp"
#include "qorv/dialogs/parsers.hpp"
#include "qorv/dialogs/prompts.hpp"

namespace qorv {

void panel_text(ProgramState& ps, int row, int col, std::uint8_t attr, const char* format, ...) {
  char text[platform::SCREEN_COLS];  // a row of the screen at most
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  wn_putsa(ps.command_panel, row, col, text, attr);
}

std::uint32_t edit_transfer_field(ProgramState& ps, int row, std::string_view label,
                                  std::uint32_t value, int digits, FieldWidth width) {
  wn_puts(ps.command_panel, row, 1, label);
  std::snprintf(ps.entry_text.data(), ps.entry_text.size(), "%*lu", digits,
                static_cast<unsigned long>(value));
  wn_putsa(ps.command_panel, row, FIELD_VALUE_COL, ps.entry_text.data(), ps.highlight_attr);
  // Goes on after the shown text; a panel that cannot take the field keeps
  // the value as it was.
  if (wn_getz(ps.kit, ps.command_panel, ps.entry_text, FIELD_CHARSET, DEC_DIGITS, -digits)) {
    value = width == FieldWidth::BITS_16 ? parse_decimal(ps.entry_text.data())
                                         : parse_long_decimal(ps.entry_text.data());
  }
  panel_text(ps, row, FIELD_VALUE_COL, ps.command_panel->text_attr, "%*lu", digits,
             static_cast<unsigned long>(value));
  return value;
}

}  // namespace qorv
