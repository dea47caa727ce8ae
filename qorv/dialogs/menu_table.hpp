// Static menu tables: one item per row of a pop-up menu. Rows and columns of
// an item are interior coordinates of the menu window.
#pragma once

#include <array>
#include <cstdint>

namespace qorv {

struct MenuItem {
  std::uint16_t row = 0;  // 0 marks the end of the table
  std::uint16_t col = 0;
  const char* text = "";  // its first character is the letter that chooses it
  std::uint16_t code = 0;
};

// The most items a menu holds, not counting the end item.
constexpr int MENU_MAX_ITEMS = 24;

// The code of the end item, and what a menu returns when its window cannot
// be opened; no item of any table has it.
constexpr std::uint16_t MENU_NO_CHOICE = 99;

constexpr MenuItem MENU_END{0, 0, "", MENU_NO_CHOICE};

struct MenuTable {
  std::uint16_t first = 0;  // index of the first item that can be highlighted
  std::uint16_t last = 0;   // index of the last item that can be highlighted
  std::array<MenuItem, MENU_MAX_ITEMS + 1> items{};  // then the end item
};

}  // namespace qorv
