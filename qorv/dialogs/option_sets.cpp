// The option dialogs' tables. Item rows and columns are interior coordinates
// of the option window.
#include "qorv/dialogs/option_sets.hpp"

#include <array>

#include "qorv/dialogs/menu_select.hpp"

namespace qorv {

namespace {

constexpr MenuTable MODE_MENU{0,
                              3,
                              {{
                                  {1, 3, "HEX (HEX ONLY) ", HEX},
                                  {3, 3, "DEC (DECIMAL)  ", DEC},
                                  {5, 3, "OCT (OCTAL)    ", OCT},
                                  {7, 3, "ASC (ASCII)    ", ASC},
                                  MENU_END,
                              }}};

constexpr MenuTable OPERATION_MENU{0,
                                   7,
                                   {{
                                       {1, 3, "A D V A N C E  ", 1},
                                       {3, 3, "C O P Y        ", 2},
                                       {5, 3, "E X C H A N G E", 3},
                                       {7, 3, "F I L L        ", 4},
                                       {9, 3, "S C A N        ", 5},
                                       {11, 3, "M A T C H      ", 6},
                                       {13, 3, "N E W   M O D E", 7},
                                       {15, 3, "L O G I C A L S", 8},
                                       MENU_END,
                                   }}};

constexpr MenuTable LOGICAL_MENU{0,
                                 5,
                                 {{
                                     {1, 3, "A N D", 1},
                                     {3, 3, "O R  ", 2},
                                     {5, 3, "X O R", 3},
                                     {7, 3, "R S H", 4},
                                     {9, 3, "L S H", 5},
                                     {11, 3, "C M P", 6},
                                     MENU_END,
                                 }}};

constexpr MenuTable DIRECTION_MENU{0,
                                   1,
                                   {{
                                       {1, 3, "MEMORY -> BUFFER", 1},
                                       {3, 3, "BUFFER -> MEMORY", 2},
                                       MENU_END,
                                   }}};

constexpr MenuTable VIEW_MENU{0,
                              1,
                              {{
                                  {1, 3, "L - WINDOW VIEW", 1},
                                  {3, 3, "R - WINDOW VIEW", 2},
                                  MENU_END,
                              }}};

constexpr MenuTable ACCESS_MENU{0,
                                1,
                                {{
                                    {1, 3, "FILE ACCESS  ", 1},
                                    {3, 3, "SECTOR ACCESS", 2},
                                    MENU_END,
                                }}};

constexpr std::array<OptionSet, OPTION_SETS> SETS{{
    {"SELECT MODE", 4, 21, 9, &MODE_MENU},
    {"OPERATION:", 3, 21, 17, &OPERATION_MENU},
    {"L-MODE:", 4, 11, 13, &LOGICAL_MENU},
    {"DIRECTION:", 4, 22, 5, &DIRECTION_MENU},
    {"SOURCE:", 4, 21, 5, &VIEW_MENU},
    {"DESTINATION:", 4, 21, 5, &VIEW_MENU},
    {"ACCESS BY:", 4, 23, 5, &ACCESS_MENU},
}};

}  // namespace

const OptionSet* option_set(int set) {
  if (set < 1 || set > OPTION_SETS) return nullptr;
  return &SETS[static_cast<std::size_t>(set - 1)];
}

std::uint16_t choose_option(ProgramState& ps, int set) {
  const OptionSet* s = option_set(set);
  if (!s) return MENU_NO_CHOICE;
  return menu_select(ps, 0, s->row, OPTION_COLUMN, s->width, s->height, ps.text_attr,
                     ps.highlight_attr, *s->table, 1, s->title);
}

}  // namespace qorv
