/*
 * Applies one chosen bitwise operation to a run of bytes in the active view. The mode is picked
 * first because it decides whether an operand is asked for; the run function then passes each byte
 * through apply_logical, and the view is redrawn from the start of the run.
 */
#include "qorv/bufops/logicals.hpp"

#include "qorv/bufops/byte_runs.hpp"
#include "qorv/bufops/panel_prompt.hpp"
#include "qorv/dialogs/option_sets.hpp"
#include "qorv/dialogs/prompts.hpp"
#include "qorv/views/view_window.hpp"

namespace qorv {

std::uint8_t apply_logical(std::uint8_t x, std::uint16_t mode, std::uint8_t b) {
  // C++ leaves a shift by the width of the promoted int or more undefined, so large operands such
  // as 200 must never reach the shift operators.
  const bool shifted_out = b >= 8;  // every bit of a byte shifted by b goes
  switch (mode) {
    case option::AND:
      return static_cast<std::uint8_t>(x & b);
    case option::OR:
      return static_cast<std::uint8_t>(x | b);
    case option::XOR:
      return static_cast<std::uint8_t>(x ^ b);
    case option::RSH:
      return shifted_out ? std::uint8_t{0} : static_cast<std::uint8_t>(x >> b);
    case option::LSH:
      // For example, 0x81 shifted left by 1 is 0x102, and the cast keeps 0x02.
      return shifted_out ? std::uint8_t{0} : static_cast<std::uint8_t>(x << b);  // the low 8 bits
    case option::CMP:
      return static_cast<std::uint8_t>(~x);
    default:
      return x;
  }
}

void logicals_operation(ProgramState& ps) {
  const std::uint16_t mode = choose_option(ps, OPTION_LOGICAL);
  // The range test relies on AND being the lowest mode code and CMP the highest.
  if (mode < option::AND || mode > option::CMP) return;
  wn_sync(ps.command_panel, 1);
  const auto start = ask_decimal(ps, FIRST_ASK_ROW, "START BYTE: ");
  if (!start) return;
  const auto count = ask_decimal(ps, SECOND_ASK_ROW, "# OF BYTES: ");
  if (!count || *count == 0) return;
  std::uint8_t operand = 0;
  if (mode != option::CMP) {
    wn_putsa(ps.command_panel, MODE_ROW, PROMPT_COLUMN, "HEX", ps.highlight_attr);
    wn_puts(ps.command_panel, ENTRY_ROW, PROMPT_COLUMN, "LOGICAL BYTE: ");
    operand = static_cast<std::uint8_t>(prompt_hex(ps, 2));  // two digits: at most 255
    if (ps.entry_given == 0) return;
  }
  active_slot(ps).top_byte = *start;
  transform_run(ps, *start, *count,
                [mode, operand](std::uint8_t x) { return apply_logical(x, mode, operand); });
  refresh_view(ps);
}

}  // namespace qorv
