// The option dialogs' tables. Item rows and columns are interior coordinates
// of the option window.
#include "qorv/dialogs/option_sets.hpp"

#include <array>

#include "qorv/dialogs/menu_select.hpp"

namespace qorv {

namespace {

// The two leading numbers are the first and last index the highlight and the letter keys can
// reach. An item added without raising the last index would be drawn, because drawing runs on to
// MENU_END, but could not be chosen.
constexpr MenuTable MODE_MENU{0,
                              3,
                              {{
                                  {1, 3, "HEX (HEX ONLY) ", mode_code(HEX)},
                                  {3, 3, "DEC (DECIMAL)  ", mode_code(DEC)},
                                  {5, 3, "OCT (OCTAL)    ", mode_code(OCT)},
                                  {7, 3, "ASC (ASCII)    ", mode_code(ASC)},
                                  MENU_END,
                              }}};

// Eight items, so the last index is 7. A letter picks the first item whose text begins with it, so
// the initials A, C, E, F, S, M, N and L must stay distinct. The labels are padded to 15
// characters, which keeps the highlight bar the same length on each row.
constexpr MenuTable OPERATION_MENU{0,
                                   7,
                                   {{
                                       {1, 3, "A D V A N C E  ", option::ADVANCE},
                                       {3, 3, "C O P Y        ", option::COPY},
                                       {5, 3, "E X C H A N G E", option::EXCHANGE},
                                       {7, 3, "F I L L        ", option::FILL},
                                       {9, 3, "S C A N        ", option::SCAN},
                                       {11, 3, "M A T C H      ", option::MATCH},
                                       {13, 3, "N E W   M O D E", option::NEW_MODE},
                                       {15, 3, "L O G I C A L S", option::LOGICALS},
                                       MENU_END,
                                   }}};

// Codes start again at 1 here, so AND has the same code as ADVANCE. A code means something only
// together with the set it came from.
constexpr MenuTable LOGICAL_MENU{0,
                                 5,
                                 {{
                                     {1, 3, "A N D", option::AND},
                                     {3, 3, "O R  ", option::OR},
                                     {5, 3, "X O R", option::XOR},
                                     {7, 3, "R S H", option::RSH},
                                     {9, 3, "L S H", option::LSH},
                                     {11, 3, "C M P", option::CMP},
                                     MENU_END,
                                 }}};

constexpr MenuTable DIRECTION_MENU{0,
                                   1,
                                   {{
                                       {1, 3, "MEMORY -> BUFFER", option::MEMORY_TO_BUFFER},
                                       {3, 3, "BUFFER -> MEMORY", option::BUFFER_TO_MEMORY},
                                       MENU_END,
                                   }}};

// Serves both the source and the destination dialog, which differ in their title alone; a change
// here shows in both.
constexpr MenuTable VIEW_MENU{0,
                              1,
                              {{
                                  {1, 3, "L - WINDOW VIEW", option::LEFT_VIEW},
                                  {3, 3, "R - WINDOW VIEW", option::RIGHT_VIEW},
                                  MENU_END,
                              }}};

constexpr MenuTable ACCESS_MENU{0,
                                1,
                                {{
                                    {1, 3, "FILE ACCESS  ", option::FILE_ACCESS},
                                    {3, 3, "SECTOR ACCESS", option::SECTOR_ACCESS},
                                    MENU_END,
                                }}};

// Ordered by set number, so the entry at index i belongs to set i + 1 and must move with its
// OPTION_ constant. Each height is the row of the menu's last item plus 2: the operations end on
// row 15 and take 17.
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

// The range test comes before the subtraction, so 0 never becomes index -1. The pointer refers to
// the constant table and stays valid for the whole run.
const OptionSet* option_set(int set) {
  if (set < 1 || set > OPTION_SETS) return nullptr;
  return &SETS[static_cast<std::size_t>(set - 1)];
}

// Each call normally opens a fresh window with the highlight on the first item, since both a
// choice and Esc close the menu. No other menu may be open in ps: menu_select would go on in that
// window without drawing this set's title and items.
std::uint16_t choose_option(ProgramState& ps, int set) {
  const OptionSet* s = option_set(set);
  if (!s) return MENU_NO_CHOICE;
  return menu_select(ps, s->row, OPTION_COLUMN, s->width, s->height, ps.text_attr,
                     ps.highlight_attr, *s->table, MENU_CLOSES, s->title);
}

}  // namespace qorv
