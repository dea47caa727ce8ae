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

namespace {

// Leading blanks skipped, then decimal digits in 64 bits.
std::uint64_t parse_place(const char* text) {
  while (*text == ' ') ++text;
  std::uint64_t value = 0;
  for (; *text != 0; ++text) value = value * 10 + static_cast<std::uint64_t>(*text - '0');
  return value;
}

// Shows the value, lets the user edit it and returns the new text, or null
// when the panel cannot take the field.
const char* edit_field_text(ProgramState& ps, int row, std::string_view label, std::uint64_t value,
                            int digits, bool& changed) {
  wn_puts(ps.command_panel, row, 1, label);
  std::snprintf(ps.entry_text.data(), ps.entry_text.size(), "%*llu", digits,
                static_cast<unsigned long long>(value));
  wn_putsa(ps.command_panel, row, FIELD_VALUE_COL, ps.entry_text.data(), ps.highlight_attr);
  // Goes on after the shown text.
  return wn_getz(ps.kit, ps.command_panel, ps.entry_text, FIELD_CHARSET, DEC_DIGITS, -digits,
                 changed);
}

void show_field_value(ProgramState& ps, int row, std::uint64_t value, int digits) {
  panel_text(ps, row, FIELD_VALUE_COL, ps.command_panel->text_attr, "%*llu", digits,
             static_cast<unsigned long long>(value));
}

}  // namespace

std::uint32_t edit_transfer_field(ProgramState& ps, int row, std::string_view label,
                                  std::uint32_t value, int digits, FieldWidth width) {
  // A panel that cannot take the field keeps the value as it was.
  bool changed = false;
  if (edit_field_text(ps, row, label, value, digits, changed)) {
    value = width == FieldWidth::BITS_16 ? parse_decimal(ps.entry_text.data())
                                         : parse_long_decimal(ps.entry_text.data());
  }
  show_field_value(ps, row, value, digits);
  return value;
}

std::uint64_t edit_place_field(ProgramState& ps, int row, std::string_view label,
                               std::uint64_t value, int digits, bool& changed) {
  if (edit_field_text(ps, row, label, value, digits, changed))
    value = parse_place(ps.entry_text.data());
  show_field_value(ps, row, value, digits);
  return value;
}

}  // namespace qorv
