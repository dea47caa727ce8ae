// The numeric prompts of the command panel.
#include "qorv/dialogs/prompts.hpp"

#include "qorv/dialogs/field_input.hpp"
#include "qorv/dialogs/parsers.hpp"

namespace qorv {

namespace {

// Reads digits of the set into ps.entry_text. False, with nothing entered,
// when the panel cannot take the field.
bool read_digits(ProgramState& ps, std::string_view digits, int max_len) {
  if (!wn_getz(ps.kit, ps.command_panel, ps.entry_text, FIELD_CHARSET, digits, max_len)) {
    ps.entry_given = 0;
    return false;
  }
  ps.entry_given = ps.entry_text[0] != 0 ? 1 : 0;
  return true;
}

}  // namespace

std::uint16_t prompt_decimal(ProgramState& ps) {
  if (!read_digits(ps, DEC_DIGITS, DEC_FIELD_WIDTH)) return 0;
  return parse_decimal(ps.entry_text.data());
}

std::uint16_t prompt_hex(ProgramState& ps, int max_digits) {
  if (!read_digits(ps, HEX_DIGITS, max_digits)) return 0;
  return parse_hex(ps.entry_text.data());
}

}  // namespace qorv
