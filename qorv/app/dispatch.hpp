// Command codes of the main menu and the dispatcher that runs them.
#pragma once

#include <cstdint>

#include "qorv/shell/program_state.hpp"

namespace qorv {

using CommandCode = int;

constexpr CommandCode CMD_BUFFER_OPERATIONS = 910;
constexpr CommandCode CMD_CHANGE_BUFFER = 920;
constexpr CommandCode CMD_EDIT = 930;
constexpr CommandCode CMD_PAGE_OPERATIONS = 940;
constexpr CommandCode CMD_READ = 950;
constexpr CommandCode CMD_VIEW = 960;
constexpr CommandCode CMD_WRITE = 970;
constexpr CommandCode CMD_MOVE_MEMORY = 980;
constexpr CommandCode CMD_EXIT = 990;

// Commands of hot keys alone, with no item in the command pop-up.
constexpr CommandCode CMD_FIND = 1010;
constexpr CommandCode CMD_VALUES = 1020;
constexpr CommandCode CMD_DIFFERENCE = 1030;

// Runs one command; codes that are no command only clear the command panel.
// Returns 0, -1 when a view was refused, or the memory move's result; never
// CMD_EXIT.
int dispatch_command(ProgramState& ps, CommandCode code);

}  // namespace qorv
