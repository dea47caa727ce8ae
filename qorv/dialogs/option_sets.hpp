// The seven option dialogs that commands open: each a menu window on display
// page 0 at screen column 49, items at interior column 3 on the odd rows.
#pragma once

#include <cstdint>
#include <string_view>

#include "qorv/dialogs/menu_table.hpp"
#include "qorv/shell/program_state.hpp"

namespace qorv {

// Option set numbers, as choose_option takes them.
constexpr int OPTION_MODE = 1;         // codes are DisplayMode values
constexpr int OPTION_OPERATION = 2;    // the buffer operations
constexpr int OPTION_LOGICAL = 3;      // AND, OR, XOR, RSH, LSH, CMP
constexpr int OPTION_DIRECTION = 4;    // memory move direction
constexpr int OPTION_SOURCE = 5;       // left or right view
constexpr int OPTION_DESTINATION = 6;  // left or right view
constexpr int OPTION_ACCESS = 7;       // file or sector access
constexpr int OPTION_SETS = 7;

struct OptionSet {
  std::string_view title;
  int row = 0;  // screen row of the window's frame
  int width = 0, height = 0;
  const MenuTable* table = nullptr;
};

constexpr int OPTION_COLUMN = 49;

// Set 1 to 7; null for any other number.
const OptionSet* option_set(int set);

// Runs option set 1 to 7, closing it after a choice: the chosen item's code,
// 0 for Esc, MENU_NO_CHOICE (99) when the window cannot be opened or the set
// does not exist.
std::uint16_t choose_option(ProgramState& ps, int set);

}  // namespace qorv
