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

// Item codes of the option sets (those of set 1 are DisplayMode values).
namespace option {
// Set 2, the buffer operations.
constexpr std::uint16_t ADVANCE = 1;
constexpr std::uint16_t COPY = 2;
constexpr std::uint16_t EXCHANGE = 3;
constexpr std::uint16_t FILL = 4;
constexpr std::uint16_t SCAN = 5;
constexpr std::uint16_t MATCH = 6;
constexpr std::uint16_t NEW_MODE = 7;
constexpr std::uint16_t LOGICALS = 8;
// Set 3, the logical modes.
constexpr std::uint16_t AND = 1;
constexpr std::uint16_t OR = 2;
constexpr std::uint16_t XOR = 3;
constexpr std::uint16_t RSH = 4;
constexpr std::uint16_t LSH = 5;
constexpr std::uint16_t CMP = 6;
// Set 4, the memory move's direction.
constexpr std::uint16_t MEMORY_TO_BUFFER = 1;
constexpr std::uint16_t BUFFER_TO_MEMORY = 2;
// Sets 5 and 6, the views of MATCH.
constexpr std::uint16_t LEFT_VIEW = 1;
constexpr std::uint16_t RIGHT_VIEW = 2;
// Set 7, how a transfer reaches its bytes.
constexpr std::uint16_t FILE_ACCESS = 1;
constexpr std::uint16_t SECTOR_ACCESS = 2;
}  // namespace option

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
