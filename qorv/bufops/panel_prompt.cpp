/*
 * Asks for a decimal in the command panel; ps.entry_given, not the value, decides whether there
 * was an answer.
 */
#include "qorv/bufops/panel_prompt.hpp"

#include "qorv/dialogs/prompts.hpp"

namespace qorv {

std::optional<std::uint16_t> ask_decimal(ProgramState& ps, int row, std::string_view label) {
  wn_puts(ps.command_panel, row, PROMPT_COLUMN, label);
  const std::uint16_t value = prompt_decimal(ps);
  if (ps.entry_given == 0) return std::nullopt;
  return value;
}

}  // namespace qorv
