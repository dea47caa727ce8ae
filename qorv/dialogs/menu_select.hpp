// The pop-up menu driver. Arguments are screen coordinates of the menu
// window's frame and its interior size, as wn_open takes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "qorv/dialogs/menu_table.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// Runs the menu and returns the chosen item's code, 0 for Esc, or
// MENU_NO_CHOICE (99) when the menu window cannot be opened. With
// close_after 0 the window stays open after a choice and the next call goes
// on in it from the item chosen last. The driver's state is ps.menu_open,
// ps.menu_last and ps.menu_window.
// What close_after asks for.
constexpr int MENU_STAYS_OPEN = 0;
constexpr int MENU_CLOSES = 1;

std::uint16_t menu_select(ProgramState& ps, int row, int col, int width, int height,
                          std::uint8_t attr_text, std::uint8_t attr_high, const MenuTable& table,
                          int close_after, std::string_view title);

}  // namespace qorv
