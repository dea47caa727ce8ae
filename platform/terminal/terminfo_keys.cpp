// Builds a list that pairs a terminal's key strings with PC key codes. Two tables name terminfo
// capabilities with a scan code each; terminfo_keys() walks the standard table, then the extended
// one, and add() looks up each name and keeps the strings it finds. The lookups read the entry
// curses has loaded, so that must come first.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminfo_keys.hpp"

#include <curses.h>
#include <term.h>

#include <array>
#include <string>
#include <utility>

namespace platform::terminal {

namespace {

// The same numbers as in the extended names, where 2 is Shift, so both tables can feed
// modified_key().
constexpr int PLAIN = 1;
constexpr int SHIFT = 2;

struct Named {
  const char* name;
  // 0 makes terminfo_keys() use keys::SHIFT_TAB and ignore the modifier.
  std::uint8_t scan;
  int modifier;
};

// The standard capabilities.
constexpr std::array<Named, 31> STANDARD{{
    {"kcuu1", scan::UP, PLAIN},   {"kcud1", scan::DOWN, PLAIN}, {"kcuf1", scan::RIGHT, PLAIN},
    {"kcub1", scan::LEFT, PLAIN}, {"khome", scan::HOME, PLAIN}, {"kend", scan::END, PLAIN},
    {"kpp", scan::PGUP, PLAIN},   {"knp", scan::PGDN, PLAIN},   {"kich1", scan::INS, PLAIN},
    {"kdch1", scan::DEL, PLAIN},  {"kri", scan::UP, SHIFT},     {"kind", scan::DOWN, SHIFT},
    {"kRIT", scan::RIGHT, SHIFT}, {"kLFT", scan::LEFT, SHIFT},  {"kHOM", scan::HOME, SHIFT},
    {"kEND", scan::END, SHIFT},   {"kPRV", scan::PGUP, SHIFT},  {"kNXT", scan::PGDN, SHIFT},
    {"kIC", scan::INS, SHIFT},    {"kDC", scan::DEL, SHIFT},    {"kf1", scan::F1, PLAIN},
    {"kf2", scan::F1 + 1, PLAIN}, {"kf3", scan::F1 + 2, PLAIN}, {"kf4", scan::F1 + 3, PLAIN},
    {"kf5", scan::F1 + 4, PLAIN}, {"kf6", scan::F1 + 5, PLAIN}, {"kf7", scan::F1 + 6, PLAIN},
    {"kf8", scan::F1 + 7, PLAIN}, {"kf9", scan::F1 + 8, PLAIN}, {"kf10", scan::F1 + 9, PLAIN},
    {"kcbt", 0, PLAIN},  // Shift+Tab, below
}};

// The extended ones: these names with a modifier number 2..8 after them.
constexpr std::array<std::pair<const char*, std::uint8_t>, 10> EXTENDED{{
    {"kUP", scan::UP},
    {"kDN", scan::DOWN},
    {"kRIT", scan::RIGHT},
    {"kLFT", scan::LEFT},
    {"kHOM", scan::HOME},
    {"kEND", scan::END},
    {"kPRV", scan::PGUP},
    {"kNXT", scan::PGDN},
    {"kIC", scan::INS},
    {"kDC", scan::DEL},
}};

void add(std::vector<EntryKey>& out, const std::string& name, KeyCode key) {
  const char* s = tigetstr(name.c_str());
  // tigetstr() gives null for an absent string and -1 for a name that is no string capability;
  // neither may be dereferenced, so both tests stand before *s.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1) || *s == '\0') return;
  out.push_back({s, key});
}

}  // namespace

std::vector<EntryKey> terminfo_keys() {
  std::vector<EntryKey> out;
  for (const Named& n : STANDARD) {
    const KeyCode key = n.scan == 0 ? keys::SHIFT_TAB : modified_key(n.scan, n.modifier);
    add(out, n.name, key);
  }
  // kLFT is looked up as kLFT2 to kLFT8; kLFT2 gives the same key code as the bare kLFT in
  // STANDARD.
  for (const auto& [name, scan_code] : EXTENDED)
    for (int modifier = 2; modifier <= 8; ++modifier)
      add(out, name + std::to_string(modifier), modified_key(scan_code, modifier));
  return out;
}

}  // namespace platform::terminal
