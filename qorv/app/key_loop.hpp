// The main key loop: hot keys, the command pop-up, Alt-G, Esc, F1 and F2.
#pragma once

#include <cstdint>
#include <string_view>

#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr std::string_view HOT_KEYS = "BCEPRVWMZ";

// Position (from 1) of ch, folded to upper case, in letters; 0 when absent.
int hotkey_index(std::uint8_t ch, std::string_view letters);

// The command pop-up: the chosen command's code, 0 on Esc, 99 when the menu
// window cannot be opened.
int command_popup(ProgramState& ps);

// Reads and runs keys until the exit command.
void run_key_loop(ProgramState& ps);

}  // namespace qorv
