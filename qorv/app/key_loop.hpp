// The main key loop: hot keys, the command pop-up, Alt-G, Esc, F1 and F2.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "qorv/app/dispatch.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

constexpr std::string_view HOT_KEYS = "BCEPRVWMZ";

// Hot keys of commands that have no item in the command pop-up, either case.
struct ExtraHotKey {
  char letter;
  CommandCode code;
};
inline constexpr std::array EXTRA_HOT_KEYS{
    ExtraHotKey{'F', CMD_FIND},
    ExtraHotKey{'I', CMD_VALUES},
    ExtraHotKey{'D', CMD_DIFFERENCE},
};

// The command of an extra hot key (either case), 0 when ch is none.
CommandCode extra_hot_key_command(std::uint8_t ch);

// Position (from 1) of ch, folded to upper case, in letters; 0 when absent.
int hotkey_index(std::uint8_t ch, std::string_view letters);

// The command pop-up: the chosen command's code, 0 on Esc, 99 when the menu
// window cannot be opened.
int command_popup(ProgramState& ps);

// Reads and runs keys until the exit command.
void run_key_loop(ProgramState& ps);

}  // namespace qorv
